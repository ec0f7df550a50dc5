#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Where a frame's time goes, for --profile. Parts are named by static strings ("physics",
// "frame hooks: Enemy", ...). Time spent in a nested part counts for the inner part only, so the
// parts of a frame add up to the frame. Off by default: a scope then costs one branch.
namespace profiler {

void SetEnabled(bool enabled);
bool enabled();

// Times the enclosing block as `part` (which must outlive the profiler: a literal or a
// string that lives as long as the program).
class Scope {
public:
    explicit Scope(const char* part) {
        if (enabled()) Begin(part);
    }
    ~Scope() {
        if (active_) End();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    void Begin(const char* part);
    void End();
    bool active_ = false;
};

// Adds to a per-frame count ("draw calls").
void Count(const char* counter, int64_t n);
// Closes the frame: each part's time and each counter of this frame become one sample.
void EndFrame();

struct PartFigures {
    std::string name;
    double medianMicros = 0;  // per frame, over frames in which the part ran or not
    double p99Micros = 0;
    double share = 0;  // of all parts' total time
};
struct CounterFigures {
    std::string name;
    double median = 0;
    double p99 = 0;
};
struct Report {
    int64_t frames = 0;
    double frameMedianMicros = 0;  // sum of the parts, per frame
    double frameP99Micros = 0;
    std::vector<PartFigures> parts;  // largest share first
    std::vector<CounterFigures> counters;
};
Report Collect();
// The report as an aligned table, one line a part.
std::string Format(const Report& report);
// Forgets every sample (tests, a new run).
void Reset();

}  // namespace profiler
