/*
 * Sends each line either to the newest living capture or to stderr. Captures form a stack through
 * `previous_`, so they must be destroyed in reverse order of creation.
 */
#include "platform/base/Log.h"

#include <cstdio>

namespace logging {
namespace {
Capture* g_capture = nullptr;
bool g_verbose = true;
}  // namespace

Capture::Capture() : previous_(g_capture) { g_capture = this; }
Capture::~Capture() { g_capture = previous_; }

bool Capture::Contains(std::string_view text) const {
    for (const Line& l : lines_)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

void SetVerbose(bool verbose) { g_verbose = verbose; }

void Write(Level level, std::string_view message) {
    // Comes before the verbosity test, so a capture holds plain lines even when verbose is off.
    if (g_capture) {
        g_capture->lines_.push_back({level, std::string(message)});
        return;
    }
    if (level == Level::Info && !g_verbose) return;
    const char* prefix = level == Level::Error ? "error: " : level == Level::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
}
}  // namespace logging
