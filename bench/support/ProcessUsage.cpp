/*
 * Measures what running processes consume, out of the text the Linux kernel publishes under /proc.
 * The counters there run from the start of a process, so one reading says little: the functions
 * for figures at rest let the process settle, read, sleep for the measured span, read again and
 * return the difference. They block the calling thread for the span plus two seconds.
 */
#include "ProcessUsage.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    // The command name stands in parentheses and may itself hold spaces or brackets, so splitting
    // starts after the last ')'. Skipping ") " makes the first word read field 3, which is why the
    // loop counts from 3.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) {
            utime = std::stoll(field);
        } else if (i == 15) {
            stime = std::stoll(field);
        }
    }
    // Both times are in clock ticks: at 100 ticks a second, 230 user and 20 system ticks give 2.5
    // s.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long long wakeUps(pid_t pid) {
    long long total = 0;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::ifstream in(task.path() / "status");
        std::string line;
        while (std::getline(in, line)) {
            // Matching at position 0 keeps the two names apart, since "nonvoluntary" contains
            // "voluntary".
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
                total += std::stoll(line.substr(line.find(':') + 1));
            }
        }
    }
    return total;
}

UsageAtRest usageAtRest(pid_t clock, pid_t compositor, int seconds) {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double clockCpu0 = cpuSeconds(clock);
    const long long clockWake0 = wakeUps(clock);
    const double compositorCpu0 = cpuSeconds(compositor);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    return UsageAtRest{cpuSeconds(clock) - clockCpu0, wakeUps(clock) - clockWake0,
                       cpuSeconds(compositor) - compositorCpu0};
}

double cpuAtRest(pid_t pid, int seconds) {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double cpu0 = cpuSeconds(pid);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    return cpuSeconds(pid) - cpu0;
}

void printClockAtRest(const UsageAtRest& usage, int seconds) {
    std::printf("== at rest, %d s each\n", seconds);
    std::printf("hovra          %6.3f s CPU (%.2f %%), %.2f wake-ups a second\n", usage.clockCpu,
                100.0 * usage.clockCpu / seconds,
                static_cast<double>(usage.clockWakeUps) / seconds);
}
