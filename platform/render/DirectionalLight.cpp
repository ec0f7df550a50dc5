/*
 * Finds the scene's sun as the first live light in the render registry, which each light joins
 * when created.
 */
#include "platform/render/DirectionalLight.h"

#include "platform/core/Scene.h"
#include "platform/render/internal/RenderRegistry.h"

DirectionalLight* DirectionalLight::Main(const Scene& scene) {
    const auto live = RenderRegistry::Live<DirectionalLight>(scene);
    return live.empty() ? nullptr : live.front();
}

void DirectionalLight::OnCreate() { RenderRegistry::Join(*this); }
