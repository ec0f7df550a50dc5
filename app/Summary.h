#pragma once
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

class Engine;

// The one-screen account of a run: time, frames, objects, and what the level shows a player.
struct RunSummary {
    std::vector<std::pair<std::string, nlohmann::json>> items;
    std::string ToText() const;
    nlohmann::json ToJson() const;
};

RunSummary Summarize(Engine& engine);
// Waves that started while the character lived, less the one it fell in (all of them while it
// still lives).
long WavesSurvived(Engine& engine);
