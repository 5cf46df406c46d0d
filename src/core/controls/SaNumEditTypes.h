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

// The keys the numeric edit reacts to, numbered as the Windows virtual keys are; any other key
// number matches nothing.
enum TSaNumEditKey : std::uint16_t {
    vkNone = 0,
    vkBack = 8,
    vkReturn = 13,
    vkEscape = 27,
    vkPrior = 33,
    vkNext = 34,
    vkEnd = 35,
    vkHome = 36,
    vkLeft = 37,
    vkUp = 38,
    vkRight = 39,
    vkDown = 40,
    vkDelete = 46,
    vkA = 65,
    vkC = 67,
    vkV = 86,
    vkX = 88,
};

// The modifier keys held with a key, as a set of bits. The keyboard table compares a whole set:
// Ctrl+Shift is neither Ctrl nor Shift.
enum TShiftState : std::uint8_t { ssNone = 0, ssShift = 1, ssAlt = 2, ssCtrl = 4 };

constexpr TShiftState operator|(TShiftState a, TShiftState b) {
    return static_cast<TShiftState>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}

// How the input method is offered while the control has the focus: not at all, closed, open,
// or as the system left it.
enum TImeMode : std::uint8_t { imDisable = 0, imClose = 1, imOpen = 2, imDontCare = 3 };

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
