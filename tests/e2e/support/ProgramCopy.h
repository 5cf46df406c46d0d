#pragma once

#include "ChildProcess.h"
#include "VirtualDesktop.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A program file copied into a fresh temporary folder, so that what it keeps beside itself
// (the INI/ folder) is private to one test. The folder goes with the object.
class ProgramCopy {
public:
    explicit ProgramCopy(const std::filesystem::path& program);
    ~ProgramCopy();
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    const std::filesystem::path& program() const { return program_; }

    // Writes `bytes` as they are to folder()/relative, making the folders on the way.
    void writeFile(const std::filesystem::path& relative, std::string_view bytes) const;
    std::string readFile(const std::filesystem::path& relative) const;

    // Starts the copy on `desktop` (its display, a private runtime and config folder) in
    // `workingFolder` (empty: folder()), with its output kept in folder()/output-<n>.txt.
    std::unique_ptr<ChildProcess> start(const VirtualDesktop& desktop,
                                        std::vector<std::string> arguments = {},
                                        std::vector<std::string> setEnv = {},
                                        const std::filesystem::path& workingFolder = {});

private:
    std::filesystem::path folder_;
    std::filesystem::path program_;
    int starts_ = 0;
};
