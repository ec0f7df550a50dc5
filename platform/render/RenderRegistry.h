#pragma once
#include <algorithm>
#include <tuple>
#include <vector>

#include "platform/core/Scene.h"

class Camera;
class VirtualCamera;
class DirectionalLight;
class MeshRenderer;
class ParticleBurst;

// The drawing components of a scene in creation order, so the per-frame lookups (main camera,
// live rig, sun, what to draw) need not scan every component. Components join when created
// and leave when destroyed; users still check their activity.
class RenderRegistry final : public SceneSystem {
public:
    explicit RenderRegistry(Scene&) {}

    // Adds `c` to the list of its kind (once).
    template <class T>
    static void Join(T& c) {
        auto& list = std::get<std::vector<T*>>(c.scene().template System<RenderRegistry>().lists_);
        if (std::find(list.begin(), list.end(), &c) == list.end()) list.push_back(&c);
    }
    // Every member of a kind in `scene`, empty when none was ever created.
    template <class T>
    static const std::vector<T*>& All(const Scene& scene) {
        static const std::vector<T*> none;
        const RenderRegistry* r = scene.FindSystem<RenderRegistry>();
        return r ? std::get<std::vector<T*>>(r->lists_) : none;
    }
    // Live members only: enabled, active in the hierarchy, not being destroyed.
    template <class T>
    static std::vector<T*> Live(const Scene& scene) {
        std::vector<T*> out;
        for (T* c : All<T>(scene))
            if (c->enabled() && !c->destroyPending() && c->object().activeInHierarchy()) out.push_back(c);
        return out;
    }

    void ComponentDestroyed(Component& c) override;

private:
    std::tuple<std::vector<Camera*>, std::vector<VirtualCamera*>, std::vector<DirectionalLight*>,
               std::vector<MeshRenderer*>, std::vector<ParticleBurst*>>
        lists_;
};
