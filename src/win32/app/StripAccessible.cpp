#include "win32/app/StripAccessible.h"

#include <oleacc.h>

#include <optional>
#include <utility>

TStripAccessible::TStripAccessible(HWND window, Name name)
    : FAccessible(window, {.Role = ROLE_SYSTEM_STATICTEXT,
                           .Name = std::move(name),
                           .Value = [] { return std::optional<std::u16string>(); },
                           .State = [] { return long{STATE_SYSTEM_READONLY}; },
                           // The panel and label inside are drawn parts of the one text.
                           .Leaf = true}) {}
