#pragma once

#include <sys/types.h>

// What a process has used so far, read from /proc: for a benchmark's figures at rest.

// User and system time of a process, all threads, in seconds.
double cpuSeconds(pid_t pid);

// Context switches of all of a process's threads: each wake-up is one.
long long wakeUps(pid_t pid);
