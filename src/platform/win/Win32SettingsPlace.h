#pragma once

#include "core/settings/SettingsPlace.h"

#include <filesystem>

// The file the installer leaves beside an installed program.
inline constexpr wchar_t InstalledMarkName[] = L"Hovra.installed";

// What Windows says of the places the settings of the program in `programFolder` may live:
// whether INI beside it exists or can be made and takes a new file, the installer's mark, and
// %APPDATA%\Hovra\INI.
SettingsPlaceFacts probeSettingsPlace(const std::filesystem::path& programFolder);

// Makes the chosen folder and copies the file it takes over, unless it holds one already.
// Failures are left for the load and the save to report.
void prepareSettingsPlace(const SettingsPlace& place);
