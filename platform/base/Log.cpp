#include "platform/base/Log.h"

#include <mutex>
#include <unordered_map>

namespace logging {
namespace {
Capture* g_capture = nullptr;
bool g_verbose = true;
std::FILE* g_out = nullptr;

// Lines written so far and how often each came; beyond kMaxDistinct new lines are written
// without being counted, so a log of ever-changing lines does not grow without bound.
constexpr size_t kMaxDistinct = 4096;
std::mutex g_mutex;
std::unordered_map<std::string, long> g_counts;
std::vector<const std::string*> g_order;  // keys of g_counts in the order they first came

std::FILE* Out() { return g_out ? g_out : stderr; }
}  // namespace

Capture::Capture() : previous_(g_capture) { g_capture = this; }
Capture::~Capture() { g_capture = previous_; }

bool Capture::Contains(std::string_view text) const {
    for (const Line& l : lines_)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

void SetVerbose(bool verbose) { g_verbose = verbose; }
void SetOutput(std::FILE* out) { g_out = out; }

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
    const std::string shown = prefix + line;
    std::lock_guard lock(g_mutex);
    if (auto it = g_counts.find(shown); it != g_counts.end()) {
        ++it->second;
        return;
    }
    if (g_counts.size() < kMaxDistinct) {
        auto [it, added] = g_counts.emplace(shown, 1);
        g_order.push_back(&it->first);
    }
    std::fprintf(Out(), "%s\n", shown.c_str());
}

void WriteRepeats() {
    std::lock_guard lock(g_mutex);
    for (const std::string* line : g_order)
        if (const long n = g_counts[*line]; n > 1) std::fprintf(Out(), "%s (\xC3\x97%ld)\n", line->c_str(), n);
    std::fflush(Out());
    g_order.clear();
    g_counts.clear();
}
}  // namespace logging
