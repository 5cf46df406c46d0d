/*
 * Turns TColor values into concrete colours. Plain RGB values pass through untouched, while system
 * colours go from their index to a palette role and then to the colour the given palette holds for
 * it. toQColor builds on ColorToRGB, so both give the same red, green and blue for the same input.
 */
#include "qt/controls/QtColor.h"

namespace QtColor {
namespace {

// Several system colours share one role, so they cannot be told apart after the lookup. The switch
// has no default: an index without its own return ends at Window below.
QPalette::ColorRole roleOf(SystemColorIndex index) {
    using enum SystemColorIndex;
    switch (index) {
    case Window:
        return QPalette::Base;
    case WindowText:
    case MenuText:
    case CaptionText:
        return QPalette::WindowText;
    case Highlight:
    case MenuHighlight:
    case ActiveCaption:
    case GradientActiveCaption:
        return QPalette::Highlight;
    case HighlightText:
        return QPalette::HighlightedText;
    case BtnFace:
    case Menu:
    case MenuBar:
    case ScrollBar:
    case ActiveBorder:
    case InactiveBorder:
    case InactiveCaption:
    case GradientInactiveCaption:
        return QPalette::Button;
    case BtnShadow:
        return QPalette::Dark;
    case BtnText:
        return QPalette::ButtonText;
    case BtnHighlight:
        return QPalette::Light;
    case DkShadow3D:
    case WindowFrame:
        return QPalette::Shadow;
    case Light3D:
        return QPalette::Midlight;
    case InfoText:
        return QPalette::ToolTipText;
    case InfoBk:
        return QPalette::ToolTipBase;
    case HotLight:
        return QPalette::Link;
    case Background:
    case AppWorkSpace:
        return QPalette::Mid;
    case GrayText:
    case InactiveCaptionText:
        break; // grey text is the palette's disabled text colour
    }
    return QPalette::Window;
}

QColor systemColour(SystemColorIndex index, const QPalette& palette) {
    // These two need the Disabled colour group, which a role alone cannot express, so they are
    // answered before roleOf is asked. Without this test they would come out as the active Window
    // colour.
    if (index == SystemColorIndex::GrayText || index == SystemColorIndex::InactiveCaptionText) {
        return palette.color(QPalette::Disabled, QPalette::Text);
    }
    return palette.color(QPalette::Active, roleOf(index));
}

} // namespace

TColor ColorToRGB(TColor color, const QPalette& palette) {
    if (!isSystemColor(color)) {
        return color;
    }
    const QColor resolved = systemColour(systemColorIndex(color), palette);
    // Keeps the three colour channels and drops the alpha of the palette colour.
    return RGBColor(static_cast<std::uint8_t>(resolved.red()),
                    static_cast<std::uint8_t>(resolved.green()),
                    static_cast<std::uint8_t>(resolved.blue()));
}

QColor toQColor(TColor color, const QPalette& palette) {
    const RgbBytes bytes = SplitRGB(ColorToRGB(color, palette));
    return QColor(bytes.red, bytes.green, bytes.blue);
}

} // namespace QtColor
