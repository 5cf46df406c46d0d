#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

// A program started by a test, ended (SIGTERM, then SIGKILL) when the object goes.
class ChildProcess {
public:
    struct Spec {
        std::vector<std::string> argv;       // argv[0] is looked up in PATH when it has no '/'
        std::vector<std::string> setEnv;     // "NAME=value", over the test's own environment
        std::vector<std::string> unsetEnv;   // names removed from the environment
        std::filesystem::path workingFolder; // empty: the test's own
        std::filesystem::path outputFile;    // stdout and stderr; empty: /dev/null
        int inheritFd = -1;                  // a descriptor left open in the child
    };

    explicit ChildProcess(Spec spec); // throws std::runtime_error when it cannot start
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // The exit status once the process has ended within `timeout` (128 + n after signal n);
    // nothing while it still runs.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    // SIGTERM, then SIGKILL after `grace`; returns the exit status.
    int terminate(std::chrono::milliseconds grace = std::chrono::seconds(3));
    // What the process wrote to stdout and stderr so far (with an output file).
    std::string output() const;

private:
    bool reap(bool block);

    pid_t pid_ = -1;
    std::optional<int> status_;
    std::filesystem::path outputFile_;
};
