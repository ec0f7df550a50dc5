#include "platform/base/Profiler.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>

namespace profiler {
namespace {

using Clock = std::chrono::steady_clock;

struct Open {
    const char* part;
    Clock::time_point start;
    double childMicros;
};

struct State {
    bool enabled = false;
    std::vector<Open> stack;
    // Per part and counter: this frame's running total, and one sample per closed frame.
    std::map<std::string, double> frameTotals;
    std::map<std::string, std::vector<double>> samples;
    std::map<std::string, double> frameCounts;
    std::map<std::string, std::vector<double>> countSamples;
    int64_t frames = 0;
};

State& S() {
    static State s;
    return s;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    const auto k = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

// A part that ran in only some frames still has a sample (0) for every frame.
std::vector<double> Padded(const std::vector<double>& v, int64_t frames) {
    std::vector<double> out = v;
    out.resize(static_cast<size_t>(std::max<int64_t>(frames, static_cast<int64_t>(v.size()))), 0.0);
    return out;
}

}  // namespace

void SetEnabled(bool enabled) { S().enabled = enabled; }
bool enabled() { return S().enabled; }

void Scope::Begin(const char* part) {
    active_ = true;
    S().stack.push_back({part, Clock::now(), 0});
}

void Scope::End() {
    State& s = S();
    const Open open = s.stack.back();
    s.stack.pop_back();
    const double micros = std::chrono::duration<double, std::micro>(Clock::now() - open.start).count();
    s.frameTotals[open.part] += micros - open.childMicros;
    if (!s.stack.empty()) s.stack.back().childMicros += micros;
}

void Count(const char* counter, int64_t n) {
    if (enabled()) S().frameCounts[counter] += static_cast<double>(n);
}

void EndFrame() {
    State& s = S();
    if (!s.enabled) return;
    for (auto& [part, total] : s.frameTotals) {
        auto& v = s.samples[part];
        v.resize(static_cast<size_t>(s.frames), 0.0);  // frames in which it did not run
        v.push_back(total);
    }
    for (auto& [counter, total] : s.frameCounts) {
        auto& v = s.countSamples[counter];
        v.resize(static_cast<size_t>(s.frames), 0.0);
        v.push_back(total);
    }
    s.frameTotals.clear();
    s.frameCounts.clear();
    ++s.frames;
}

Report Collect() {
    const State& s = S();
    Report r;
    r.frames = s.frames;
    std::vector<double> frameSums(static_cast<size_t>(s.frames), 0.0);
    double all = 0;
    for (const auto& [part, v] : s.samples) {
        const std::vector<double> p = Padded(v, s.frames);
        double sum = 0;
        for (size_t i = 0; i < p.size(); ++i) {
            sum += p[i];
            if (i < frameSums.size()) frameSums[i] += p[i];
        }
        all += sum;
        r.parts.push_back({part, Percentile(p, 0.5), Percentile(p, 0.99), sum});
    }
    for (auto& part : r.parts) part.share = all > 0 ? part.share / all : 0;
    std::sort(r.parts.begin(), r.parts.end(), [](const PartFigures& a, const PartFigures& b) {
        return a.share != b.share ? a.share > b.share : a.name < b.name;
    });
    r.frameMedianMicros = Percentile(frameSums, 0.5);
    r.frameP99Micros = Percentile(frameSums, 0.99);
    for (const auto& [counter, v] : s.countSamples) {
        const std::vector<double> p = Padded(v, s.frames);
        r.counters.push_back({counter, Percentile(p, 0.5), Percentile(p, 0.99)});
    }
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
    const bool on = S().enabled;
    S() = State{};
    S().enabled = on;
}

}  // namespace profiler
