#pragma once

#include <gtest/gtest.h>

// True when the environment variable CI is set (to anything but "", "0" or
// "false"): there every server and tool the tests need is installed.
bool runningInCi();

// Leaves a test that cannot meet what it needs here (a display server, a tool):
// skipped on a developer's machine, failed in CI, where a skip would hide that
// the test never ran. `message` may be a `<<` chain.
#define KALENDRA_SKIP_UNLESS_CI(message) \
    do {                                 \
        if (runningInCi())               \
            FAIL() << message;           \
        else                             \
            GTEST_SKIP() << message;     \
    } while (false)
