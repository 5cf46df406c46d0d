// A test window of a known title for the compositors' tests: qt_test_window <title>
// A plain Qt window on Wayland, which KWin decorates, its content one dark colour so that
// what stands over it (the strip, the menu) shows clearly on a screenshot.
#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class Canvas : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x20, 0x30, 0x60));
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Canvas window;
    window.setWindowTitle(QString::fromUtf8(argc > 1 ? argv[1] : "Qt test window"));
    window.resize(500, 300);
    window.show();
    return QApplication::exec();
}
