#pragma once

#include <QAccessibleWidget>

class TfmHovra;

// What assistive tools see of the clock window: one static text whose name says what the
// strip shows, in words a speech engine reads well (the window's AccessibleName, composed when
// asked). Nothing is announced when the time changes: the text is read when a screen reader
// asks for it. The panels and the label inside are drawing only, and have no objects of
// their own.
class TStripAccessible : public QAccessibleWidget {
public:
    explicit TStripAccessible(TfmHovra* strip);

    // Makes Qt create this for every clock window; once per program.
    static void Install();

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

private:
    TfmHovra* FStrip;
};
