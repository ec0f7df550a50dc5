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

std::string Cut(std::string_view message, size_t max) {
    if (message.size() <= max) return std::string(message);
    size_t keep = max;
    while (keep > 0 && (static_cast<unsigned char>(message[keep]) & 0xC0) == 0x80) --keep;  // whole characters
    return std::string(message.substr(0, keep)) + "... (" + std::to_string(message.size()) + " characters)";
}

void Write(Level level, std::string_view message) {
    const std::string line = Cut(message);
    if (g_capture) {
        g_capture->lines_.push_back({level, line});
        return;
    }
    if (level == Level::Info && !g_verbose) return;
    const char* prefix = level == Level::Error ? "error: " : level == Level::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
}
}  // namespace logging
