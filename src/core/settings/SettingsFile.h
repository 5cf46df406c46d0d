#pragma once

#include "core/settings/ClockSettings.h"
#include "core/settings/FileSystemOps.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// What loading the settings file gives: the settings, the picture file named for the glyph
// strip, and why the file could not be read (empty when it was read or does not exist).
struct LoadedSettings {
    ClockSettings settings;
    std::u16string digitalFile;
    std::u16string error;
};

// The clock's settings file, INI/Hovra.INI beside the program.
namespace SettingsFile {
inline constexpr std::u16string_view FolderName = u"INI";
inline constexpr std::u16string_view FileName = u"Hovra.INI";
// Larger files are read only this far and reported as an error.
inline constexpr std::size_t MaxFileBytes = 16 * 1024 * 1024;

// True for a folder named bin (/usr/bin, /usr/local/bin, ~/.local/bin): the program there
// is installed, shared by every user of the system or of the account.
bool isInstalledProgramFolder(const std::filesystem::path& programFolder);

// INI beside the program when it is there, else created there unless the program is
// installed. When it can be neither found nor created, or the program is installed:
// $XDG_CONFIG_HOME/hovra/INI (default ~/.config/hovra/INI), created when missing. On Windows
// always INI beside the program, which is never taken for installed: the Windows program
// chooses with chooseSettingsPlace (SettingsPlace.h) instead.
std::filesystem::path settingsFolder(const std::filesystem::path& programFolder);

// Hovra.INI in settingsFolder(programFolder).
std::filesystem::path settingsFilePath(const std::filesystem::path& programFolder);

// The settings of the program in `programFolder`; a missing file gives the defaults and is
// not created.
LoadedSettings load(const std::filesystem::path& programFolder);

// The settings in `file`: defaults where a key is missing or unreadable, every default and
// an error text when the file exists but cannot be read.
LoadedSettings read(const std::filesystem::path& file);

// The file operations that save uses when none are given. The program installs its
// platform's durable ones at start; until then (and in tests of the window-free code) the
// standard library's, which are atomic but force nothing to the disk. Null uninstalls.
void installFileSystemOps(FileSystemOps* ops);
FileSystemOps& fileSystemOps();

// Writes `settings` and `digitalFile` into `file`, keeping the file's other sections and
// keys and its encoding. The new text goes to a new file made beside it, is forced to the
// disk, and then replaces the old file, with its permissions; the folder is forced to the
// disk last. Returns an empty text when saved, else the path and the reason; the old file
// is then unchanged, except when only the last step failed, which the text says.
std::u16string save(const std::filesystem::path& file, const ClockSettings& settings,
                    std::u16string_view digitalFile);
std::u16string save(const std::filesystem::path& file, const ClockSettings& settings,
                    std::u16string_view digitalFile, FileSystemOps& ops);
} // namespace SettingsFile
