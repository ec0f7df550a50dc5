#pragma once
#include <tuple>
#include <vector>

#include "platform/base/SerialList.h"
#include "platform/core/Scene.h"

class Camera;
class VirtualCamera;
class DirectionalLight;
class MeshRenderer;
class ParticleBurst;

// The drawing components of a scene in the order they were created, so the per-frame lookups
// (main camera, live rig, sun, what to draw) need not scan every component. Components join
// when created and leave when destroyed; users still check their activity.
class RenderRegistry final : public SceneSystem {
    struct Place {
        uint32_t& operator()(Component* c) const { return c->systemPlace(); }
    };
    template <class T>
    struct List {
        SerialList<Component, Place> members;
        std::vector<T*> view;  // the members as T, made again when they change
        bool stale = false;
    };

public:
    explicit RenderRegistry(Scene&) {}

    // Adds `c` to the list of its kind (once).
    template <class T>
    static void Join(T& c) {
        RenderRegistry& r = c.scene().template System<RenderRegistry>();
        auto& list = std::get<List<T>>(r.lists_);
        if (list.members.contains(&c)) return;
        list.members.PushBack(&c, r.joined_++);
        list.stale = true;
    }
    // Every member of a kind in `scene`, empty when none was ever created.
    template <class T>
    static const std::vector<T*>& All(const Scene& scene) {
        static const std::vector<T*> none;
        RenderRegistry* r = scene.FindSystem<RenderRegistry>();
        if (!r) return none;
        auto& list = std::get<List<T>>(r->lists_);
        if (list.stale) {
            list.view.clear();
            list.members.ForEach([&](Component* c) { list.view.push_back(static_cast<T*>(c)); });
            list.stale = false;
        }
        return list.view;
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
    std::tuple<List<Camera>, List<VirtualCamera>, List<DirectionalLight>, List<MeshRenderer>, List<ParticleBurst>> lists_;
    uint64_t joined_ = 0;
};
