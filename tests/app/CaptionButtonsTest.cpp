/*
 * Pins the three steps that lead from a window manager to the width of the button strip in a title
 * bar: identify() turns the manager's name into a kind, rightButtons() reads that kind's layout
 * string, and width() measures the buttons drawn for a given window style. Each step is a
 * parameterised suite fed from a table, with small builders filling the facts for the width cases.
 * The suites are independent: the width cases set kind and layout directly instead of going
 * through identify(). Two plain tests add an unknown manager and sizes far out of range.
 */
#include "core/app/CaptionButtons.h"

#include "core/app/WindowFacts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace WindowStyle;
using B = CaptionButton;
using K = WindowManagerKind;

// An ordinary resizable window. Cases take single bits away, as in Normal & ~MaximizeBox, to see
// which button goes.
constexpr std::uint32_t Normal =
    Visible | Caption | SysMenu | ThickFrame | MinimizeBox | MaximizeBox;
// Without ThickFrame and both box bits only the close button is expected; some cases add one box
// bit to this.
constexpr std::uint32_t Dialog = Visible | Caption | SysMenu;

struct NameCase {
    std::string name;
    K kind;
};

class Identify : public testing::TestWithParam<NameCase> {};

TEST_P(Identify, ByTheNameOnTheCheckWindow) {
    // The IceWM name carries a version and a platform and is still recognised, whereas "Open", a
    // mere beginning of "Openbox", is Unknown.
    EXPECT_EQ(CaptionButtons::identify(GetParam().name), GetParam().kind) << GetParam().name;
}

// The names as the managers publish them on Debian 12.
INSTANTIATE_TEST_SUITE_P(Names, Identify,
                         testing::Values(NameCase{"Openbox", K::Openbox},
                                         NameCase{"Xfwm4", K::Xfwm4},
                                         NameCase{"Fluxbox", K::Fluxbox},
                                         NameCase{"IceWM 3.3.1 (Linux/x86_64)", K::IceWM},
                                         NameCase{"Metacity", K::Metacity},
                                         NameCase{"KWin", K::KWin}, NameCase{"kwin", K::KWin},
                                         NameCase{"Mutter", K::Unknown},
                                         NameCase{"Open", K::Unknown}, NameCase{"", K::Unknown}));

struct LayoutCase {
    K kind;
    std::string layout;
    // In screen order, leftmost first. An empty list means that nothing is drawn on the right.
    std::vector<B> right;
};

class RightButtons : public testing::TestWithParam<LayoutCase> {};

TEST_P(RightButtons, ReadInEachManagersSyntaxLeftToRight) {
    EXPECT_EQ(CaptionButtons::rightButtons(GetParam().kind, GetParam().layout), GetParam().right)
        << GetParam().layout;
}

// The syntax decides the reading direction, the result does not: IceWM's "xmirh" starts at the
// right edge and so comes out as Hide, Shade, Minimize, Maximize, Close. A layout without its
// separator, such as "NIMC" for Openbox or "OSHMC" for Xfwm4, has no right-hand buttons.
INSTANTIATE_TEST_SUITE_P(
    Layouts, RightButtons,
    testing::Values(
        // openbox: what follows L; a letter used on the left is not used again
        LayoutCase{K::Openbox, "", {B::Minimize, B::Maximize, B::Close}},
        LayoutCase{K::Openbox, "NLIMC", {B::Minimize, B::Maximize, B::Close}},
        LayoutCase{K::Openbox, "CLNDS", {B::Menu, B::AllDesktops, B::Shade}},
        LayoutCase{K::Openbox, "NLICCL", {B::Minimize, B::Close}},
        LayoutCase{K::Openbox, "ILIMC", {B::Maximize, B::Close}},
        LayoutCase{K::Openbox, "NIMC", {}}, LayoutCase{K::Openbox, "nlimc", {}},
        // xfwm4: what follows |
        LayoutCase{K::Xfwm4, "", {B::Shade, B::Minimize, B::Maximize, B::Close}},
        LayoutCase{K::Xfwm4, "CMH|TO", {B::AllDesktops, B::Menu}},
        LayoutCase{K::Xfwm4, "OSHMC", {}},
        // fluxbox: names, any case, any blanks
        LayoutCase{K::Fluxbox, "", {B::Minimize, B::Maximize, B::Close}},
        LayoutCase{
            K::Fluxbox, "  shade\tSTICK close  Bogus ", {B::Shade, B::AllDesktops, B::Close}},
        // icewm: written from the right edge inwards, a blank is one pixel
        LayoutCase{K::IceWM, "", {B::Shade, B::Minimize, B::Maximize, B::Close}},
        LayoutCase{K::IceWM, "xmirh", {B::Hide, B::Shade, B::Minimize, B::Maximize, B::Close}},
        LayoutCase{K::IceWM, "x d", {B::Depth, B::Spacer, B::Close}},
        // GNOME's layout: what follows the colon; the application menu is not drawn
        LayoutCase{K::Metacity, "", {B::Close}},
        LayoutCase{
            K::Metacity, "menu:minimize,maximize,close", {B::Minimize, B::Maximize, B::Close}},
        LayoutCase{K::Metacity, "close,minimize:", {}},
        LayoutCase{K::Metacity, ":appmenu, spacer ,close,bogus", {B::Spacer, B::Close}},
        LayoutCase{K::Metacity, "close", {}},
        // kwin: letters; context help and the application menu are not drawn
        LayoutCase{K::KWin, "", {B::Minimize, B::Maximize, B::Close}},
        LayoutCase{K::KWin, "LIAX", {B::Shade, B::Minimize, B::Maximize, B::Close}},
        LayoutCase{
            K::KWin, "NSF_BX", {B::AllDesktops, B::KeepAbove, B::Spacer, B::KeepBelow, B::Close}},
        LayoutCase{K::Unknown, "IAX", {}}));

struct WidthCase {
    const char* what;
    CaptionButtonFacts facts;
    std::uint32_t style;
    std::int32_t captionY;
    std::int32_t frameY;
    std::int32_t width;
};

class Width : public testing::TestWithParam<WidthCase> {};

TEST_P(Width, FromTheInnerRightEdgeToTheLeftmostButton) {
    const WidthCase& c = GetParam();
    // width() returns an optional. Comparing it with a plain number also fails when it is empty,
    // so no case passes by way of the unknown-manager result.
    EXPECT_EQ(CaptionButtons::width(c.facts, c.style, c.captionY, c.frameY), c.width) << c.what;
}

// Whatever is not set here keeps the defaults of CaptionButtonFacts, which is how the cases
// without theme values are made.
CaptionButtonFacts make(K kind, std::string layout = {}) {
    CaptionButtonFacts f;
    f.manager = kind;
    f.layout = std::move(layout);
    return f;
}

CaptionButtonFacts openbox(std::string layout, std::int32_t padX, std::int32_t padY,
                           std::int32_t border = -1) {
    // A size of -1 means that the theme gives none: with all three at -1 the strip is 42 wide, 14
    // a button, against 16 a button with 3, 2 and 1.
    CaptionButtonFacts f = make(K::Openbox, std::move(layout));
    f.paddingX = padX;
    f.paddingY = padY;
    f.border = border;
    return f;
}

CaptionButtonFacts withWidths(K kind, std::string layout, std::int32_t all) {
    CaptionButtonFacts f = make(kind, std::move(layout));
    // The array is indexed by CaptionButton, so one fill sets all kinds and single entries can be
    // changed afterwards.
    f.widths.fill(all);
    return f;
}

CaptionButtonFacts icewmDefaultTheme() {
    CaptionButtonFacts f = withWidths(K::IceWM, "xmirh", 20);
    // The full set comes to 28 + 4 * 20 = 108, the close button alone to 28.
    f.widths[static_cast<std::size_t>(B::Close)] = 28;
    f.supported = "sxmihrd";
    return f;
}

CaptionButtonFacts xfwm4DefaultTheme() {
    CaptionButtonFacts f = withWidths(K::Xfwm4, "O|SHMC", 21);
    // The gap lies between buttons only: four of 21 with three gaps make 90, three with two gaps
    // make 67.
    f.spacing = 2;
    f.offset = 0;
    return f;
}

// The expected widths are the pixel columns measured on screenshots of each manager with its
// Debian default theme (see ARCHITECTURE.md), counted from the frame's inner right edge.
INSTANTIATE_TEST_SUITE_P(
    Managers, Width,
    testing::Values(
        WidthCase{"openbox Clearlooks: 3 buttons of 12 at 16", openbox("NLIMC", 3, 2, 1), Normal,
                  19, 1, 48},
        WidthCase{"openbox without theme: padding 3", openbox("NLIMC", -1, -1), Normal, 19, 1, 42},
        WidthCase{"openbox dialog: close only", openbox("NLIMC", 3, 2, 1), Dialog, 19, 1, 16},
        WidthCase{"openbox keeps the place of a button left out between two drawn ones",
                  openbox("NLIMC", 3, 2, 1), Dialog | MinimizeBox, 19, 1, 48},
        WidthCase{"openbox drops a button left out nearest the title", openbox("NLIMC", 3, 2, 1),
                  Dialog | MaximizeBox, 19, 1, 32},
        WidthCase{"openbox icon on the right is 2 wider", openbox("LNC", 3, 2, 1), Normal, 19, 1,
                  34},
        WidthCase{"openbox client padding lies inside the frame width", openbox("NLIMC", 3, 2, 1),
                  Normal, 19, 4, 45},
        WidthCase{"xfwm4 Default: 4 buttons of 21, 2 apart", xfwm4DefaultTheme(), Normal, 24, 5,
                  90},
        WidthCase{"xfwm4 without maximise", xfwm4DefaultTheme(), Normal & ~MaximizeBox, 24, 5, 67},
        WidthCase{"xfwm4 button_offset",
                  [] {
                      CaptionButtonFacts f = xfwm4DefaultTheme();
                      // The offset counts once, not for each button: 90 + 6 = 96.
                      f.offset = 6;
                      return f;
                  }(),
                  Normal, 24, 5, 96},
        WidthCase{"xfwm4 without theme pictures", make(K::Xfwm4), Normal, 24, 5, 90},
        WidthCase{"fluxbox: 3 buttons of 16, a bevel apart",
                  [] {
                      CaptionButtonFacts f = make(K::Fluxbox);
                      // The bevel counts with each button: 3 * (16 + 1) = 51.
                      f.paddingX = 1;
                      return f;
                  }(),
                  Normal, 19, 1, 51},
        WidthCase{"fluxbox draws no maximise button on a fixed-size window",
                  [] {
                      CaptionButtonFacts f = make(K::Fluxbox);
                      // The box bit is set but ThickFrame is not, so close alone remains: 16 + 1 =
                      // 17.
                      f.paddingX = 1;
                      return f;
                  }(),
                  Dialog | MaximizeBox, 19, 1, 17},
        WidthCase{"icewm default theme: xmirh, close 28, others 20", icewmDefaultTheme(), Normal,
                  19, 5, 108},
        WidthCase{"icewm dialog: close only", icewmDefaultTheme(), Dialog, 19, 5, 28},
        WidthCase{"icewm theme supporting xmis only",
                  [] {
                      CaptionButtonFacts f = icewmDefaultTheme();
                      // The layout still asks for "xmirh", but r and h are not in this list and
                      // drop out: 28 + 20 + 20 = 68.
                      f.supported = "xmis";
                      return f;
                  }(),
                  Normal, 19, 5, 68},
        WidthCase{"icewm win95 look: bar height less 3, blanks one pixel",
                  [] {
                      CaptionButtonFacts f = make(K::IceWM, "x m");
                      // The button width follows from the bar here: 20 - 3 = 17, so "x m" takes 17
                      // + 1 + 17 = 35.
                      f.widthInset = 3;
                      return f;
                  }(),
                  Normal, 20, 2, 35},
        WidthCase{"metacity GNOME default: close only", make(K::Metacity), Normal, 37, 0, 32},
        WidthCase{"metacity three buttons, 34 apart",
                  make(K::Metacity, "menu:minimize,maximize,close"), Normal, 37, 0, 100},
        WidthCase{"kwin Breeze default", make(K::KWin), Normal, 41, 0, 101},
        WidthCase{"kwin Breeze with shade", make(K::KWin, "LIAX"), Normal, 41, 0, 135},
        WidthCase{"kwin Breeze on a bar twice as high", make(K::KWin), Normal, 82, 0, 202},
        WidthCase{"kwin dialog: close only", make(K::KWin), Dialog, 41, 0, 33}));

TEST(CaptionButtonsWidth, UnknownManagersKeepTheFallback) {
    // The answer is empty rather than 0, because 0 is a possible width of a known manager.
    EXPECT_EQ(CaptionButtons::width(CaptionButtonFacts{}, Normal, 19, 4), std::nullopt);
}

TEST(CaptionButtonsWidth, AbsurdThemeSizesNeverGiveANegativeOrOverflowingWidth) {
    CaptionButtonFacts huge = withWidths(K::IceWM, "xmirh", 0x7FFFFFFF);
    // With all five letters supported, the sum of five such widths leaves the 32-bit range; the
    // result is held at the largest value.
    huge.supported = "xmirh";
    EXPECT_EQ(CaptionButtons::width(huge, Normal, 19, 5), 0x7FFFFFFF);
    // Padding and frame far larger than the 19-pixel bar would push the width below zero, where it
    // is held at 0.
    EXPECT_EQ(CaptionButtons::width(openbox("NLIMC", 100, 100, 100), Normal, 19, 100), 0);
    EXPECT_EQ(CaptionButtons::width(make(K::KWin), Normal, -41, 0), 0);
}

} // namespace
