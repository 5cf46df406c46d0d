#include "qt/shell/ShellReport.h"

#include <QDBusArgument>

#include <algorithm>
#include <optional>

namespace {

std::optional<WindowRect> rectOf(const QVariant& value) {
    if (!value.canConvert<QDBusArgument>()) {
        return std::nullopt;
    }
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::StructureType) {
        return std::nullopt;
    }
    qint32 left = 0, top = 0, right = 0, bottom = 0;
    argument.beginStructure();
    argument >> left >> top >> right >> bottom;
    argument.endStructure();
    return WindowRect{left, top, right, bottom};
}

bool flag(const QVariantMap& window, const char* key) {
    const QVariant value = window.value(QString::fromLatin1(key));
    return value.typeId() == QMetaType::Bool && value.toBool();
}

std::optional<std::int32_t> integer(const QVariantMap& window, const char* key) {
    const QVariant value = window.value(QString::fromLatin1(key));
    if (value.typeId() != QMetaType::Int) {
        return std::nullopt;
    }
    return value.toInt();
}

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
    const QVariant id = window.value(QStringLiteral("id"));
    if (id.typeId() != QMetaType::ULongLong || id.toULongLong() == 0) {
        return report;
    }
    report.id = id.toULongLong();
    report.title = window.value(QStringLiteral("title")).toString().toStdU16String();
    report.frame = rectOf(window.value(QStringLiteral("frame"))).value_or(WindowRect{});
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
    report.scale = std::clamp(integer(window, "scale").value_or(1), 1, 16);
    report.stageScale = std::clamp(integer(window, "stage-scale").value_or(1), 1, 16);
    report.buttonLayout = window.value(QStringLiteral("button-layout")).toString().toStdString();
    report.appId = window.value(QStringLiteral("app-id")).toString().toStdString();
    report.titleBarHeight = integer(window, "titlebar-height");
    report.captionButtons = rectOf(window.value(QStringLiteral("buttons")));
    return report;
}
