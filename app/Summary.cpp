/*
 * Gathers a run's figures from the engine's clock, scene and events into an ordered list of labels
 * and JSON values, then renders that list as text or as one JSON object. Values keep their JSON
 * type until rendering, so the text can round a float that the JSON output carries in full.
 */
#include "app/Summary.h"

#include <cmath>
#include <sstream>

#include "game/LevelReport.h"
#include "platform/core/Engine.h"

long WavesSurvived(Engine& engine) {
    const Events& events = engine.events();
    const double over = events.FirstTime("game_over");
    if (over < 0) return events.Count("wave_started");
    // Waves that came while the character lived, less the one it fell in.
    const long started = events.CountUntil("wave_started", over);
    // With three waves started before the end this gives 2; an end before the first wave gives 0,
    // not -1.
    return started > 0 ? started - 1 : 0;
}

RunSummary Summarize(Engine& engine) {
    RunSummary s;
    Scene* scene = engine.scene();
    // With no scene these rows still appear, empty or zero, and only the level's own report is
    // left out.
    s.items.emplace_back("scene", scene ? scene->name() : "");
    s.items.emplace_back("game time (s)", engine.time().gameTime());
    s.items.emplace_back("frames", engine.time().frameCount());
    s.items.emplace_back("objects", scene ? scene->objectCount() : 0);
    if (scene)
        for (auto& [k, v] : ReportLevel(*scene)) s.items.emplace_back(k, v);

    // The run as a whole, from its events: when it ended and how much of each thing happened.
    const Events& events = engine.events();
    const double over = events.FirstTime("game_over");
    // Rounded to milliseconds, so 83.45678 becomes 83.457; null marks a run that has not ended,
    // distinct from an end at 0.
    s.items.emplace_back("game over time (s)",
                         over >= 0 ? nlohmann::json(std::round(over * 1000) / 1000) : nlohmann::json(nullptr));
    s.items.emplace_back("waves survived", WavesSurvived(engine));
    // Hits on the character from an enemy the player could not see when it fired.
    s.items.emplace_back("hits from off screen", events.CountWith("player_hit", "on_screen", 0));
    static const char* const kTotals[][2] = {
        {"chop", "chops"},
        {"felled", "trees felled"},
        {"sale", "pieces sold"},
        {"money_taken", "money taken"},
        {"pad_paid", "pad payments"},
        {"warrior_made", "warriors made"},
        {"barrier_raised", "barriers raised"},
        {"coin_caught", "coins caught"},
        {"upgrade_bought", "upgrades bought"},
        {"wave_started", "waves started"},
        {"unit_died", "units died"},
        {"game_over", "game overs"},
        {"retry", "retries"},
    };
    for (const auto& t : kTotals) s.items.emplace_back(t[1], events.Count(t[0]));
    return s;
}

std::string RunSummary::ToText() const {
    std::ostringstream out;
    size_t width = 0;
    // The longest label sets the column: if it has 20 characters, "frames" gets 16 spaces, leaving
    // two after the longest.
    for (auto& [k, v] : items) width = std::max(width, k.size());
    for (auto& [k, v] : items) {
        out << k << std::string(width - k.size() + 2, ' ');
        // Strings are written bare, since dump() would quote them; integers and null go through
        // dump().
        if (v.is_string())
            out << v.get<std::string>();
        else if (v.is_number_float()) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.2f", v.get<double>());
            out << buf;
        } else
            out << v.dump();
        out << "\n";
    }
    return out.str();
}

nlohmann::json RunSummary::ToJson() const {
    nlohmann::json j = nlohmann::json::object();
    // Keyed by label: a repeated label keeps its last value, and the object sorts its keys instead
    // of following the list.
    for (auto& [k, v] : items) j[k] = v;
    return j;
}
