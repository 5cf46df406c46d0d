/*
 * Copies a program into a new temporary folder, lets tests write and read files beside it, and
 * starts it from there as a ChildProcess. The folder also receives one output file for each start.
 * It is deleted with the object, so the object has to outlive the processes it starts and any
 * reading of their output.
 */
#include "ProgramCopy.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

ProgramCopy::ProgramCopy(const fs::path& program) {
    // An unset or relative TMPDIR gives way to /tmp, which keeps folder_ absolute whatever working
    // folder the child gets.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/hovra-program-XXXXXX";
    // mkdtemp replaces the X letters in place, so pattern holds the real folder name only after
    // this call.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
    }
    folder_ = pattern;
    program_ = folder_ / program.filename();
    fs::copy_file(program, program_);
}

ProgramCopy::~ProgramCopy() {
    // With an error_code remove_all reports a failure there instead of throwing filesystem_error
    // out of the destructor.
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

void ProgramCopy::writeFile(const fs::path& relative, std::string_view bytes) const {
    const fs::path file = folder_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

// A file that cannot be opened reads as an empty string, whereas writeFile throws.
std::string ProgramCopy::readFile(const fs::path& relative) const {
    std::ifstream in(folder_ / relative, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::unique_ptr<ChildProcess> ProgramCopy::start(const VirtualDesktop& desktop,
                                                 std::vector<std::string> arguments,
                                                 std::vector<std::string> setEnv,
                                                 const std::filesystem::path& workingFolder) {
    ChildProcess::Spec spec;
    spec.argv.push_back(program_.string());
    spec.argv.insert(spec.argv.end(), arguments.begin(), arguments.end());
    spec.setEnv = desktop.programEnvironment();
    // Entries set here reach the child even if unsetEnv names them, because unsetEnv drops
    // inherited ones only.
    spec.setEnv.insert(spec.setEnv.end(), setEnv.begin(), setEnv.end());
    // Never the runner's own session: its bus (where a clock may hold the name) or its Wayland.
    spec.unsetEnv = {"WAYLAND_DISPLAY", "XAUTHORITY", "SESSION_MANAGER",
                     "DBUS_SESSION_BUS_ADDRESS"};
    spec.workingFolder = workingFolder.empty() ? folder_ : workingFolder;
    // The counter goes up before use, so the first start writes output-1.txt. ChildProcess appends
    // to its file, and a new name keeps the runs apart.
    spec.outputFile = folder_ / ("output-" + std::to_string(++starts_) + ".txt");
    return std::make_unique<ChildProcess>(spec);
}
