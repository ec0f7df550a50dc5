/*
 * Writes two records of a run: a CSV row from the level report when game time reaches a new whole
 * second, and a JSON line for each event the engine announces. The timeline has to be called after
 * each frame, while the event log registers a listener once and is then driven by the engine. Both
 * build the whole line in memory and hand it to an OutputFile, whose Close tells how the writing
 * went.
 */
#include "app/bot/RunLog.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "game/LevelReport.h"
#include "platform/core/Engine.h"

namespace {

// Report keys in column order; the CSV names them in snake case.
const char* const kColumns[][2] = {
    {"gold", "gold"},
    {"carried pieces", "carried_pieces"},
    {"carried money", "carried_money"},
    {"money pile", "money_pile"},
    {"warriors", "warriors"},
    {"barriers", "barriers"},
    {"enemies alive", "enemies_alive"},
    {"enemies killed", "enemies_killed"},
    {"wave", "wave"},
    {"player hit points", "player_hp"},
    {"trees", "trees"},
};

}  // namespace

const char* Timeline::Header() {
    static const std::string header = [] {
        std::string h = "time";
        for (const auto& c : kColumns) h += std::string(",") + c[1];
        return h + ",sim_us";
    }();
    // The pointer stays valid because the string is static and built once.
    return header.c_str();
}

Timeline::Timeline(const std::string& path) : out_(path) { out_.Write(std::string(Header()) + "\n"); }

void Timeline::AfterFrame(Engine& engine, double costMicros) {
    const double t = engine.time().gameTime();
    // The slack lets a time such as 2.9999995 count as second 3.
    if (t + 1e-6 < static_cast<double>(nextSecond_) || !engine.scene()) return;
    // Counts from the time reached, not from the last row: a jump from 2.9 to 5.2 writes one row
    // and waits for 6, so the seconds skipped get none.
    nextSecond_ = static_cast<long>(std::floor(t + 1e-6)) + 1;
    const auto level = ReportLevel(*engine.scene());
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", t);
    std::string row = buf;
    for (const auto& c : kColumns) {
        row += ",";
        // A key the report lacks leaves its cell empty, and the columns keep their places.
        for (const auto& [k, v] : level)
            if (k == c[0]) {
                row += v.dump();
                break;
            }
    }
    out_.Write(row + "," + std::to_string(std::lround(costMicros)) + "\n");
}

EventLog::EventLog(const std::string& path, Engine& engine)
    : out_(std::make_shared<OutputFile>(path)) {
    engine.events().Listen([out = out_](const Events::Event& e) {
        nlohmann::json j;
        j["time"] = std::round(e.time * 1000) / 1000;
        j["event"] = e.kind;
        // Whole values are stored as integers, so 3.0 is written as 3 while 2.5 stays 2.5. Details
        // are set after time and event, so one with either name would replace it.
        for (const auto& [k, v] : e.numbers) j[k] = v == std::floor(v) ? nlohmann::json(static_cast<long>(v)) : nlohmann::json(v);
        for (const auto& [k, v] : e.texts) j[k] = v;
        out->Write(j.dump() + "\n");
    });
}
