/*
 * Takes a destroyed component out of the per-kind lists that Join fills, so they keep no pointer
 * to it.
 */
#include "platform/render/RenderRegistry.h"

#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/VirtualCamera.h"

void RenderRegistry::ComponentDestroyed(Component& c) {
    std::apply(
        [&c](auto&... lists) {
            const auto drop = [&c](auto& list) {
                // The lists differ in pointer type, so both sides compare as Component; Join adds
                // a component once, so one match is enough.
                auto it = std::find_if(list.begin(), list.end(), [&c](auto* t) { return static_cast<Component*>(t) == &c; });
                if (it != list.end()) list.erase(it);
            };
            (drop(lists), ...);
        },
        lists_);
}
