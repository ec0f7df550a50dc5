#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/shell/RenderSurface.h"

// GL tests skip on a terminal with no display; under a display (the test script runs them in
// a virtual one) a missing GL context is a failure, so they cannot pass by not running.
#define GL_OR_SKIP(missing, why)                                        \
    if (missing) {                                                      \
        if (const char* d = std::getenv("DISPLAY"); d && *d) FAIL() << why; \
        GTEST_SKIP() << why;                                            \
    }

// Keeps one offscreen surface open for the rest of the test process: the graphics driver then
// stays loaded between the surfaces a test opens, instead of being unloaded with its own
// bookkeeping, which the leak checker would report as leaks it can no longer name.
inline void HoldGraphicsForTheRun() {
    static RenderSurface* held = [] {
        std::string error;
        return RenderSurface::Open(1, 1, error).release();
    }();
    (void)held;
}
