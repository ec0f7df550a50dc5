/*
 * Drops a destroyed component from the registry by running one removal over each typed list in the
 * tuple; a list that does not hold the component is left untouched, its stale mark included.
 */
#include "platform/render/internal/RenderRegistry.h"

#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/VirtualCamera.h"
#include "platform/render/internal/ParticleBurst.h"

void RenderRegistry::ComponentDestroyed(Component& c) {
    std::apply(
        [&c](auto&... lists) {
            const auto drop = [&c](auto& list) {
                if (!list.members.contains(&c)) return;
                list.members.Remove(&c);
                list.members.Tidy();
                list.stale = true;
            };
            (drop(lists), ...);
        },
        lists_);
}
