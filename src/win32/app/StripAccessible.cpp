/*
 * Builds a single description of the strip, a read-only text with a default action, and gives it
 * to the window's own accessible object and to each panel, so a tool gets the same answers
 * wherever it lands.
 */
#include "win32/app/StripAccessible.h"

#include "core/app/ClockMenu.h"

#include <oleacc.h>

#include <optional>
#include <utility>

namespace {

TControlAccessible::Description describe(TStripAccessible::Name name,
                                         std::function<void()> openMenu) {
    return {.Role = ROLE_SYSTEM_STATICTEXT,
            .Name = std::move(name),
            .Value = [] { return std::optional<std::u16string>(); },
            .State = [] { return long{STATE_SYSTEM_READONLY}; },
            .StateRemoved = STATE_SYSTEM_FOCUSABLE,
            // The panel and label inside are drawn parts of the one text.
            .Leaf = true,
            .DefaultAction = [] { return std::u16string(OpenMenuAction); },
            .DoDefaultAction = std::move(openMenu)};
}

} // namespace

TStripAccessible::TStripAccessible(HWND window, std::initializer_list<HWND> panels, Name name,
                                   std::function<void()> openMenu)
    : FAccessible(window, describe(name, openMenu)) {
    // Each call gets its own copies of both functions; moving them would spoil them for the next
    // panel.
    for (const HWND panel : panels) {
        TControlAccessible::Attach(panel, describe(name, openMenu));
    }
}
