#pragma once
#include "platform/core/Assets.h"
#include "platform/core/Scene.h"

// A copy of `t` moved to `position` with the template's own rotation, placed before any of its
// components runs.
inline SceneObject& PlaceCopy(Scene& scene, const Template& t, const Vec3& position) {
    scene.BeginBatch();
    SceneObject* copy = nullptr;
    try {
        copy = &scene.Instantiate(t);
    } catch (...) {
        scene.EndBatch();
        throw;
    }
    copy->transform().SetPosition(position);
    scene.EndBatch();
    return *copy;
}
