#pragma once
#include <gtest/gtest.h>

#include <cstdlib>

// GL tests skip on a terminal with no display; under a display (the test script runs them in
// a virtual one) a missing GL context is a failure, so they cannot pass by not running.
#define GL_OR_SKIP(missing, why)                                        \
    if (missing) {                                                      \
        if (const char* d = std::getenv("DISPLAY"); d && *d) FAIL() << why; \
        GTEST_SKIP() << why;                                            \
    }
