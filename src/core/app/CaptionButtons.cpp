#include "core/app/CaptionButtons.h"

#include "core/app/WindowFacts.h"

#include <algorithm>
#include <limits>

namespace {

using Buttons = std::vector<CaptionButton>;

// How wide each button is, what lies between two of them and what lies between the last one
// and the frame's outer right edge.
struct ButtonGeometry {
    std::array<std::int64_t, CaptionButtonKinds> widths{};
    std::int64_t spacing = 0;
    std::int64_t edge = 0;
};

using Parse = Buttons (*)(std::string_view layout);
using Measure = ButtonGeometry (*)(const CaptionButtonFacts& facts, std::int32_t captionY,
                                   std::int32_t frameY);

// One window manager: what it calls itself, its layout when none is configured, how it reads
// a layout and how big it draws the buttons. Sizes are those measured on Debian 12 with each
// manager's default theme; a theme the platform could read overrides them.
struct ManagerRow {
    WindowManagerKind kind;
    std::string_view name; // prefix of _NET_WM_NAME, any case
    std::string_view defaultLayout;
    Parse parse;
    Measure measure;
    // A button the window does not get still keeps its place when one nearer the title is
    // drawn (openbox), so that buttons never move from window to window.
    bool keepsPlaces = false;
};

std::size_t index(CaptionButton button) {
    return static_cast<std::size_t>(button);
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

// The part of `layout` after the first `separator`; nothing when it has none.
std::string_view rightOf(std::string_view layout, char separator) {
    const std::size_t at = layout.find(separator);
    return at == std::string_view::npos ? std::string_view{} : layout.substr(at + 1);
}

// Letter layouts: each letter one button, unknown letters ignored, a letter counted once.
template <std::size_t N>
Buttons fromLetters(std::string_view letters,
                    const std::array<std::pair<char, CaptionButton>, N>& names) {
    Buttons buttons;
    std::string seen;
    for (const char c : letters) {
        if (seen.find(c) != std::string::npos) {
            continue;
        }
        for (const auto& [letter, button] : names) {
            if (c == letter) {
                buttons.push_back(button);
                seen.push_back(c);
            }
        }
    }
    return buttons;
}

// Openbox titleLayout: N icon, D all desktops, S shade, I iconify, M maximize, C close, L the
// title; what follows the title stands on the right.
Buttons openboxButtons(std::string_view layout) {
    static constexpr std::array<std::pair<char, CaptionButton>, 6> names{{
        {'N', CaptionButton::Menu},
        {'D', CaptionButton::AllDesktops},
        {'S', CaptionButton::Shade},
        {'I', CaptionButton::Minimize},
        {'M', CaptionButton::Maximize},
        {'C', CaptionButton::Close},
    }};
    // A letter used before the title is not used again after it.
    const std::size_t title = layout.find('L');
    if (title == std::string_view::npos) {
        return {};
    }
    Buttons right = fromLetters(layout.substr(title + 1), names);
    const Buttons left = fromLetters(layout.substr(0, title), names);
    std::erase_if(right, [&](CaptionButton b) {
        return std::find(left.begin(), left.end(), b) != left.end();
    });
    return right;
}

// Xfwm4 button_layout: O menu, H hide (minimise), M maximize, C close, S shade, T stick,
// | the title.
Buttons xfwm4Buttons(std::string_view layout) {
    static constexpr std::array<std::pair<char, CaptionButton>, 6> names{{
        {'O', CaptionButton::Menu},
        {'H', CaptionButton::Minimize},
        {'M', CaptionButton::Maximize},
        {'C', CaptionButton::Close},
        {'S', CaptionButton::Shade},
        {'T', CaptionButton::AllDesktops},
    }};
    return fromLetters(rightOf(layout, '|'), names);
}

// Fluxbox session.screen0.titlebar.right: button names separated by blanks, any case.
Buttons fluxboxButtons(std::string_view layout) {
    static constexpr std::array<std::pair<std::string_view, CaptionButton>, 8> names{{
        {"Minimize", CaptionButton::Minimize},
        {"Maximize", CaptionButton::Maximize},
        {"Close", CaptionButton::Close},
        {"Shade", CaptionButton::Shade},
        {"Stick", CaptionButton::AllDesktops},
        {"MenuIcon", CaptionButton::Menu},
        // Half-screen buttons show for resizable windows, which is what maximising needs too.
        {"LHalf", CaptionButton::Maximize},
        {"RHalf", CaptionButton::Maximize},
    }};
    Buttons buttons;
    std::size_t at = 0;
    while (at < layout.size()) {
        const std::size_t start = layout.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(layout.find_first_of(" \t", start), layout.size());
        const std::string_view word = layout.substr(start, end - start);
        for (const auto& [name, button] : names) {
            if (equalsIgnoringCase(word, name)) {
                buttons.push_back(button);
            }
        }
        at = end;
    }
    return buttons;
}

// IceWM TitleButtonsRight: from the right edge inwards; x close, m maximize, i minimize,
// h hide, r rollup, s system menu, d depth, a blank one pixel of room.
Buttons icewmButtons(std::string_view layout) {
    static constexpr std::array<std::pair<char, CaptionButton>, 8> names{{
        {'x', CaptionButton::Close},
        {'m', CaptionButton::Maximize},
        {'i', CaptionButton::Minimize},
        {'h', CaptionButton::Hide},
        {'r', CaptionButton::Shade},
        {'s', CaptionButton::Menu},
        {'d', CaptionButton::Depth},
        {' ', CaptionButton::Spacer},
    }};
    Buttons buttons;
    for (auto c = layout.rbegin(); c != layout.rend(); ++c) {
        for (const auto& [letter, button] : names) {
            if (*c == letter) {
                buttons.push_back(button);
            }
        }
    }
    return buttons;
}

// GNOME's button-layout (metacity, and org.gnome.desktop.wm.preferences): "left:right", names
// separated by commas. An application menu shows only for the few programs that export one.
Buttons gnomeButtons(std::string_view layout) {
    static constexpr std::array<std::pair<std::string_view, CaptionButton>, 8> names{{
        {"close", CaptionButton::Close},
        {"minimize", CaptionButton::Minimize},
        {"maximize", CaptionButton::Maximize},
        {"menu", CaptionButton::Menu},
        {"spacer", CaptionButton::Spacer},
        {"shade", CaptionButton::Shade},
        {"above", CaptionButton::KeepAbove},
        {"stick", CaptionButton::AllDesktops},
    }};
    Buttons buttons;
    std::string_view rest = rightOf(layout, ':');
    while (!rest.empty()) {
        const std::size_t comma = std::min(rest.find(','), rest.size());
        std::string_view name = rest.substr(0, comma);
        rest = comma < rest.size() ? rest.substr(comma + 1) : std::string_view{};
        while (!name.empty() && name.front() == ' ') {
            name.remove_prefix(1);
        }
        while (!name.empty() && name.back() == ' ') {
            name.remove_suffix(1);
        }
        for (const auto& [known, button] : names) {
            if (name == known) {
                buttons.push_back(button);
            }
        }
    }
    return buttons;
}

// KWin ButtonsOnRight ([org.kde.kdecoration2] of kwinrc): M menu, S all desktops, I minimize,
// A maximize, X close, F keep above, B keep below, L shade, _ spacer. H (context help) and N
// (application menu) show only for the rare windows that offer them.
Buttons kwinButtons(std::string_view layout) {
    static constexpr std::array<std::pair<char, CaptionButton>, 8> names{{
        {'M', CaptionButton::Menu},
        {'S', CaptionButton::AllDesktops},
        {'I', CaptionButton::Minimize},
        {'A', CaptionButton::Maximize},
        {'X', CaptionButton::Close},
        {'F', CaptionButton::KeepAbove},
        {'B', CaptionButton::KeepBelow},
        {'L', CaptionButton::Shade},
    }};
    Buttons buttons;
    for (const char c : layout) {
        if (c == '_') {
            buttons.push_back(CaptionButton::Spacer);
        } else {
            const Buttons one = fromLetters(std::string_view(&c, 1), names);
            buttons.insert(buttons.end(), one.begin(), one.end());
        }
    }
    return buttons;
}

std::int64_t orDefault(std::int32_t value, std::int64_t fallback) {
    return value >= 0 ? value : fallback;
}

void fillWidths(ButtonGeometry& g, std::int64_t width) {
    g.widths.fill(std::max<std::int64_t>(width, 0));
}

// Openbox: a button is the label's height less 2, the label the title's height less the
// vertical padding twice; each takes its width plus padding.width + 1, the icon 2 more.
// The title bar spans the frame inside its border.
ButtonGeometry openboxGeometry(const CaptionButtonFacts& f, std::int32_t captionY,
                               std::int32_t frameY) {
    const std::int64_t border = orDefault(f.border, std::min(1, std::max(frameY, 0)));
    const std::int64_t padX = orDefault(f.paddingX, 3);
    const std::int64_t padY = orDefault(f.paddingY, padX);
    const std::int64_t title = captionY - border;
    ButtonGeometry g;
    fillWidths(g, title - 2 * padY - 2 + padX + 1);
    g.widths[index(CaptionButton::Menu)] += 2;
    g.edge = border;
    return g;
}

// Fluxbox: square buttons the title's height less the bevel twice, a bevel apart and from
// the title's end; the title bar is framed by the window border.
ButtonGeometry fluxboxGeometry(const CaptionButtonFacts& f, std::int32_t captionY,
                               std::int32_t frameY) {
    const std::int64_t bevel = orDefault(f.paddingX, 1);
    const std::int64_t title = std::int64_t{captionY} - frameY;
    ButtonGeometry g;
    fillWidths(g, title - bevel);
    g.edge = frameY;
    return g;
}

// Xfwm4: each button as wide as its picture in the theme, button_spacing apart,
// button_offset from the right border (Default theme: 21, 2 and 0).
ButtonGeometry xfwm4Geometry(const CaptionButtonFacts& f, std::int32_t captionY,
                             std::int32_t frameY) {
    ButtonGeometry g;
    for (std::size_t i = 0; i < CaptionButtonKinds; ++i) {
        g.widths[i] = f.widths[i] > 0 ? f.widths[i] : std::max(captionY - 3, 0);
    }
    g.spacing = orDefault(f.spacing, 2);
    g.edge = std::int64_t{frameY} + orDefault(f.offset, 0);
    return g;
}

// IceWM: each button as wide as its picture (the default theme: close 28, the others 20);
// themes without pictures draw them as wide as the bar is high, less an inset (win95: 3).
ButtonGeometry icewmGeometry(const CaptionButtonFacts& f, std::int32_t captionY,
                             std::int32_t frameY) {
    ButtonGeometry g;
    for (std::size_t i = 0; i < CaptionButtonKinds; ++i) {
        g.widths[i] = f.widths[i] > 0 ? f.widths[i] : std::max(captionY - f.widthInset, 0);
    }
    g.widths[index(CaptionButton::Spacer)] = 1;
    g.edge = std::int64_t{frameY} + orDefault(f.offset, 0);
    return g;
}

// A size measured on a title bar `reference` pixels high, for one `captionY` high.
std::int64_t scaled(std::int64_t size, std::int32_t captionY, std::int64_t reference) {
    return (size * std::max(captionY, 0) + reference / 2) / reference;
}

// Metacity with a GTK theme (Adwaita): on its 37-pixel bar the buttons are 28 wide, 6 apart
// and 4 from the frame's edge; the sizes grow with the bar.
ButtonGeometry metacityGeometry(const CaptionButtonFacts&, std::int32_t captionY,
                                std::int32_t frameY) {
    constexpr std::int64_t Bar = 37;
    ButtonGeometry g;
    fillWidths(g, scaled(28, captionY, Bar));
    g.widths[index(CaptionButton::Spacer)] = scaled(14, captionY, Bar);
    g.spacing = scaled(6, captionY, Bar);
    g.edge = std::int64_t{frameY} + scaled(4, captionY, Bar);
    return g;
}

// KWin with Breeze: on its 41-pixel bar the buttons are 26 wide, 8 apart and 7 from the
// frame's edge; the sizes grow with the font, and so with the bar.
ButtonGeometry kwinGeometry(const CaptionButtonFacts&, std::int32_t captionY, std::int32_t frameY) {
    constexpr std::int64_t Bar = 41;
    ButtonGeometry g;
    fillWidths(g, scaled(26, captionY, Bar));
    g.spacing = scaled(8, captionY, Bar);
    g.edge = std::int64_t{frameY} + scaled(7, captionY, Bar);
    return g;
}

constexpr std::array<ManagerRow, 6> Managers{{
    {WindowManagerKind::Openbox, "Openbox", "NLIMC", openboxButtons, openboxGeometry, true},
    {WindowManagerKind::Xfwm4, "Xfwm4", "O|SHMC", xfwm4Buttons, xfwm4Geometry},
    {WindowManagerKind::Fluxbox, "Fluxbox", "Minimize Maximize Close", fluxboxButtons,
     fluxboxGeometry},
    {WindowManagerKind::IceWM, "IceWM", "xmir", icewmButtons, icewmGeometry},
    {WindowManagerKind::Metacity, "Metacity", "appmenu:close", gnomeButtons, metacityGeometry},
    {WindowManagerKind::KWin, "KWin", "HIAX", kwinButtons, kwinGeometry},
}};

const ManagerRow* rowOf(WindowManagerKind kind) {
    for (const ManagerRow& row : Managers) {
        if (row.kind == kind) {
            return &row;
        }
    }
    return nullptr;
}

char icewmLetter(CaptionButton button) {
    switch (button) {
    case CaptionButton::Close:
        return 'x';
    case CaptionButton::Maximize:
        return 'm';
    case CaptionButton::Minimize:
        return 'i';
    case CaptionButton::Hide:
        return 'h';
    case CaptionButton::Shade:
        return 'r';
    case CaptionButton::Menu:
        return 's';
    case CaptionButton::Depth:
        return 'd';
    default:
        return ' ';
    }
}

// Whether the manager draws `button` for a window of `style`: minimising and hiding need a
// minimise box (on IceWM rolling up too), maximising a maximise box (on Fluxbox a sizing
// border too), closing the system menu;
// a theme may leave buttons out (IceWM's TitleButtonsSupported, default "xmis").
bool shown(CaptionButton button, const CaptionButtonFacts& facts, std::uint32_t style) {
    using namespace WindowStyle;
    if (facts.manager == WindowManagerKind::IceWM && button != CaptionButton::Spacer) {
        const std::string_view supported =
            facts.supported.empty() ? std::string_view("xmis") : std::string_view(facts.supported);
        if (supported.find(icewmLetter(button)) == std::string_view::npos) {
            return false;
        }
    }
    switch (button) {
    case CaptionButton::Minimize:
    case CaptionButton::Hide:
        return (style & MinimizeBox) != 0;
    case CaptionButton::Maximize:
        // Fluxbox draws it for resizable windows alone, whatever it allows.
        return (style & MaximizeBox) != 0 &&
               (facts.manager != WindowManagerKind::Fluxbox || (style & ThickFrame) != 0);
    case CaptionButton::Shade:
        return facts.manager != WindowManagerKind::IceWM || (style & MinimizeBox) != 0;
    case CaptionButton::Close:
        return (style & SysMenu) != 0;
    default:
        return true;
    }
}

std::int32_t clamp32(std::int64_t value) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

WindowManagerKind CaptionButtons::identify(std::string_view netWmName) {
    for (const ManagerRow& row : Managers) {
        if (netWmName.size() >= row.name.size() &&
            equalsIgnoringCase(netWmName.substr(0, row.name.size()), row.name)) {
            return row.kind;
        }
    }
    return WindowManagerKind::Unknown;
}

std::vector<CaptionButton> CaptionButtons::rightButtons(WindowManagerKind manager,
                                                        std::string_view layout) {
    const ManagerRow* row = rowOf(manager);
    if (row == nullptr) {
        return {};
    }
    return row->parse(layout.empty() ? row->defaultLayout : layout);
}

std::optional<std::int32_t> CaptionButtons::width(const CaptionButtonFacts& facts,
                                                  std::uint32_t style, std::int32_t captionY,
                                                  std::int32_t frameY) {
    const ManagerRow* row = rowOf(facts.manager);
    if (row == nullptr) {
        return std::nullopt;
    }
    const ButtonGeometry g = row->measure(facts, captionY, frameY);
    std::int64_t span = g.edge;
    int count = 0;
    bool placing = false;
    for (const CaptionButton button : rightButtons(facts.manager, facts.layout)) {
        const bool drawn = shown(button, facts, style);
        placing = drawn || (placing && row->keepsPlaces);
        if (placing) {
            span += g.widths[index(button)] + (count++ > 0 ? g.spacing : 0);
        }
    }
    return clamp32(span - frameY);
}
