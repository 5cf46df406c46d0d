/*
 * Turns the loosely typed map a compositor sends about its active window into a ShellWindowReport.
 * The id is read first, and without one the remaining entries are not looked at. Numbers, flags
 * and rectangles pass through converters that check type and range before anything is stored; a
 * converter that finds nothing usable answers with an empty optional or false, and readShellReport
 * puts a default in its place or passes the absence on. No state is kept between calls, and a bad
 * entry is never reported as an error.
 */
#include "qt/shell/ShellReport.h"

#include <QDBusArgument>
#include <QDBusVariant>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

// A variant as D-Bus delivered it, or the value a variant inside an array holds.
QVariant plain(const QVariant& value) {
    // Only one layer is taken off: a variant wrapped twice stays a QDBusVariant and then reads as
    // no number.
    if (value.typeId() == qMetaTypeId<QDBusVariant>()) {
        return value.value<QDBusVariant>().variant();
    }
    return value;
}

// A whole number of any of D-Bus's integer types, or a double that holds one (KWin's scripts
// send their numbers as doubles where they do not fit 32 bits).
std::optional<std::int64_t> wholeNumber(const QVariant& variant) {
    const QVariant value = plain(variant);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return static_cast<std::int64_t>(value.toULongLong());
    case QMetaType::ULongLong:
        // Above 2^63 - 1 the cast would turn the value negative, so it is refused.
        if (value.toULongLong() > qulonglong{std::numeric_limits<std::int64_t>::max()}) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(value.toULongLong());
    case QMetaType::Double: {
        const double number = value.toDouble();
        // Written as a negated comparison so that NaN fails it too, as infinity does. The bound
        // lies just under 2^53, below which a double holds every whole number exactly. 42.0 gives
        // 42; 42.5 gives nothing.
        if (!(std::abs(number) < 9.0e15) || std::floor(number) != number) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(number);
    }
    // A missing key arrives here as an invalid QVariant. Strings and booleans end here as well:
    // the text "5" is not read as 5.
    default:
        return std::nullopt;
    }
}

// The range is checked in 64 bits before narrowing, so 2147483648 gives nothing instead of
// wrapping round to a negative number.
std::optional<std::int32_t> int32Of(const QVariant& value) {
    const std::optional<std::int64_t> number = wholeNumber(value);
    if (!number || *number < std::numeric_limits<std::int32_t>::min() ||
        *number > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*number);
}

// All or nothing: one unusable element, or a count other than four, rejects the whole rectangle.
// The order is that of the structure in rectOf: left, top, right, bottom.
std::optional<WindowRect> rectOfList(const QVariantList& list) {
    if (list.size() != 4) {
        return std::nullopt;
    }
    std::int32_t sides[4] = {};
    for (int i = 0; i < 4; ++i) {
        const std::optional<std::int32_t> side = int32Of(list.at(i));
        if (!side) {
            return std::nullopt;
        }
        sides[i] = *side;
    }
    return WindowRect{sides[0], sides[1], sides[2], sides[3]};
}

// Four numbers: the (iiii) structure GNOME Shell's extension sends, or the array of four a
// KWin script's list arrives as.
std::optional<WindowRect> rectOf(const QVariant& value) {
    if (value.typeId() == QMetaType::QVariantList) {
        return rectOfList(value.toList());
    }
    // Qt leaves a structure or array inside a variant undecoded, as a QDBusArgument that has to be
    // taken apart by hand.
    if (value.typeId() != qMetaTypeId<QDBusArgument>()) {
        return std::nullopt;
    }
    // Const on purpose: it selects the reading overloads of beginStructure and beginArray, where a
    // non-const argument would get the writing ones.
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentType() == QDBusArgument::StructureType) {
        qint32 left = 0, top = 0, right = 0, bottom = 0;
        argument.beginStructure();
        argument >> left >> top >> right >> bottom;
        argument.endStructure();
        return WindowRect{left, top, right, bottom};
    }
    if (argument.currentType() == QDBusArgument::ArrayType) {
        QVariantList list;
        argument.beginArray();
        while (!argument.atEnd()) {
            // Each call also steps to the next element, which is what ends the loop. Elements of
            // an array of variants come out as QDBusVariant; int32Of unwraps them through plain.
            list.append(argument.asVariant());
        }
        argument.endArray();
        return rectOfList(list);
    }
    return std::nullopt;
}

// Strict about the type: a missing key, a number 1 or the text "true" all read as false.
bool flag(const QVariantMap& window, const char* key) {
    const QVariant value = window.value(QString::fromLatin1(key));
    return value.typeId() == QMetaType::Bool && value.toBool();
}

std::optional<std::int32_t> integer(const QVariantMap& window, const char* key) {
    return int32Of(window.value(QString::fromLatin1(key)));
}

// The match is exact and case-sensitive; a missing or unknown type becomes Other.
ShellWindowType typeOf(const QString& type) {
    if (type == QLatin1String("normal")) {
        return ShellWindowType::Normal;
    }
    if (type == QLatin1String("dialog")) {
        return ShellWindowType::Dialog;
    }
    if (type == QLatin1String("modal-dialog")) {
        return ShellWindowType::ModalDialog;
    }
    if (type == QLatin1String("utility")) {
        return ShellWindowType::Utility;
    }
    return ShellWindowType::Other;
}

TitleBarOwner titleBarOf(const QString& owner) {
    if (owner == QLatin1String("compositor")) {
        return TitleBarOwner::Compositor;
    }
    if (owner == QLatin1String("client")) {
        return TitleBarOwner::Client;
    }
    return TitleBarOwner::None;
}

} // namespace

ShellWindowReport readShellReport(const QVariantMap& window) {
    ShellWindowReport report;
    // Unwrapped here already, so that the type test below sees the number's own type and not the
    // wrapper's.
    const QVariant idValue = plain(window.value(QStringLiteral("id")));
    const std::optional<std::int64_t> id = wholeNumber(idValue);
    // An unsigned 64-bit id is taken whole, because wholeNumber refuses its upper half. Ids of the
    // other types must be positive: -1 is ignored.
    if (idValue.typeId() == QMetaType::ULongLong) {
        report.id = idValue.toULongLong();
    } else if (id && *id > 0) {
        report.id = static_cast<std::uint64_t>(*id);
    }
    if (report.id == 0) {
        return report;
    }
    report.title = window.value(QStringLiteral("title")).toString().toStdU16String();
    report.frame = rectOf(window.value(QStringLiteral("frame"))).value_or(WindowRect{});
    // Falls back on the frame, which therefore has to be read before it.
    report.client = rectOf(window.value(QStringLiteral("client"))).value_or(report.frame);
    report.type = typeOf(window.value(QStringLiteral("type")).toString());
    report.titleBar = titleBarOf(window.value(QStringLiteral("titlebar")).toString());
    report.toolkit = window.value(QStringLiteral("toolkit")).toString() == QLatin1String("gtk")
                         ? ClientToolkit::Gtk
                         : ClientToolkit::Unknown;
    report.fullscreen = flag(window, "fullscreen");
    report.maximized = flag(window, "maximized");
    report.minimized = flag(window, "minimized");
    report.canMinimize = flag(window, "can-minimize");
    report.canMaximize = flag(window, "can-maximize");
    report.canClose = flag(window, "can-close");
    report.resizable = flag(window, "resizable");
    // Kept from 1 to 16 whatever was sent: a missing scale or 0 gives 1, and 40 gives 16.
    report.scale = std::clamp(integer(window, "scale").value_or(1), 1, 16);
    report.stageScale = std::clamp(integer(window, "stage-scale").value_or(1), 1, 16);
    report.buttonLayout = window.value(QStringLiteral("button-layout")).toString().toStdString();
    report.appId = window.value(QStringLiteral("app-id")).toString().toStdString();
    // The height and the buttons' rectangle stay optional, so that "not sent" remains distinct
    // from zero.
    report.titleBarHeight = integer(window, "titlebar-height");
    report.captionButtons = rectOf(window.value(QStringLiteral("buttons")));
    const QString frames = window.value(QStringLiteral("frames")).toString();
    if (frames == QLatin1String("kwin")) {
        report.frameManager = WindowManagerKind::KWin;
    }
    report.gtkFrames = frames == QLatin1String("gtk");
    // A missing, unusable or negative pid becomes 0.
    report.pid = std::max(integer(window, "pid").value_or(0), 0);
    const std::optional<std::int64_t> x11Window =
        wholeNumber(window.value(QStringLiteral("x11-window")));
    // Read through wholeNumber because int32Of would refuse the upper half of the 32-bit unsigned
    // range: 3000000000 is kept, while 4294967296 no longer fits and is ignored.
    if (x11Window && *x11Window > 0 && *x11Window <= std::numeric_limits<std::uint32_t>::max()) {
        report.x11Window = static_cast<std::uint32_t>(*x11Window);
    }
    report.settingsGeneration =
        static_cast<std::uint32_t>(std::max(integer(window, "settings").value_or(0), 0));
    return report;
}
