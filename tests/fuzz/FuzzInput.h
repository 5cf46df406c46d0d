#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Takes typed values off the front of a fuzzer's input; reads past the end give zeros.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t remaining() const { return size_ - at_; }

    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }

    std::uint16_t unit() {
        const std::uint16_t low = byte();
        return static_cast<std::uint16_t>(low | (byte() << 8));
    }

    // At most `maxUnits` UTF-16 units; each unit is one byte mapped onto the few characters
    // that matter most (digits, separators, surrogates, controls) or two raw bytes.
    std::u16string text(std::size_t maxUnits) {
        const std::size_t length = byte() % (maxUnits + 1);
        std::u16string out;
        for (std::size_t i = 0; i < length && remaining() > 0; ++i)
            out.push_back(character());
        return out;
    }

    // Everything that is left, as raw bytes.
    std::string_view rest() {
        const std::string_view out(reinterpret_cast<const char*>(data_ + at_), remaining());
        at_ = size_;
        return out;
    }

private:
    char16_t character() {
        static constexpr std::u16string_view Common =
            u"0123456789/: ()SMTWtFs%BA-+$x.,=[];\r\n\t \uFFFD\uFF10";
        const std::uint8_t pick = byte();
        if (pick >= 0xBE && pick < 0xC0)
            return pick == 0xBE ? char16_t{0xD800} : char16_t{0xDC00}; // lone surrogates
        if (pick < 0xC0)
            return Common[pick % Common.size()];
        return static_cast<char16_t>(unit());
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};
