/*
 * Turns INI text into sections of lines and back. Parsing cuts the text into trimmed lines and
 * stores them through the same addSection and addLine that the writers use. Both keep an index
 * from the upper-case name to the position of its last occurrence, and lookups go through these
 * indexes, so they must change together with the vectors they point into. Serializing walks the
 * vectors alone, so repeated sections and keys come out again in their order.
 */
#include "core/settings/IniDocument.h"

#include "core/settings/IntegerText.h"

#include <utility>

namespace {

constexpr std::u16string_view LineEnd = u"\r\n";

// Tabs and other control characters count as blanks too; the full-width blank U+3000 does not.
bool isTrimmed(char16_t unit) {
    return unit <= 0x20;
}

std::u16string_view trim(std::u16string_view text) {
    while (!text.empty() && isTrimmed(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isTrimmed(text.back()))
        text.remove_suffix(1);
    return text;
}

// Upper case for the Latin letters, half- and full-width.
char16_t foldCase(char16_t unit) {
    if (unit >= u'a' && unit <= u'z')
        return static_cast<char16_t>(unit - u'a' + u'A');
    // The full-width letters keep the same order in a range of their own: U+FF42 becomes U+FF22.
    if (unit >= u'\uFF41' && unit <= u'\uFF5A')
        return static_cast<char16_t>(unit - u'\uFF41' + u'\uFF21');
    return unit;
}

// Both indexes are filled and searched with this form; folding differently on one side would make
// stored names impossible to find.
std::u16string upperCase(std::u16string_view name) {
    std::u16string upper(name);
    for (char16_t& unit : upper)
        unit = foldCase(unit);
    return upper;
}

// A written value stays on its line, so it cannot end the text or start a line of its own.
std::u16string oneLine(std::u16string_view value) {
    // Units are replaced one for one, so a CR LF leaves two blanks.
    std::u16string line(value);
    for (char16_t& unit : line) {
        if (unit == u'\r' || unit == u'\n' || unit == u'\0')
            unit = u' ';
    }
    return line;
}

// Splits at CR LF, CR or LF.
template <typename Visit> void forEachLine(std::u16string_view text, Visit visit) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(u"\r\n", start);
        if (end == std::u16string_view::npos)
            end = text.size();
        visit(text.substr(start, end - start));
        start = end;
        // CR is skipped before LF, so CR LF is one break, while LF CR is two and yields an empty
        // line between them.
        if (start < text.size() && text[start] == u'\r')
            ++start;
        if (start < text.size() && text[start] == u'\n')
            ++start;
    }
}

} // namespace

IniDocument IniDocument::parse(std::u16string_view text) {
    // Without a NUL, find gives npos and substr keeps the whole text.
    text = text.substr(0, text.find(u'\0'));
    IniDocument document;
    forEachLine(text, [&document](std::u16string_view line) { document.addTextLine(trim(line)); });
    return document;
}

void IniDocument::addTextLine(std::u16string_view line) {
    if (line.empty() || line.front() == u';')
        return;
    // The bracket must close the line: "[a] x" is no header and falls through to become a bare
    // line of the section before it.
    if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
        addSection(trim(line.substr(1, line.size() - 2)));
        return;
    }
    if (FSections.empty())
        return;
    // Only the first "=" splits, so "a=b=c" has the key "a" and the value "b=c".
    const std::size_t equals = line.find(u'=');
    if (equals == std::u16string_view::npos) {
        addLine(FSections.back(), {std::nullopt, std::u16string(line)});
        return;
    }
    addLine(FSections.back(), {std::u16string(trim(line.substr(0, equals))),
                               std::u16string(trim(line.substr(equals + 1)))});
}

IniDocument::Section& IniDocument::addSection(std::u16string_view name) {
    // The size before the append is the new section's position. A repeated name overwrites its
    // entry, which makes the last occurrence win. The returned reference holds only until
    // FSections changes again.
    FLastSectionOfName[upperCase(name)] = FSections.size();
    return FSections.emplace_back(Section{std::u16string(name), {}, {}});
}

void IniDocument::addLine(Section& section, Line line) {
    // A line without a key stays out of the index, so findLine cannot return it, but it keeps its
    // place for serialize.
    if (line.key)
        section.lastLineOfKey[upperCase(*line.key)] = section.lines.size();
    section.lines.push_back(std::move(line));
}

bool IniDocument::readBool(std::u16string_view section, std::u16string_view key,
                           bool fallback) const {
    const Section* found = findSection(section);
    const Line* line = found ? findLine(*found, key) : nullptr;
    if (!line)
        return fallback;
    const std::optional<std::int32_t> value = IntegerText::parse(line->value);
    // "2" is true and "0" is false, while "yes" is no integer and gives the fallback.
    return value ? *value != 0 : fallback;
}

std::u16string IniDocument::readString(std::u16string_view section, std::u16string_view key,
                                       std::u16string_view fallback) const {
    const Section* found = findSection(section);
    const Line* line = found ? findLine(*found, key) : nullptr;
    return std::u16string(line ? std::u16string_view(line->value) : fallback);
}

std::vector<std::u16string> IniDocument::readSection(std::u16string_view section) const {
    std::vector<std::u16string> keys;
    if (const Section* found = findSection(section)) {
        // Only the last section of that name is listed, and a key that occurs twice in it appears
        // twice.
        for (const Line& line : found->lines)
            keys.push_back(line.key.value_or(std::u16string()));
    }
    return keys;
}

bool IniDocument::hasSection(std::u16string_view section) const {
    return findSection(section) != nullptr;
}

bool IniDocument::sameName(std::u16string_view a, std::u16string_view b) {
    return upperCase(a) == upperCase(b);
}

void IniDocument::writeString(std::u16string_view section, std::u16string_view key,
                              std::u16string_view value) {
    Section* found = findSection(section);
    if (!found)
        found = &addSection(section);
    if (Line* line = findLine(*found, key)) {
        // The key takes the caller's spelling; its upper-case form is unchanged, so the index
        // entry stays right.
        line->key = std::u16string(key);
        line->value = oneLine(value);
        return;
    }
    addLine(*found, {std::u16string(key), oneLine(value)});
}

void IniDocument::writeBool(std::u16string_view section, std::u16string_view key, bool value) {
    writeString(section, key, value ? u"1" : u"0");
}

void IniDocument::eraseSection(std::u16string_view section) {
    const std::u16string upper = upperCase(section);
    std::erase_if(FSections, [&upper](const Section& s) { return upperCase(s.name) == upper; });
    // Erasing shifts the later sections down, so the stored positions are rebuilt. Going upwards
    // lets the last of several equal names win again.
    FLastSectionOfName.clear();
    for (std::size_t index = 0; index < FSections.size(); ++index)
        FLastSectionOfName[upperCase(FSections[index].name)] = index;
}

std::u16string IniDocument::serialize() const {
    std::u16string text;
    for (const Section& section : FSections) {
        text.append(u"[").append(section.name).append(u"]").append(LineEnd);
        for (const Line& line : section.lines) {
            // A key that is present but empty still writes its "=", so "=x" does not turn into the
            // bare line "x".
            if (line.key)
                text.append(*line.key).append(u"=");
            text.append(line.value).append(LineEnd);
        }
        text.append(LineEnd);
    }
    return text;
}

const IniDocument::Section* IniDocument::findSection(std::u16string_view name) const {
    const auto found = FLastSectionOfName.find(upperCase(name));
    return found == FLastSectionOfName.end() ? nullptr : &FSections[found->second];
}

IniDocument::Section* IniDocument::findSection(std::u16string_view name) {
    // Casting const away is sound because this overload runs only on a non-const document.
    return const_cast<Section*>(std::as_const(*this).findSection(name));
}

// The pointer is good until a line is added to the section, which may move its lines.
const IniDocument::Line* IniDocument::findLine(const Section& section, std::u16string_view key) {
    const auto found = section.lastLineOfKey.find(upperCase(key));
    return found == section.lastLineOfKey.end() ? nullptr : &section.lines[found->second];
}

IniDocument::Line* IniDocument::findLine(Section& section, std::u16string_view key) {
    return const_cast<Line*>(findLine(std::as_const(section), key));
}
