#pragma once

#include <QIcon>
#include <QImage>

// The program's 32 x 32 icon: a small window whose title bar shows 10:00 in cyan digits.
namespace ProgramIcon {
QImage image();
QIcon icon();
} // namespace ProgramIcon
