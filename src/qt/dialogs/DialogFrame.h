#pragma once

class QDialog;
class QString;

// The frame every dialog of the program shares: a fixed single border with only the close box,
// a client area of an exact size centred on the screen, and the 12-pixel Japanese Gothic font.
namespace DialogFrame {
void setUp(QDialog& dialog, const QString& caption, int clientWidth, int clientHeight);
}
