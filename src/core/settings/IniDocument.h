#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// An INI text held in memory: sections of lines, each line key=value or a bare text.
// Section names and keys are compared without regard to case; where a name occurs twice,
// the last occurrence is the one read and written.
class IniDocument {
public:
    // Reads `text`: CR LF, CR or LF end a line, a NUL ends the text; blank and ";" lines
    // and lines before the first section are dropped.
    static IniDocument parse(std::u16string_view text);

    // An integer value (decimal, "$" or "0x" hexadecimal) other than 0; `fallback` when the
    // key is missing or its value is not an integer.
    bool readBool(std::u16string_view section, std::u16string_view key, bool fallback) const;
    std::u16string readString(std::u16string_view section, std::u16string_view key,
                              std::u16string_view fallback) const;
    // The keys of a section in file order; a line without "=" gives an empty key.
    std::vector<std::u16string> readSection(std::u16string_view section) const;
    bool hasSection(std::u16string_view section) const;
    // Whether two section names or keys name the same thing (compared without regard to case).
    static bool sameName(std::u16string_view a, std::u16string_view b);

    // An existing key keeps its place; a new key goes to the end of its section, a new
    // section to the end of the document. Line breaks and NULs in `value` become blanks.
    void writeString(std::u16string_view section, std::u16string_view key,
                     std::u16string_view value);
    void writeBool(std::u16string_view section, std::u16string_view key, bool value);
    // Removes every section of that name.
    void eraseSection(std::u16string_view section);

    // Each section as "[name]", its lines and an empty line, every line ending in CR LF.
    std::u16string serialize() const;

private:
    struct Line {
        std::optional<std::u16string> key; // none for a line without "="
        std::u16string value;              // the whole line when it has no key
    };
    // Names are looked up by their upper-case form, which maps to the last occurrence.
    using NameIndex = std::unordered_map<std::u16string, std::size_t>;
    struct Section {
        std::u16string name;
        std::vector<Line> lines;
        NameIndex lastLineOfKey;
    };

    const Section* findSection(std::u16string_view name) const;
    Section* findSection(std::u16string_view name);
    Section& addSection(std::u16string_view name);
    static const Line* findLine(const Section& section, std::u16string_view key);
    static Line* findLine(Section& section, std::u16string_view key);
    static void addLine(Section& section, Line line);
    void addTextLine(std::u16string_view line);

    std::vector<Section> FSections;
    NameIndex FLastSectionOfName;
};
