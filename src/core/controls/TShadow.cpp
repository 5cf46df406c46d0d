/*
 * Stores a shadow's four values and reports real changes to the owner's handler, after the new
 * value is in place.
 */
#include "core/controls/TShadow.h"

TShadow::TShadow(const TShadow& other)
    : TPersistent(other), FShadowVisible(other.FShadowVisible), FShadowColor(other.FShadowColor),
      FShadowLeft(other.FShadowLeft), FShadowTop(other.FShadowTop) {}

TShadow& TShadow::operator=(const TShadow& other) {
    // The target keeps its own handler and does not call it, unlike Assign, so an owner is not
    // told of this copy.
    FShadowVisible = other.FShadowVisible;
    FShadowColor = other.FShadowColor;
    FShadowLeft = other.FShadowLeft;
    FShadowTop = other.FShadowTop;
    return *this;
}

void TShadow::SetVisible(bool value) {
    if (value == FShadowVisible) {
        return;
    }
    FShadowVisible = value;
    Changed();
}

void TShadow::SetColor(TColor value) {
    if (value == FShadowColor) {
        return;
    }
    FShadowColor = value;
    Changed();
}

void TShadow::SetOffsetLeft(std::int32_t value) {
    if (value == FShadowLeft) {
        return;
    }
    FShadowLeft = value;
    Changed();
}

void TShadow::SetOffsetTop(std::int32_t value) {
    if (value == FShadowTop) {
        return;
    }
    FShadowTop = value;
    Changed();
}

void TShadow::Assign(const TPersistent& source) {
    const auto* shadow = dynamic_cast<const TShadow*>(&source);
    // The kind is checked before a field is touched; the base call throws, so a refused source
    // leaves this shadow unchanged.
    if (shadow == nullptr) {
        TPersistent::Assign(source);
        return;
    }
    // Fields are written directly, since the setters would report up to four changes with
    // half-copied values in between.
    FShadowVisible = shadow->FShadowVisible;
    FShadowColor = shadow->FShadowColor;
    FShadowLeft = shadow->FShadowLeft;
    FShadowTop = shadow->FShadowTop;
    Changed();
}

void TShadow::Changed() {
    // Calling an empty std::function would throw std::bad_function_call.
    if (FOnChange) {
        FOnChange(*this);
    }
}
