#include "platform/render/DirectionalLight.h"

#include "platform/core/Scene.h"

DirectionalLight* DirectionalLight::Main(const Scene& scene) {
    for (DirectionalLight* l : scene.FindAll<DirectionalLight>())
        if (l->enabled()) return l;
    return nullptr;
}
