#include "app/Summary.h"

#include <sstream>

#include "game/LevelReport.h"
#include "platform/core/Engine.h"

RunSummary Summarize(Engine& engine) {
    RunSummary s;
    Scene* scene = engine.scene();
    s.items.emplace_back("scene", scene ? scene->name() : "");
    s.items.emplace_back("game time (s)", engine.time().gameTime());
    s.items.emplace_back("frames", engine.time().frameCount());
    s.items.emplace_back("objects", scene ? scene->objectCount() : 0);
    if (scene)
        for (auto& [k, v] : ReportLevel(*scene)) s.items.emplace_back(k, v);
    return s;
}

std::string RunSummary::ToText() const {
    std::ostringstream out;
    size_t width = 0;
    for (auto& [k, v] : items) width = std::max(width, k.size());
    for (auto& [k, v] : items) {
        out << k << std::string(width - k.size() + 2, ' ');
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
    for (auto& [k, v] : items) j[k] = v;
    return j;
}
