#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The diagnostic log: plain, warning and error lines. Goes to stderr unless a capture is active.
// A line that comes again is written once: its repeats are counted, and WriteRepeats (at the
// end of a run) writes each repeated line once more with its count, "... (×285)".
namespace logging {
enum class Level { Info, Warning, Error };

// A line is cut at kMaxLine characters, however long the names or values it echoes.
inline constexpr size_t kMaxLine = 200;
std::string Cut(std::string_view message, size_t max = kMaxLine);

void Write(Level level, std::string_view message);
inline void Info(std::string_view m) { Write(Level::Info, m); }
inline void Warning(std::string_view m) { Write(Level::Warning, m); }
inline void Error(std::string_view m) { Write(Level::Error, m); }

struct Line {
    Level level;
    std::string text;
};

// Collects every line written while it lives (tests read them); nothing reaches stderr then.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::vector<Line>& lines() const { return lines_; }
    bool Contains(std::string_view text) const;

private:
    friend void Write(Level, std::string_view);
    std::vector<Line> lines_;
    Capture* previous_;
};

// Plain lines are dropped unless verbose (a headless run keeps its output short).
void SetVerbose(bool verbose);

// Writes every line that came more than once since the last call, in the order each first
// came, followed by " (×N)" with N the times it came in all; then starts counting afresh.
void WriteRepeats();

// Where lines go instead of stderr (tests); null goes back to stderr.
void SetOutput(std::FILE* out);
}  // namespace logging
