#pragma once

#include "core/controls/ControlTypes.h"

#include <cstdint>
#include <initializer_list>
#include <string>

// Plain value types shared by the numeric edit's model, layout and control.

enum TSaNumEditOption : std::uint8_t {
    eoMinusOnly = 0,     // a lone minus sign survives leaving the control
    eoArrowUp = 1,       // Up moves the focus back (with ArrowFocusMove)
    eoArrowDown = 2,     // Down moves the focus on (with ArrowFocusMove)
    eoAutoWidthSize = 3, // design-time width follows the widest value
    eoORInputStop = 4,   // refuse a keystroke whose display text would not fit
};

// A set of TSaNumEditOption kept in one byte, bit n standing for the value n.
class TSaNumEditOptions {
public:
    constexpr TSaNumEditOptions() = default;
    constexpr TSaNumEditOptions(std::initializer_list<TSaNumEditOption> options) {
        for (TSaNumEditOption option : options) {
            FBits = static_cast<std::uint8_t>(FBits | bit(option));
        }
    }
    static constexpr TSaNumEditOptions FromByte(std::uint8_t bits) {
        TSaNumEditOptions options;
        options.FBits = bits;
        return options;
    }

    constexpr bool Contains(TSaNumEditOption option) const { return (FBits & bit(option)) != 0; }
    constexpr TSaNumEditOptions With(TSaNumEditOption option) const {
        return FromByte(static_cast<std::uint8_t>(FBits | bit(option)));
    }
    constexpr TSaNumEditOptions Without(TSaNumEditOption option) const {
        return FromByte(static_cast<std::uint8_t>(FBits & ~bit(option)));
    }
    constexpr std::uint8_t Byte() const { return FBits; }
    constexpr bool operator==(const TSaNumEditOptions&) const = default;

private:
    static constexpr std::uint8_t bit(TSaNumEditOption option) {
        return static_cast<std::uint8_t>(1u << option);
    }
    std::uint8_t FBits = 0;
};

enum TVertAlignment : std::uint8_t { taTopJustify = 0, taBottomJustify = 1, taVCenter = 2 };

struct TPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint&) const = default;
};

// Right and Bottom are exclusive edges: the width is Right - Left.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

// Which colours a paint uses; the control maps them to its palette.
enum class TSaNumEditColors { Normal, Selected, Disabled };

// Everything one paint draws, in client coordinates, in drawing order: the fill band first,
// then the strings (an empty string is not drawn).
struct TSaNumEditPaintPlan {
    TSaNumEditColors Colors = TSaNumEditColors::Normal;
    TRect Fill;
    TRect LeftMarkRect;
    TRect TextRect;
    TRect RightMarkRect;
    std::u16string LeftMark;
    std::u16string Number;
    std::u16string RightMark;
};
