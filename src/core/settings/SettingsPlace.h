#pragma once

#include <filesystem>
#include <string>

// What the platform found out about the places the settings may live, before any is chosen.
struct SettingsPlaceFacts {
    // INI beside the program.
    std::filesystem::path besideFolder;
    // It exists (or could be made) and a file can be written in it.
    bool besideWritable = false;
    // Hovra.INI in it exists, so that a first move to the user's folder can take it along.
    bool besideHasFile = false;
    // The installer left its mark beside the program: the copy is installed, and its settings
    // belong to the user from the start.
    bool installed = false;
    // The user's own settings folder (Windows: %APPDATA%\Hovra\INI); empty when the system
    // names none.
    std::filesystem::path userFolder;
    bool userFolderExists = false;
};

// Where the settings are read and saved, and what to do before.
struct SettingsPlace {
    std::filesystem::path folder;
    // A file to copy into `folder` when it holds none yet (the settings a read-only folder
    // beside the program held); empty for none.
    std::filesystem::path copyFrom;
    // Said once to the user: the settings live in the user's folder because the program's
    // folder cannot be written. Empty when there is nothing to say.
    std::u16string notice;
};

// The settings stay beside the program wherever that folder can be written (a portable copy).
// An installed copy, and one whose folder cannot be written (Program Files, a read-only share),
// use the user's folder; the latter says so the first time, when that folder does not exist
// yet. Without a user's folder the settings stay beside the program, whose save then reports
// why it failed.
SettingsPlace chooseSettingsPlace(const SettingsPlaceFacts& facts);
