#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// CI sets CI (any value but empty and "false").
inline bool inContinuousIntegration() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && *ci != '\0' && std::string(ci) != "false";
}

// A prerequisite this machine lacks: a developer's run skips the test and says why; in CI, where
// scripts/install-deps installs everything and the run is root, the same reason fails it, so a
// suite never passes there without having run.
#define HOVRA_SKIP_OUTSIDE_CI(reason)                                                              \
    do {                                                                                           \
        const std::string hovraSkipReason = (reason);                                              \
        if (inContinuousIntegration()) {                                                           \
            GTEST_FAIL() << "missing in CI: " << hovraSkipReason;                                  \
        }                                                                                          \
        GTEST_SKIP() << hovraSkipReason;                                                           \
    } while (false)
