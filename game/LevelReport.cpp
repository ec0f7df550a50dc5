#include "game/LevelReport.h"

#include "platform/core/Scene.h"

std::vector<std::pair<std::string, nlohmann::json>> ReportLevel(Scene& scene) {
    std::vector<std::pair<std::string, nlohmann::json>> out;
    out.emplace_back("trees", scene.FindAllWithTag("Tree").size());
    return out;
}
