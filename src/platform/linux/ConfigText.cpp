/*
 * Pulls single values out of configuration text and picture bytes by plain searching, without
 * building a document tree. The caller loads a file with readFile and hands its text to one of the
 * lookup functions. The line-based lookups share forEachLine and trim, while the XML ones first
 * strip comments and then search for tags. The helpers mostly pass views into the caller's text,
 * and the public lookups return owned strings or numbers, so a result outlives the text it came
 * from. No state is kept between calls.
 */
#include "platform/linux/ConfigText.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// In bytes, 1,048,576. readFile tests it both before and after reading.
constexpr std::uintmax_t MaxFileSize = 1 << 20;

// The result is a view into `text`, so it lives no longer than the text behind it. For "  ab "
// first is 2 and last is 3, which gives the two characters "ab".
std::string_view trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // Blank or empty input ends here; otherwise both positions exist and the length below is at
    // least 1.
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Calls `take(line)` for each line of `text`; stops when it returns true.
template <typename Take> void forEachLine(std::string_view text, Take take) {
    while (!text.empty()) {
        // A '\r' before the '\n' stays in the line, so callers trim it. A final '\n' does not
        // produce an extra empty line.
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (take(line)) {
            return;
        }
        // The npos case needs its own branch: npos + 1 wraps to 0, which would hand back the same
        // text and loop forever.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
}

// A value as written after its key: quoted, or up to a comment.
std::string unquote(std::string_view raw) {
    raw = trim(raw);
    // Inside quotes a '#' is kept, and whatever follows the closing quote is dropped: "a # b" # c
    // gives a # b. Without a closing quote the value is treated as unquoted and keeps its opening
    // quote.
    if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'')) {
        const std::size_t close = raw.find(raw.front(), 1);
        if (close != std::string_view::npos) {
            return std::string(raw.substr(1, close - 1));
        }
    }
    // Starts at 1 because a '#' in first place belongs to the value, as in the colour #ff0000. In
    // "red # note" the '#' is at 4 after a blank, so "red" is returned.
    for (std::size_t i = 1; i < raw.size(); ++i) {
        if (raw[i] == '#' && (raw[i - 1] == ' ' || raw[i - 1] == '\t')) {
            return std::string(trim(raw.substr(0, i)));
        }
    }
    return std::string(raw);
}

// Decodes in one pass over the input and never looks at its own output again. Thus "&amp;lt;"
// becomes "&lt;" and not "<". An '&' that starts none of the five entities is copied as it is.
std::string decodeEntities(std::string_view text) {
    static constexpr std::pair<std::string_view, char> entities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool decoded = false;
        for (const auto& [entity, c] : entities) {
            if (text.substr(i, entity.size()) == entity) {
                out.push_back(c);
                i += entity.size();
                decoded = true;
                break;
            }
        }
        if (!decoded) {
            out.push_back(text[i++]);
        }
    }
    return out;
}

// Copies the stretches between comments: "a<!--x-->b" gives "ab". A comment that is never closed
// swallows the rest of the text.
std::string withoutXmlComments(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        const std::size_t open = text.find("<!--");
        out.append(text.substr(0, open));
        if (open == std::string_view::npos) {
            break;
        }
        // The search starts behind the four characters of the opening mark, so its own dashes
        // cannot serve as part of the closing one.
        const std::size_t close = text.find("-->", open + 4);
        text = close == std::string_view::npos ? std::string_view{} : text.substr(close + 3);
    }
    return out;
}

// The content between <name ...> and </name>, from `from` on; npos-safe.
std::optional<std::string_view> elementContent(std::string_view text, std::string_view name) {
    const std::string open = "<" + std::string(name);
    std::size_t at = 0;
    while ((at = text.find(open, at)) != std::string_view::npos) {
        const std::size_t after = at + open.size();
        // The character after the name must end it, otherwise a search for "name" would stop at
        // "<names>".
        if (after < text.size() && (text[after] == '>' || text[after] == ' ' ||
                                    text[after] == '\t' || text[after] == '\n')) {
            const std::size_t start = text.find('>', after);
            // A tag written as <name /> has no content, and the search ends there without trying a
            // later element of that name.
            if (start == std::string_view::npos || text[start - 1] == '/') {
                return std::nullopt;
            }
            // The first closing tag ends the content, so an element nested in another of the same
            // name would cut the outer one short.
            const std::size_t end = text.find("</" + std::string(name) + ">", start + 1);
            if (end == std::string_view::npos) {
                return std::nullopt;
            }
            return text.substr(start + 1, end - start - 1);
        }
        at = after;
    }
    return std::nullopt;
}

// The value of attribute `name` inside one tag's text.
std::optional<std::string> attribute(std::string_view tag, std::string_view name) {
    // The leading blank keeps "name" from matching the end of a longer attribute such as
    // "rename=".
    const std::string key = " " + std::string(name) + "=";
    std::size_t at = tag.find(key);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    at += key.size();
    if (at >= tag.size() || (tag[at] != '"' && tag[at] != '\'')) {
        return std::nullopt;
    }
    // Looks for the same quote character that opened the value, so the other kind may appear
    // inside it.
    const std::size_t close = tag.find(tag[at], at + 1);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return decodeEntities(tag.substr(at + 1, close - at - 1));
}

std::optional<std::int32_t> xpmWidth(std::string_view bytes) {
    // The first string after the opening brace holds "width height colours chars-per-pixel".
    const std::size_t brace = bytes.find('{');
    // With no brace the search starts at the beginning of the bytes.
    const std::size_t quote = bytes.find('"', brace == std::string_view::npos ? 0 : brace);
    if (quote == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t end = bytes.find('"', quote + 1);
    // If the closing quote is absent, the length computed from npos is huge and substr cuts it to
    // the bytes that remain.
    const std::string_view values = bytes.substr(quote + 1, end - quote - 1);
    // For "16 24 2 1" this leaves "16"; an empty string is turned down by toInt.
    const std::string_view first = trim(values).substr(0, trim(values).find_first_of(" \t"));
    return ConfigText::toInt(first);
}

std::optional<std::int32_t> pngWidth(std::string_view bytes) {
    // Signature, then the IHDR chunk: length, "IHDR", width (big-endian), height.
    if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") {
        return std::nullopt;
    }
    std::uint32_t width = 0;
    for (std::size_t i = 16; i < 20; ++i) {
        // The cast to unsigned char matters where char is signed: a byte of 0x80 or more would
        // otherwise extend its sign into the higher bits. The bytes 00 00 01 2C give 256 + 44 =
        // 300.
        width = (width << 8) | static_cast<unsigned char>(bytes[i]);
    }
    // A width beyond the signed range would turn negative in the cast below, so it counts as
    // unreadable.
    if (width > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(width);
}

} // namespace

namespace ConfigText {

std::optional<std::string> readFile(const fs::path& file) {
    std::error_code ec;
    // The type is checked before opening because opening a FIFO for reading can wait for a writer.
    // Links are followed, so a link to a regular file is accepted.
    const fs::file_status status = fs::status(file, ec);
    if (ec || !fs::is_regular_file(status)) {
        return std::nullopt;
    }
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec || size > MaxFileSize) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string text(std::istreambuf_iterator<char>(in), {});
    // The file may have grown after its size was taken, so the text actually read is measured too.
    if (in.bad() || text.size() > MaxFileSize) {
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> value(std::string_view text, std::string_view key, char separator) {
    std::optional<std::string> found;
    forEachLine(text, [&](std::string_view line) {
        line = trim(line);
        if (line.empty() || line.front() == '#' || line.front() == '!') {
            return false;
        }
        // The first separator splits the line, so with '=' the line "a=b=c" has key "a" and value
        // "b=c".
        const std::size_t at = line.find(separator);
        if (at != std::string_view::npos && trim(line.substr(0, at)) == key) {
            found = unquote(line.substr(at + 1));
        }
        // Going on after a match is what lets a later line replace an earlier one.
        return false;
    });
    return found;
}

std::optional<std::string> iniValue(std::string_view text, std::string_view section,
                                    std::string_view key) {
    std::optional<std::string> found;
    bool inSection = false;
    forEachLine(text, [&](std::string_view line) {
        line = trim(line);
        if (line.starts_with('[')) {
            // The header must match exactly, with no blanks inside the brackets: a section of 7
            // characters needs a line of 9. Any other line starting with '[' ends the current
            // section.
            inSection = line.size() == section.size() + 2 && line.back() == ']' &&
                        line.substr(1, section.size()) == section;
            return false;
        }
        const std::size_t at = line.find('=');
        if (!inSection || at == std::string_view::npos) {
            return false;
        }
        std::string_view name = trim(line.substr(0, at));
        // Cuts the name at the marker, so "theme[$e]" is compared as "theme".
        if (const std::size_t marker = name.find("[$"); marker != std::string_view::npos) {
            name = name.substr(0, marker);
        }
        if (name == key) {
            // Unlike value(), this keeps quotes and '#' as written. A later match, even in a
            // repeated section, replaces this one.
            found = std::string(trim(line.substr(at + 1)));
        }
        return false;
    });
    return found;
}

std::optional<std::string> xmlText(std::string_view text, std::string_view parent,
                                   std::string_view element) {
    // Must stay alive until the return, since outer and inner are views into it.
    const std::string plain = withoutXmlComments(text);
    const auto outer = elementContent(plain, parent);
    if (!outer) {
        return std::nullopt;
    }
    const auto inner = elementContent(*outer, element);
    if (!inner) {
        return std::nullopt;
    }
    // Entities are decoded last, so a decoded '<' is never taken for markup.
    return decodeEntities(trim(*inner));
}

std::optional<std::string> xfconfValue(std::string_view text, std::string_view name) {
    const std::string plain = withoutXmlComments(text);
    const std::string_view all = plain;
    std::size_t at = 0;
    while ((at = all.find("<property", at)) != std::string_view::npos) {
        const std::size_t end = all.find('>', at);
        if (end == std::string_view::npos) {
            break;
        }
        const std::string_view tag = all.substr(at, end - at);
        // A tag without a name attribute yields nothing, which compares unequal to any name. The
        // first tag that matches decides, even when it has no value attribute.
        if (attribute(tag, "name") == name) {
            return attribute(tag, "value");
        }
        at = end;
    }
    return std::nullopt;
}

std::optional<std::int32_t> toInt(std::string_view text) {
    text = trim(text);
    // from_chars accepts a minus sign but no plus sign, so the plus is removed first.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be used up: "12px" stops at 'p' and is refused, as is a number too large
    // for 32 bits.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return number;
}

std::optional<std::int32_t> pictureWidth(std::string_view bytes) {
    if (bytes.starts_with("\x89PNG\r\n\x1a\n")) {
        return pngWidth(bytes);
    }
    // Tested after the PNG signature, because these three letters are searched for anywhere and
    // could occur by chance in a PNG's data.
    if (bytes.find("XPM") != std::string_view::npos) {
        return xpmWidth(bytes);
    }
    return std::nullopt;
}

} // namespace ConfigText
