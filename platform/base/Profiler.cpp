/*
 * Measures time per named part and sums per counter, then turns them into per-frame medians and
 * 99th percentiles. Scopes push and pop a stack of open entries and add to running totals;
 * EndFrame moves those totals into one sample per frame. Collect reads only these samples, so what
 * was added since the last EndFrame is left out. The functions share one static state without a
 * lock, so they belong on one thread.
 */
#include "platform/base/Profiler.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <unordered_map>

namespace profiler {
namespace {

using Clock = std::chrono::steady_clock;

struct Open {
    size_t part;
    Clock::time_point start;
    // Time of directly nested scopes that have ended, each including its own children.
    double childMicros;
};

// A part or a counter: this frame's running total, and one sample per closed frame.
struct Series {
    std::string name;
    double frameTotal = 0;
    std::vector<double> samples;
};

// Names are interned once; a scope then finds its part by the name's address, so a part per
// component type costs no string work per call.
struct Table {
    std::vector<Series> series;
    std::unordered_map<const char*, size_t> byAddress;
    std::map<std::string, size_t> byName;

    size_t Find(const char* name, int64_t frames) {
        // Equal names at different addresses, such as one literal in two source files, miss here
        // but meet in `byName` and share one series.
        if (auto it = byAddress.find(name); it != byAddress.end()) return it->second;
        auto [named, fresh] = byName.try_emplace(name, series.size());
        if (fresh) {
            series.push_back({name, 0, {}});
            // Keeps index i the same frame in each series: a part first run after 100 frames
            // starts with 100 zeros. Collect relies on this when it adds up frames.
            series.back().samples.resize(static_cast<size_t>(frames), 0.0);  // frames before it first ran
        }
        byAddress.emplace(name, named->second);
        return named->second;
    }
};

struct State {
    bool enabled = false;
    std::vector<Open> stack;
    Table parts;
    Table counters;
    int64_t frames = 0;
};

State& S() {
    static State s;
    return s;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    // Adding 0.5 rounds to the nearest rank: 100 samples at 0.99 give 98.51, so index 98; four
    // samples at 0.5 give index 2, the upper middle one.
    const auto k = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

}  // namespace

void SetEnabled(bool enabled) { S().enabled = enabled; }
bool enabled() { return S().enabled; }

void Scope::Begin(const char* part) {
    // Kept per scope, so one begun while enabled still pops its entry after profiling is switched
    // off.
    active_ = true;
    State& s = S();
    s.stack.push_back({s.parts.Find(part, s.frames), Clock::now(), 0});
}

void Scope::End() {
    State& s = S();
    const Open open = s.stack.back();
    s.stack.pop_back();
    const double micros = std::chrono::duration<double, std::micro>(Clock::now() - open.start).count();
    // Takes off nested time, while the parent is charged the whole span: a 10 us scope around a 4
    // us one records 6 and 4, which sum to 10.
    s.parts.series[open.part].frameTotal += micros - open.childMicros;
    if (!s.stack.empty()) s.stack.back().childMicros += micros;
}

void Count(const char* counter, int64_t n) {
    if (!enabled()) return;
    State& s = S();
    s.counters.series[s.counters.Find(counter, s.frames)].frameTotal += static_cast<double>(n);
}

void EndFrame() {
    State& s = S();
    if (!s.enabled) return;
    for (Table* t : {&s.parts, &s.counters})
        for (Series& x : t->series) {
            x.samples.push_back(x.frameTotal);
            x.frameTotal = 0;
        }
    ++s.frames;
}

Report Collect() {
    const State& s = S();
    Report r;
    r.frames = s.frames;
    std::vector<double> frameSums(static_cast<size_t>(s.frames), 0.0);
    double all = 0;
    for (const Series& x : s.parts.series) {
        double sum = 0;
        for (size_t i = 0; i < x.samples.size(); ++i) {
            sum += x.samples[i];
            if (i < frameSums.size()) frameSums[i] += x.samples[i];
        }
        all += sum;
        r.parts.push_back({x.name, Percentile(x.samples, 0.5), Percentile(x.samples, 0.99), sum});
    }
    for (auto& part : r.parts) part.share = all > 0 ? part.share / all : 0;
    std::sort(r.parts.begin(), r.parts.end(), [](const PartFigures& a, const PartFigures& b) {
        return a.share != b.share ? a.share > b.share : a.name < b.name;
    });
    // Percentiles of whole-frame sums, not sums of the parts' percentiles, since parts may peak in
    // different frames.
    r.frameMedianMicros = Percentile(frameSums, 0.5);
    r.frameP99Micros = Percentile(frameSums, 0.99);
    for (const Series& x : s.counters.series)
        r.counters.push_back({x.name, Percentile(x.samples, 0.5), Percentile(x.samples, 0.99)});
    std::sort(r.counters.begin(), r.counters.end(),
              [](const CounterFigures& a, const CounterFigures& b) { return a.name < b.name; });
    return r;
}

std::string Format(const Report& r) {
    std::string out;
    char line[256];
    std::snprintf(line, sizeof line, "profile over %lld frames: frame median %.1f us, p99 %.1f us\n",
                  static_cast<long long>(r.frames), r.frameMedianMicros, r.frameP99Micros);
    out += line;
    std::snprintf(line, sizeof line, "  %-40s %12s %12s %7s\n", "part", "median (us)", "p99 (us)", "share");
    out += line;
    for (const PartFigures& p : r.parts) {
        std::snprintf(line, sizeof line, "  %-40s %12.1f %12.1f %6.1f%%\n", p.name.c_str(), p.medianMicros,
                      p.p99Micros, p.share * 100);
        out += line;
    }
    for (const CounterFigures& c : r.counters) {
        std::snprintf(line, sizeof line, "  %-40s %12.1f %12.1f  per frame\n", c.name.c_str(), c.median, c.p99);
        out += line;
    }
    return out;
}

void Reset() {
    // Replacing the state would also turn profiling off, so the flag is carried across.
    const bool on = S().enabled;
    S() = State{};
    S().enabled = on;
}

}  // namespace profiler
