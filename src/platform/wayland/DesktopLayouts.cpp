/*
 * Fills empty layouts in KWin reports from two kept readings; who draws the title bar decides
 * which one complete() asks layoutOf() for.
 */
#include "platform/wayland/DesktopLayouts.h"

DesktopLayouts::DesktopLayouts(WindowManagerConfig config) : FConfig(std::move(config)) {}

const std::string& DesktopLayouts::layoutOf(WindowManagerKind manager, Reading& reading,
                                            std::uint32_t generation) {
    // An empty layout is kept as well: one read at generation 3 is not read again until a report
    // carries a different number.
    if (!reading || reading->first != generation) {
        reading.emplace(generation, FConfig.read(manager).layout);
    }
    return reading->second;
}

void DesktopLayouts::complete(ShellWindowReport& report) {
    if (report.frameManager != WindowManagerKind::KWin || report.id == 0) {
        return;
    }
    if (report.titleBar == TitleBarOwner::Compositor && report.frameLayout.empty()) {
        report.frameLayout = layoutOf(WindowManagerKind::KWin, FKWin, report.settingsGeneration);
    }
    if (report.titleBar == TitleBarOwner::Client && report.buttonLayout.empty()) {
        // Metacity's row reads GNOME's key.
        report.buttonLayout =
            layoutOf(WindowManagerKind::Metacity, FGnome, report.settingsGeneration);
    }
}
