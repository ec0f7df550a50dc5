#pragma once
#include <string>
#include <vector>

#include "platform/core/Scene.h"

// The live objects of a scene with this name (template copies keep their template's name).
inline std::vector<SceneObject*> Named(const Scene& scene, const std::string& name) {
    std::vector<SceneObject*> out;
    for (SceneObject* o : scene.objects())
        if (o->name() == name && !o->destroyPending()) out.push_back(o);
    return out;
}
