#pragma once

#include "qt/controls/SaNumEdit.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// The model with the layout operations the checks need opened.
class ProbeModel : public TSaNumEditModel {
public:
    using TSaNumEditModel::GetCaretPoint;
    using TSaNumEditModel::GetLeftMarkRect;
    using TSaNumEditModel::GetTextRect;
    using TSaNumEditModel::TSaNumEditModel;
};

// The control with its beep counted and its protected parts opened for checks.
class ProbeEdit : public TSaNumEdit {
public:
    using TSaNumEdit::EditPopupItemClick;
    using TSaNumEdit::EditPopupPopup;

    explicit ProbeEdit(QWidget* parent)
        : TSaNumEdit(parent,
                     [](TSaNumEditHost& host) { return std::make_unique<ProbeModel>(host); }) {}

    TPoint GetCaretPoint() { return Probe().GetCaretPoint(); }
    TRect GetLeftMarkRect() { return Probe().GetLeftMarkRect(); }
    TRect GetTextRect() { return Probe().GetTextRect(); }

    int beeps = 0;

protected:
    void Beep() override { ++beeps; }

private:
    ProbeModel& Probe() { return static_cast<ProbeModel&>(Model()); }
};

// A dialog with a line edit, the numeric edit, another line edit and a default button, in
// that tab order, shown and active.
class NumEditWidget : public testing::Test {
protected:
    NumEditWidget() {
        dialog.resize(300, 120);
        before = new QLineEdit(&dialog);
        before->setGeometry(10, 10, 100, 22);
        edit = new ProbeEdit(&dialog);
        edit->move(10, 40);
        after = new QLineEdit(&dialog);
        after->setGeometry(10, 70, 100, 22);
        ok = new QPushButton(QStringLiteral("OK"), &dialog);
        ok->setGeometry(200, 80, 80, 24);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, [this] { ++okClicks; });
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        edit->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    void type(const QString& keys) { QTest::keyClicks(edit, keys); }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(edit, k, modifiers);
    }
    QImage picture() const { return edit->grab().toImage(); }
    // Client rectangle (model coordinates) in widget pixels.
    QRect onWidget(const TRect& r) const {
        const int frame = edit->contentsRect().left();
        return QRect(r.Left + frame, r.Top + frame, r.Width(), r.Height());
    }

    QDialog dialog;
    QLineEdit* before = nullptr;
    ProbeEdit* edit = nullptr;
    QLineEdit* after = nullptr;
    QPushButton* ok = nullptr;
    int okClicks = 0;
};
