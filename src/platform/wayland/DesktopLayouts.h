#pragma once

#include "core/app/ShellWindow.h"
#include "platform/linux/WindowManagerConfig.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

// The button layouts a compositor's script cannot report (KWin's scripts read no settings but
// their own): kwinrc's ButtonsOnRight for KWin's frames, and GNOME's button-layout, which GTK
// follows for the title bars it draws itself (Plasma's GTK settings keep it in step with
// KWin's). Each is read when a report first needs it, and again once the compositor says it
// loaded its settings anew.
class DesktopLayouts {
public:
    explicit DesktopLayouts(WindowManagerConfig config);

    // Fills in a KWin report's frame layout and, for a title bar the program draws, GNOME's
    // layout where the report has none.
    void complete(ShellWindowReport& report);

private:
    using Reading = std::optional<std::pair<std::uint32_t, std::string>>;
    const std::string& layoutOf(WindowManagerKind manager, Reading& reading,
                                std::uint32_t generation);

    WindowManagerConfig FConfig;
    Reading FKWin;
    Reading FGnome;
};
