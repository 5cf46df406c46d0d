#include "platform/win/Win32SettingsPlace.h"

#include "core/settings/SettingsFile.h"
#include "core/settings/TextCodec.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <string>

namespace fs = std::filesystem;

namespace {

bool isFolder(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool isFile(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// A new file can be made in `folder`: one is made and deleted again. The folder's read-only
// attribute says nothing on Windows, and the access rules are the file system's to apply.
bool takesNewFile(const fs::path& folder) {
    const fs::path probe =
        folder / (L"hovra-write-check-" + std::to_wstring(GetCurrentProcessId()) + L".tmp");
    const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

// INI beside the program, made when it is missing, as loading the settings would.
bool writableFolder(const fs::path& folder) {
    if (!isFolder(folder) && !CreateDirectoryW(folder.c_str(), nullptr))
        return false;
    return takesNewFile(folder);
}

fs::path roamingAppData() {
    PWSTR path = nullptr;
    fs::path found;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &path)))
        found = path;
    CoTaskMemFree(path);
    return found;
}

} // namespace

SettingsPlaceFacts probeSettingsPlace(const fs::path& programFolder) {
    SettingsPlaceFacts facts;
    facts.besideFolder = programFolder / TextCodec::toPath(SettingsFile::FolderName);
    facts.installed = isFile(programFolder / InstalledMarkName);
    // An installed copy never makes INI beside itself.
    facts.besideWritable = !facts.installed && writableFolder(facts.besideFolder);
    facts.besideHasFile = isFile(facts.besideFolder / TextCodec::toPath(SettingsFile::FileName));
    const fs::path appData = roamingAppData();
    if (!appData.empty()) {
        facts.userFolder = appData / L"Hovra" / TextCodec::toPath(SettingsFile::FolderName);
        facts.userFolderExists = isFolder(facts.userFolder);
    }
    return facts;
}

void prepareSettingsPlace(const SettingsPlace& place) {
    std::error_code error;
    fs::create_directories(place.folder, error);
    if (place.copyFrom.empty())
        return;
    const fs::path file = place.folder / TextCodec::toPath(SettingsFile::FileName);
    CopyFileW(place.copyFrom.c_str(), file.c_str(), TRUE);
}
