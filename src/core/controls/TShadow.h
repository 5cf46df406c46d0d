#pragma once

#include "core/controls/TColor.h"
#include "core/controls/TPersistent.h"

#include <cstdint>
#include <functional>

// A displaced copy of a text in a colour of its own: the shadow label's shadow and highlight.
class TShadow : public TPersistent {
public:
    using ChangeEvent = std::function<void(TShadow& sender)>;

    static constexpr bool DefaultVisible = true;
    static constexpr TColor DefaultColor = clSilver;
    static constexpr std::int32_t DefaultOffsetLeft = 1;
    static constexpr std::int32_t DefaultOffsetTop = 1;

    TShadow() = default;
    // Copies carry the values, never the owner's change handler.
    TShadow(const TShadow& other);
    TShadow& operator=(const TShadow& other);
    ~TShadow() override = default;

    std::string ClassName() const override { return "TShadow"; }

    bool Visible() const { return FShadowVisible; }
    TColor Color() const { return FShadowColor; }
    std::int32_t OffsetLeft() const { return FShadowLeft; }
    std::int32_t OffsetTop() const { return FShadowTop; }
    const ChangeEvent& OnChange() const { return FOnChange; }

    void SetVisible(bool value);
    void SetColor(TColor value);
    void SetOffsetLeft(std::int32_t value);
    void SetOffsetTop(std::int32_t value);
    void SetOnChange(ChangeEvent handler) { FOnChange = std::move(handler); }

    // Copies the four values (not the change handler) from another shadow and then reports one
    // change, equal values or not.
    void Assign(const TPersistent& source) override;

private:
    void Changed();

    bool FShadowVisible = DefaultVisible;
    TColor FShadowColor = DefaultColor;
    std::int32_t FShadowLeft = DefaultOffsetLeft;
    std::int32_t FShadowTop = DefaultOffsetTop;
    ChangeEvent FOnChange;
};
