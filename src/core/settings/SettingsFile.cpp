#include "core/settings/SettingsFile.h"

#include "core/settings/FldTools.h"
#include "core/settings/IniDocument.h"
#include "core/settings/StandardFileSystemOps.h"
#include "core/settings/TextCodec.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::u16string_view DisplaySection = u"Display";
constexpr std::u16string_view RmvListSection = u"RmvList";
constexpr std::u16string_view ZonesSection = u"Zones";
constexpr int FolderKind = 0;

// What a read of the settings file found; `reason` is empty when all of it was read.
struct FileContent {
    bool exists = false;
    std::string bytes;
    std::u16string reason;
};

std::u16string reasonText(int errorNumber) {
    if (errorNumber == 0)
        return u"input/output error";
    return TextCodec::fromUtf8(std::generic_category().message(errorNumber));
}

std::u16string reasonText(const std::error_code& error) {
    return TextCodec::fromUtf8(error.message());
}

std::u16string failureText(std::u16string_view action, const fs::path& file,
                           std::u16string_view reason) {
    return std::u16string(action) + u" the settings file \"" + TextCodec::fromPath(file) + u"\": " +
           std::u16string(reason);
}

// Reads up to MaxFileBytes; a longer file is cut there and reported.
void readRegularFile(const fs::path& file, FileContent& content) {
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        content.reason = reasonText(errno);
        return;
    }
    std::array<char, 64 * 1024> chunk{};
    while (content.bytes.size() <= SettingsFile::MaxFileBytes) {
        errno = 0;
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        content.bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        if (in.bad()) {
            content.reason = reasonText(errno);
            return;
        }
        if (!in)
            break;
    }
    if (content.bytes.size() <= SettingsFile::MaxFileBytes)
        return;
    content.bytes.resize(SettingsFile::MaxFileBytes);
    content.reason = u"it is larger than 16 MiB; only its beginning was read";
}

// Opens nothing but a regular file, so that a FIFO or a device cannot block the program.
FileContent readFile(const fs::path& file) {
    FileContent content;
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (status.type() == fs::file_type::not_found)
        return content;
    content.exists = true;
    if (error)
        content.reason = reasonText(error);
    else if (fs::is_directory(status))
        content.reason = u"it is a folder";
    else if (!fs::is_regular_file(status))
        content.reason = u"it is not a regular file";
    else
        readRegularFile(file, content);
    return content;
}

// Each label once, where it first stands, with the zone of its last line (a key read twice
// gives its last value); lines without "=" name no zone and are left out.
std::vector<ClockZone> zonesFrom(const IniDocument& ini) {
    std::vector<ClockZone> zones;
    for (const std::u16string& label : ini.readSection(ZonesSection)) {
        const bool seen = std::any_of(zones.begin(), zones.end(), [&label](const ClockZone& z) {
            return IniDocument::sameName(z.label, label);
        });
        if (!label.empty() && !seen)
            zones.push_back(ClockZone{label, ini.readString(ZonesSection, label, u"")});
    }
    return zones;
}

ClockSettings settingsFrom(const IniDocument& ini) {
    const ClockSettings defaults;
    ClockSettings settings;
    settings.YYYYDisp = ini.readBool(DisplaySection, u"YYYY", defaults.YYYYDisp);
    settings.MMDDDisp = ini.readBool(DisplaySection, u"MMDD", defaults.MMDDDisp);
    settings.WeekDisp = ini.readBool(DisplaySection, u"Week", defaults.WeekDisp);
    settings.SecDisp = ini.readBool(DisplaySection, u"Sec", defaults.SecDisp);
    settings.ZureText = ini.readString(DisplaySection, u"Zure", defaults.ZureText);
    for (const std::u16string& key : ini.readSection(RmvListSection))
        settings.RmvList.push_back(ini.readString(RmvListSection, key, u""));
    settings.Zones = zonesFrom(ini);
    return settings;
}

// "RMV" and n, zero-padded to at least four digits.
std::u16string rmvKey(std::size_t n) {
    std::u16string digits = TextCodec::fromUtf8(std::to_string(n));
    if (digits.size() < 4)
        digits.insert(0, 4 - digits.size(), u'0');
    return u"RMV" + digits;
}

void writeSettings(IniDocument& ini, const ClockSettings& settings,
                   std::u16string_view digitalFile) {
    ini.writeBool(DisplaySection, u"YYYY", settings.YYYYDisp);
    ini.writeBool(DisplaySection, u"MMDD", settings.MMDDDisp);
    ini.writeBool(DisplaySection, u"Week", settings.WeekDisp);
    ini.writeBool(DisplaySection, u"Sec", settings.SecDisp);
    ini.writeString(DisplaySection, u"Zure", settings.ZureText);
    ini.writeString(DisplaySection, u"DigitalFile", digitalFile);
    ini.eraseSection(RmvListSection);
    for (std::size_t n = 1; n <= settings.RmvList.size(); ++n)
        ini.writeString(RmvListSection, rmvKey(n), settings.RmvList[n - 1]);
}

// The text in the encoding it was read in; a Shift-JIS file that cannot hold a character
// of it becomes UTF-8 with a byte-order mark rather than lose that character. So does a
// Shift-JIS text whose bytes would read back as UTF-8 (its only non-UTF-8 bytes were on
// lines the save drops), which would turn its other characters into different ones.
std::string encodeForFile(std::u16string_view text, TextEncoding encoding) {
    EncodedText encoded = TextCodec::encode(text, encoding);
    if (encoding == TextEncoding::ShiftJis &&
        (!encoded.lossless || TextCodec::decode(encoded.bytes).text != text))
        encoded = TextCodec::encode(text, TextEncoding::Utf8Bom);
    return encoded.bytes;
}

// Tries this many random names beside the target before giving up.
constexpr int NameAttempts = 100;

fs::path folderOf(const fs::path& file) {
    const fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// Creates a new file beside `target` under a name no entry has, never opening an existing one.
std::error_code createBeside(const fs::path& target, FileSystemOps& ops, fs::path& temporary,
                             FileSystemOps::Handle& handle) {
    std::random_device seed;
    std::mt19937 random(seed());
    std::error_code error;
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        temporary = target;
        temporary += ".tmp" + std::to_string(random() % 1000000000);
        error = ops.createExclusive(temporary, handle);
        if (error != std::errc::file_exists)
            break;
    }
    return error;
}

// Writes the new file whole, with the old file's permissions, forces it to the disk and closes
// it, in that order; closes it also when a step before failed.
std::error_code fillNewFile(FileSystemOps& ops, FileSystemOps::Handle handle,
                            const fs::path& temporary, const std::string& bytes,
                            std::optional<fs::perms> permissions) {
    std::error_code error = ops.write(handle, bytes);
    if (!error && permissions)
        fs::permissions(temporary, *permissions, fs::perm_options::replace, error);
    if (!error)
        error = ops.flushToDisk(handle);
    const std::error_code closed = ops.close(handle);
    return error ? error : closed;
}

// Writes `bytes` to a new file beside `target`, forces it to the disk, renames it over
// `target` (which keeps its permissions) and forces the folder's entry to the disk. Returns
// the reason of a failure; up to the rename `target` is then unchanged.
std::u16string replaceFile(const fs::path& target, const std::string& bytes, bool targetExists,
                           FileSystemOps& ops) {
    std::error_code error;
    std::optional<fs::perms> permissions;
    if (targetExists)
        permissions = fs::status(target, error).permissions();
    if (error)
        return failureText(u"Cannot save", target, reasonText(error));
    fs::path temporary;
    FileSystemOps::Handle handle{};
    error = createBeside(target, ops, temporary, handle);
    if (error)
        return failureText(u"Cannot save", target, reasonText(error));
    error = fillNewFile(ops, handle, temporary, bytes, permissions);
    if (!error)
        error = ops.rename(temporary, target);
    if (error) {
        std::error_code ignored;
        // A copy made read-only (Windows) could not be removed otherwise.
        fs::permissions(temporary, fs::perms::owner_write, fs::perm_options::add, ignored);
        fs::remove(temporary, ignored);
        return failureText(u"Cannot save", target, reasonText(error));
    }
    error = ops.flushFolder(folderOf(target));
    if (error)
        return failureText(u"Saved", target,
                           u"the new settings replaced the old ones, but the folder could not "
                           u"be forced to the disk, so a power cut may still undo the save: " +
                               reasonText(error));
    return {};
}

FileSystemOps* installedOps = nullptr;

// A link is followed, so that the file it names is replaced and the link stays.
fs::path resolveLink(const fs::path& file) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(file, error)))
        return file;
    const fs::path target = fs::canonical(file, error);
    return error ? file : target;
}

// The user's configuration folder and the installed-program rule are those of the XDG
// desktops; a Windows program keeps its settings beside itself wherever it is, as the format
// says.
constexpr bool HasUserConfigFolders = fs::path::preferred_separator == '/';

fs::path configHome() {
    const char* configured = std::getenv("XDG_CONFIG_HOME");
    if (configured && fs::path(configured).is_absolute())
        return configured;
    const char* home = std::getenv("HOME");
    if (home && *home)
        return fs::path(home) / ".config";
    return {};
}

bool ensureFolder(const fs::path& folder) {
    std::error_code error;
    if (fs::is_directory(folder, error))
        return true;
    fs::create_directories(folder, error);
    return fs::is_directory(folder, error);
}

} // namespace

namespace SettingsFile {

bool isInstalledProgramFolder(const fs::path& programFolder) {
    const fs::path name = programFolder.has_filename() ? programFolder.filename()
                                                       : programFolder.parent_path().filename();
    return name == "bin";
}

fs::path settingsFolder(const fs::path& programFolder) {
    // Joined as paths, so the program folder's own bytes are kept whatever their encoding.
    const fs::path beside = programFolder / TextCodec::toPath(FolderName);
    if (PathExists(beside, FolderKind))
        return beside;
    // An installed program never makes INI/ in a shared bin folder, even where it could.
    std::error_code error;
    const bool installed = HasUserConfigFolders && isInstalledProgramFolder(programFolder);
    if (!installed && fs::create_directory(beside, error))
        return beside;
    if (!HasUserConfigFolders)
        return beside;
    const fs::path home = configHome();
    if (home.empty())
        return beside;
    const fs::path fallback = home / "hovra" / TextCodec::toPath(FolderName);
    return ensureFolder(fallback) ? fallback : beside;
}

fs::path settingsFilePath(const fs::path& programFolder) {
    return settingsFolder(programFolder) / TextCodec::toPath(FileName);
}

LoadedSettings load(const fs::path& programFolder) {
    return read(settingsFilePath(programFolder));
}

LoadedSettings read(const fs::path& file) {
    const FileContent content = readFile(file);
    const IniDocument ini = IniDocument::parse(TextCodec::decode(content.bytes).text);
    LoadedSettings loaded;
    loaded.settings = settingsFrom(ini);
    loaded.digitalFile = ini.readString(DisplaySection, u"DigitalFile", u"");
    if (!content.reason.empty())
        loaded.error = failureText(u"Cannot read", file, content.reason);
    return loaded;
}

void installFileSystemOps(FileSystemOps* ops) {
    installedOps = ops;
}

FileSystemOps& fileSystemOps() {
    static StandardFileSystemOps standard;
    return installedOps != nullptr ? *installedOps : standard;
}

std::u16string save(const fs::path& file, const ClockSettings& settings,
                    std::u16string_view digitalFile) {
    return save(file, settings, digitalFile, fileSystemOps());
}

std::u16string save(const fs::path& file, const ClockSettings& settings,
                    std::u16string_view digitalFile, FileSystemOps& ops) {
    const fs::path target = resolveLink(file);
    const FileContent existing = readFile(target);
    if (!existing.reason.empty())
        return failureText(u"Cannot save", target, existing.reason);
    const DecodedText decoded = existing.exists ? TextCodec::decode(existing.bytes)
                                                : DecodedText{{}, TextCodec::newFileEncoding()};
    IniDocument ini = IniDocument::parse(decoded.text);
    writeSettings(ini, settings, digitalFile);
    return replaceFile(target, encodeForFile(ini.serialize(), decoded.encoding), existing.exists,
                       ops);
}

} // namespace SettingsFile
