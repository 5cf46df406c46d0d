#pragma once

#include <sys/types.h>

// What a process has used so far, read from /proc: for a benchmark's figures at rest.

// User and system time of a process, all threads, in seconds.
double cpuSeconds(pid_t pid);

// Context switches of all of a process's threads: each wake-up is one.
long long wakeUps(pid_t pid);

// What the clock and the compositor that shows it used over `seconds` at rest, after two seconds
// to settle: the clock's CPU time and wake-ups, the compositor's CPU time.
struct UsageAtRest {
    double clockCpu = 0;
    long long clockWakeUps = 0;
    double compositorCpu = 0;
};
UsageAtRest usageAtRest(pid_t clock, pid_t compositor, int seconds);

// The CPU time of `pid` over `seconds` at rest, after two seconds to settle.
double cpuAtRest(pid_t pid, int seconds);

// The clock's line of a benchmark's figures at rest.
void printClockAtRest(const UsageAtRest& usage, int seconds);
