/*
 * Starts one program in a forked child with a chosen environment, folder and output file, and
 * collects its exit status. The constructor builds the argument and environment arrays before the
 * fork; the child then sets up its descriptors and executes the program. Running, waiting and
 * terminating all go through reap, which stores the status in status_ once, and after that the pid
 * is neither waited for nor signalled again. The destructor ends a child whose status has not been
 * collected.
 */
#include "ChildProcess.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// A name with a slash is returned unchecked, so a wrong path shows only as exit status 127 from
// the child, and a relative one is resolved after the child's chdir. Otherwise the first folder in
// PATH order with an executable entry of that name wins.
std::filesystem::path findInPath(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return name;
    }
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    throw std::runtime_error("program not found in PATH: " + name);
}

std::string nameOf(const std::string& assignment) {
    return assignment.substr(0, assignment.find('='));
}

// Copies the inherited entries named in neither list, then appends setEnv. With HOME=/a inherited
// and HOME=/b in setEnv, the child gets only HOME=/b.
std::vector<std::string> environmentFor(const ChildProcess::Spec& spec) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = nameOf(entry);
        bool replaced = false;
        for (const std::string& s : spec.setEnv) {
            replaced = replaced || nameOf(s) == name;
        }
        for (const std::string& u : spec.unsetEnv) {
            replaced = replaced || u == name;
        }
        if (!replaced) {
            env.push_back(entry);
        }
    }
    env.insert(env.end(), spec.setEnv.begin(), spec.setEnv.end());
    return env;
}

// The pointers refer to the strings' own buffers, so the vector must outlive them and stay
// unchanged. The closing null marks the end of the array for execve.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

ChildProcess::ChildProcess(Spec spec) : outputFile_(spec.outputFile) {
    if (spec.argv.empty()) {
        throw std::runtime_error("ChildProcess: no program given");
    }
    // Everything the child needs is prepared here: after fork only system calls run.
    const std::string program = findInPath(spec.argv.front()).string();
    std::vector<std::string> env = environmentFor(spec);
    std::vector<char*> envp = pointersTo(env);
    std::vector<char*> argv = pointersTo(spec.argv);
    const std::string output = spec.outputFile.empty() ? "/dev/null" : spec.outputFile.string();
    const std::string folder = spec.workingFolder.string();

    // Taken before the fork for the child's getppid check: if the parent dies before prctl takes
    // effect, no death signal follows, and the changed parent id makes the child exit instead.
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0) {
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
    if (pid_ == 0) {
        // A test that dies for any reason takes its X server and programs with it.
        if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent) {
            ::_exit(126);
        }
        // O_CLOEXEC closes the original descriptors at execve, while the copies that dup2 makes on
        // 0, 1 and 2 stay open for the program.
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (out < 0 || in < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0) {
            ::_exit(126);
        }
        // Clearing the flags removes FD_CLOEXEC, so this descriptor survives execve under the same
        // number.
        if (spec.inheritFd >= 0) {
            ::fcntl(spec.inheritFd, F_SETFD, 0);
        }
        if (!folder.empty() && ::chdir(folder.c_str()) != 0) {
            ::_exit(126);
        }
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
}

ChildProcess::~ChildProcess() {
    if (!status_) {
        terminate();
    }
}

// waitpid hands out a child's status once, so the first success is stored and later calls answer
// from it. With WNOHANG a child still running gives 0, which is not pid_, hence false.
bool ChildProcess::reap(bool block) {
    if (status_) {
        return true;
    }
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    if (done != pid_) {
        return false;
    }
    // An exit with 3 is stored as 3, and death by signal 9 as 137.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

bool ChildProcess::running() {
    return !reap(false);
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    // The process is asked before the clock, so even a zero timeout reports one that has already
    // ended.
    while (!reap(false)) {
        if (std::chrono::steady_clock::now() >= end) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
}

int ChildProcess::terminate(std::chrono::milliseconds grace) {
    if (!reap(false)) {
        ::kill(pid_, SIGTERM);
        if (!waitForExit(grace)) {
            ::kill(pid_, SIGKILL);
            reap(true);
        }
    }
    return *status_;
}

// Without an output file the path is empty, the stream does not open and the result is an empty
// string.
std::string ChildProcess::output() const {
    std::ifstream in(outputFile_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
