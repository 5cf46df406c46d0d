#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Reading the few values the clock needs from window managers' configuration and theme files:
// key-value lines, INI sections, XML elements and attributes, and the width of a picture.
// Nothing here understands a whole format; whatever it cannot read reads as nothing.
namespace ConfigText {

// The content of a regular file of at most 1 MiB; nothing for a folder, a device, a FIFO,
// a missing or unreadable file, or a bigger one.
std::optional<std::string> readFile(const std::filesystem::path& file);

// The value of `key` in lines of "key<separator>value" (themerc, X resources, IceWM
// preferences): the last such line wins, blanks around the value and quotes around it are
// dropped; lines starting with '#' or '!' are comments. An unquoted value ends at a '#' that
// follows a blank.
std::optional<std::string> value(std::string_view text, std::string_view key, char separator);

// The value of `key` in `[section]` of an INI file (KDE's kwinrc); KDE's "key[$e]" markers are
// accepted.
std::optional<std::string> iniValue(std::string_view text, std::string_view section,
                                    std::string_view key);

// The text of the first <element> inside the first <parent> element (openbox's rc.xml),
// blanks around it dropped, comments left out and the five XML entities decoded.
std::optional<std::string> xmlText(std::string_view text, std::string_view parent,
                                   std::string_view element);

// The value attribute of the first <property name="`name`" ...> of an xfconf channel file.
std::optional<std::string> xfconfValue(std::string_view text, std::string_view name);

// A whole decimal number, optionally signed, blanks around it allowed.
std::optional<std::int32_t> toInt(std::string_view text);

// The width of an XPM (its values line) or PNG (its header) picture.
std::optional<std::int32_t> pictureWidth(std::string_view bytes);

} // namespace ConfigText
