#include "qt/app/ProgramIcon.h"

#include <QPixmap>

// The picture is a resource of a static library, so it is registered by hand.
static void registerIconResource() {
    Q_INIT_RESOURCE(ProgramIcon);
}

namespace ProgramIcon {

QImage image() {
    registerIconResource();
    return QImage(QStringLiteral(":/hovra/hovra.xpm"), "XPM");
}

QIcon icon() {
    return QIcon(QPixmap::fromImage(image()));
}

} // namespace ProgramIcon
