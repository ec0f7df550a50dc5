#pragma once
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/core/Time.h"

// Things that happen in play (a chop, a sale, a wave), told by the game so a run can be
// measured: totals per kind always, and each event to whoever listens (event logs). Telling
// changes nothing in the game.
class Events {
public:
    // One detail of an event: a number, or a text when `text` is set.
    struct Detail {
        const char* name;
        double number = 0;
        const char* text = nullptr;
        Detail(const char* n, double v) : name(n), number(v) {}
        Detail(const char* n, const char* t) : name(n), text(t) {}
    };
    struct Event {
        std::string kind;
        double time = 0;  // game time
        std::vector<std::pair<std::string, std::string>> texts;
        std::vector<std::pair<std::string, double>> numbers;
    };
    using Listener = std::function<void(const Event&)>;

    explicit Events(const Time& time) : time_(time) {}

    void Tell(const char* kind, std::initializer_list<Detail> details = {});

    // How many events of `kind` were told since the run began.
    long Count(const std::string& kind) const {
        auto it = times_.find(kind);
        return it == times_.end() ? 0 : static_cast<long>(it->second.size());
    }
    // How many events of `kind` were told by game time `time`.
    long CountUntil(const std::string& kind, double time) const {
        auto it = times_.find(kind);
        if (it == times_.end()) return 0;
        return static_cast<long>(std::upper_bound(it->second.begin(), it->second.end(), time) - it->second.begin());
    }
    // How many events of `kind` had `value` as their number `detail`.
    long CountWith(const std::string& kind, const std::string& detail, double value) const {
        auto it = numbers_.find({kind, detail, value});
        return it == numbers_.end() ? 0 : it->second;
    }
    // The time of the first event of `kind`, or a negative number.
    double FirstTime(const std::string& kind) const {
        auto it = times_.find(kind);
        return it == times_.end() ? -1 : it->second.front();
    }
    void Listen(Listener listener) { listeners_.push_back(std::move(listener)); }

private:
    const Time& time_;
    std::map<std::string, std::vector<double>> times_;  // of every event, by kind
    std::map<std::tuple<std::string, std::string, double>, long> numbers_;  // events by kind, detail and value
    std::vector<Listener> listeners_;
};

inline void Events::Tell(const char* kind, std::initializer_list<Detail> details) {
    times_[kind].push_back(time_.gameTime());
    for (const Detail& d : details)
        if (!d.text) ++numbers_[{kind, d.name, d.number}];
    if (listeners_.empty()) return;
    Event e;
    e.kind = kind;
    e.time = time_.gameTime();
    for (const Detail& d : details) {
        if (d.text)
            e.texts.emplace_back(d.name, d.text);
        else
            e.numbers.emplace_back(d.name, d.number);
    }
    for (const Listener& l : listeners_) l(e);
}
