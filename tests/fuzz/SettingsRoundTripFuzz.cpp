// Any bytes as the settings file: reading never fails hard, and saving what was read and
// reading it again gives the same settings and keeps every other section and key.
#include "core/settings/IniDocument.h"
#include "core/settings/SettingsFile.h"
#include "core/settings/TextCodec.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Aborts so that the fuzzer records the input as a crash; unlike assert, it still works in builds
// that define NDEBUG.
void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "settings round trip: %s\n", what);
        std::abort();
    }
}

// The folder is made on the first call and reused for every later input. The process id in its
// name keeps fuzzers running side by side out of each other's files.
const fs::path& scratchFile() {
    static const fs::path file = [] {
        const fs::path folder =
            fs::temp_directory_path() / ("hovra-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        // atexit takes a plain function, so the lambda cannot capture the folder and builds its
        // path again. A failed check aborts and skips this handler, which leaves the scratch file
        // in place.
        std::atexit([] {
            std::error_code error;
            fs::remove_all(fs::temp_directory_path() / ("hovra-fuzz-" + std::to_string(::getpid())),
                           error);
        });
        return folder / "Hovra.INI";
    }();
    return file;
}

void writeFile(const fs::path& file, const std::uint8_t* data, std::size_t size) {
    // Truncating matters because the file is reused: a short input must not keep the tail of a
    // longer one before it.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    check(out.good(), "cannot write the scratch file");
}

IniDocument documentIn(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return IniDocument::parse(TextCodec::decode(bytes).text);
}

// Lets IniDocument decide whether two key names are the same: it writes under the given key and
// looks for the value under each name listed here. A spelling the document treats as equal is thus
// recognised without repeating its matching rule.
bool isWrittenKey(std::u16string_view key) {
    IniDocument probe;
    probe.writeString(u"Display", key, u"probe");
    for (const std::u16string_view written :
         {u"YYYY", u"MMDD", u"Week", u"Sec", u"Zure", u"DigitalFile"}) {
        if (probe.readString(u"Display", written, u"") == u"probe")
            return true;
    }
    return false;
}

// Every section and key the save does not own reads the same before and after it.
void checkOthersKept(const IniDocument& before, const IniDocument& after) {
    std::u16string beforeText = before.serialize();
    // Both sides go through serialize and parse, so only differences in content count, not the
    // layout of the original bytes.
    IniDocument expected = IniDocument::parse(beforeText);
    // These two sections are left out of the whole-text comparison because a save may change them;
    // Display is then compared key by key below.
    expected.eraseSection(u"Display");
    expected.eraseSection(u"RmvList");
    IniDocument actual = IniDocument::parse(after.serialize());
    actual.eraseSection(u"Display");
    actual.eraseSection(u"RmvList");
    check(expected.serialize() == actual.serialize(), "another section changed");
    for (const std::u16string& key : before.readSection(u"Display")) {
        if (key.empty() || isWrittenKey(key))
            continue;
        // The defaults differ on purpose: a lost key whose value was empty reads as the marker on
        // one side and as empty text on the other, so it is still noticed.
        check(after.readString(u"Display", key, u"\uFFFF<missing>") ==
                  before.readString(u"Display", key, u""),
              "a Display key was lost");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& file = scratchFile();
    writeFile(file, data, size);
    const LoadedSettings loaded = SettingsFile::read(file);
    check(loaded.error.empty(), "a small regular file reads without an error");
    // Must be read before the save, which overwrites the same file.
    const IniDocument before = documentIn(file);

    // Writing the serialized document and parsing it again changes nothing.
    const std::u16string text = before.serialize();
    check(IniDocument::parse(text).serialize() == text, "serialize and parse disagree");

    // Saves over the fuzzed file rather than a new one, so foreign sections and keys are there to
    // be kept. An empty result means success.
    check(SettingsFile::save(file, loaded.settings, loaded.digitalFile).empty(), "save failed");
    const LoadedSettings reread = SettingsFile::read(file);
    check(reread.error.empty(), "the saved file reads with an error");
    check(reread.settings == loaded.settings, "the saved settings read back differently");
    check(reread.digitalFile == loaded.digitalFile, "the picture file name changed");
    checkOthersKept(before, documentIn(file));
    return 0;
}
