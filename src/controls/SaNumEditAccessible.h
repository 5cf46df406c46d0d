#pragma once

#include <QAccessibleWidget>

class TSaNumEdit;

// What assistive tools see of a numeric edit: an editable text whose value is the value
// text (the number without grouping or marks).
class TSaNumEditAccessible : public QAccessibleWidget {
public:
    explicit TSaNumEditAccessible(TSaNumEdit* edit);

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;

    // Registers the interface with Qt's accessibility once per process.
    static void Install();

private:
    TSaNumEdit* Edit() const;
};
