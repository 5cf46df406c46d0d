#include "qt/dialogs/ClickCheckBox.h"

TClickCheckBox::TClickCheckBox(const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent) {
    // QAbstractButton::clicked is emitted for user input only, after the state has toggled.
    connect(this, &QAbstractButton::clicked, this, &TClickCheckBox::Click);
}
