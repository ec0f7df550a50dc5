#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"

// The fields of one component as the state dump shows them (private state included).
inline nlohmann::json FieldsOf(const Component& c) {
    const nlohmann::json dump = scenefile::Dump(c.scene());
    const std::string path = c.object().path();
    for (const auto& o : dump["objects"])
        if (o["path"] == path)
            for (const auto& comp : o["components"])
                if (comp["type"] == c.typeName()) return comp["fields"];
    return nlohmann::json::object();
}

inline Vec3 ToVec3(const nlohmann::json& j) { return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()}; }
