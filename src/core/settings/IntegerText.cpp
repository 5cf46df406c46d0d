/*
 * Converts settings text to a 32-bit integer: parse takes off one sign and then a base prefix, and
 * magnitude checks the remaining digits against the limit for that base. A failure leaves no
 * value, which toInt replaces with its fallback.
 */
#include "core/settings/IntegerText.h"

namespace {

constexpr std::int64_t HexLimit = 0xFFFFFFFF;
constexpr std::int64_t DecimalLimit = 0x7FFFFFFF;

int digitValue(char16_t unit, int base) {
    int value = base;
    if (unit >= u'0' && unit <= u'9')
        value = unit - u'0';
    else if (unit >= u'a' && unit <= u'f')
        value = unit - u'a' + 10;
    else if (unit >= u'A' && unit <= u'F')
        value = unit - u'A' + 10;
    // The base itself marks "no digit", so "g" and, in decimal, "a" (10) are both refused here.
    return value < base ? value : -1;
}

// The number after the sign and the base prefix, when it has only digits and stays in `limit`.
std::optional<std::int64_t> magnitude(std::u16string_view digits, int base, std::int64_t limit) {
    if (digits.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (const char16_t unit : digits) {
        const int digit = digitValue(unit, base);
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
        // Checking after each digit keeps the 64-bit product from overflowing, however long the
        // text is.
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

} // namespace

namespace IntegerText {

std::optional<std::int32_t> parse(std::u16string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.starts_with(u"$")) {
        base = 16;
        text.remove_prefix(1);
    } else if (text.starts_with(u"0x") || text.starts_with(u"0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    // A negative decimal reaches one further: "-2147483648" passes, "2147483648" does not.
    const std::int64_t limit = base == 16 ? HexLimit : DecimalLimit + (negative ? 1 : 0);
    const std::optional<std::int64_t> value = magnitude(text, base, limit);
    if (!value)
        return std::nullopt;
    // Hexadecimal digits are the number's 32 bits; the sign then negates it, wrapping as
    // 32-bit arithmetic does.
    const auto bits = static_cast<std::uint32_t>(*value);
    // "-$1" gives 0 - 1 = 0xFFFFFFFF, which is -1.
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

std::int32_t toInt(std::u16string_view text, std::int32_t fallback) {
    return parse(text).value_or(fallback);
}

} // namespace IntegerText
