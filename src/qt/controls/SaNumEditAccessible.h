#pragma once

#include "core/controls/SaNumEditModel.h"

#include <QAccessibleWidget>

// What assistive tools see of a numeric edit: an editable text whose value and text are the
// value text (the number without grouping or marks), selected all or not at all, with the
// cursor always at its end.
class TSaNumEditAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    // `edit` is the control's window and `model` the model it shows; the control makes the
    // interface for Qt and outlives it.
    TSaNumEditAccessible(QWidget* edit, TSaNumEditModel& model);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;

    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    int selectionCount() const override;
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QString Value() const;

    TSaNumEditModel& FModel;
};
