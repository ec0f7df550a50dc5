#pragma once
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

class Scene;

// What a run summary shows of the level: gold, levels, carried items, trees, units, the end.
std::vector<std::pair<std::string, nlohmann::json>> ReportLevel(Scene& scene);
