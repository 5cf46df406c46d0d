#pragma once

#include <QCheckBox>

// A check box that tells a user's click apart from a tick set in code: `Click` is raised only
// when the user toggles the box (mouse or space bar), after the tick has changed; `setChecked`
// changes the tick silently.
class TClickCheckBox : public QCheckBox {
    Q_OBJECT

public:
    explicit TClickCheckBox(const QString& caption, QWidget* parent = nullptr);

    bool Checked() const { return isChecked(); }

signals:
    void Click();
};
