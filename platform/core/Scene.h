#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/base/SerialList.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Tween.h"

class Engine;
class Template;

// A subsystem that lives with a scene (physics world, navigation crowd). Created on first use
// through Scene::System<T>(), destroyed with the scene.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // At the start of every frame, after input is read and before any component hook.
    virtual void BeginFrame() {}
    // After the components' physics step hooks: advance the simulation, report contacts.
    virtual void PhysicsStep(float /*dt*/) {}
    // After the components' frame step hooks.
    virtual void FrameStep(float /*dt*/) {}
    // A component is about to be destroyed; drop anything that points at it.
    virtual void ComponentDestroyed(Component& /*c*/) {}
    // A component came to the object, or its layer changed.
    virtual void ObjectChanged(SceneObject& /*o*/) {}
};

// The live set of scene objects of one loaded scene, and the loop that drives them.
class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return engine_; }
    const std::string& name() const { return name_; }

    // A new empty object (with its transform). It gets its creation steps at once once the
    // scene runs, or with the rest of the load before that.
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    // A copy of a template; references inside it point into the copy.
    SceneObject& Instantiate(const Template& t, Transform* parent = nullptr);
    SceneObject& Instantiate(const Template& t, const Vec3& position, const Quat& rotation,
                             Transform* parent = nullptr);
    // A copy at a world position, keeping the template's own rotation.
    SceneObject& InstantiateAt(const Template& t, const Vec3& position, Transform* parent = nullptr);

    // Destruction happens at the end of the current step (or after `delay` seconds of game
    // time); handles read as absent from then on. Children go with their parent.
    void Destroy(SceneObject& obj, float delay = 0);
    void Destroy(Component& c);

    // The object's root, with everything under it, moves into the next scene the engine loads.
    // Components keep their state; their routines, tweens, timed destruction and scene systems
    // (physics, canvas, navigation) stay behind, so keep only objects whose components work on
    // their own.
    void KeepAcrossLoads(SceneObject& obj);
    // Hands the kept roots over to `next` (the engine calls it when it replaces this scene).
    void MoveKeptInto(Scene& next);

    // The first active object with this name, or null.
    SceneObject* Find(const std::string& name) const;
    SceneObject* FindByPath(const std::string& path) const;
    SceneObject* FindWithTag(const std::string& tag) const;
    std::vector<SceneObject*> FindAllWithTag(const std::string& tag) const;
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false) const {
        std::vector<T*> out;
        Candidates<T>().ForEach([&](Component* c) {
            if (auto* t = AsFound<T>(c, includeInactive)) out.push_back(t);
        });
        return out;
    }
    template <class T>
    T* FindFirst(bool includeInactive = false) const {
        const auto& list = Candidates<T>();
        for (size_t i = 0; i < list.slots(); ++i)
            if (Component* c = list[i])
                if (auto* t = AsFound<T>(c, includeInactive)) return t;
        return nullptr;
    }
    // Every live object, in creation order.
    std::vector<SceneObject*> objects() const;
    std::vector<SceneObject*> roots() const;
    size_t objectCount() const { return objects_.size(); }

    RoutineScheduler& routines() { return routines_; }
    Tweens& tweens() { return tweens_; }

    template <class T>
    T& System() {
        auto it = systems_.find(typeid(T));
        if (it == systems_.end()) {
            auto sys = std::make_unique<T>(*this);
            T& ref = *sys;
            systemOrder_.push_back(sys.get());
            systems_.emplace(typeid(T), std::move(sys));
            return ref;
        }
        return static_cast<T&>(*it->second);
    }
    template <class T>
    T* FindSystem() const {
        auto it = systems_.find(typeid(T));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // --- Driven by the engine ---
    // Creation steps of everything loaded so far; from then on new objects get theirs at once.
    void Begin();
    bool begun() const { return begun_; }
    // Built from a dump to go on where it was (Engine::RestoreScene): what starts a level (plants,
    // spawns, clocks) is already in it.
    bool restored() const { return restored_; }
    void BeginFrame();
    void RunFirstFrames();
    void PhysicsStep(float dt);
    void FrameStep(float dt);
    void LateFrame();
    void GuiPassAll(GuiPass& gui);
    void EndOfStep();  // timed destruction, then deferred destruction
    void ApplicationPause(bool paused);
    void ApplicationQuit();

    // Objects made between these two get their creation steps together at EndBatch (a
    // template copy is complete and placed before any of it runs).
    void BeginBatch();
    void EndBatch();
    // Removes objects of an unfinished batch without any hook (a load that failed).
    void DiscardBatch(const std::vector<SceneObject*>& created);

    // Called by SceneObject and Component internals.
    void ComponentAttached(Component& c);
    void ObjectChanged(SceneObject& obj);
    void ActivityChanged(SceneObject& obj);
    void EnabledChanged(Component& c);
    // Calls f on every started live component, in creation order.
    template <class F>
    void ForEachLive(F&& f) const {
        const size_t n = components_.slots();
        for (size_t i = 0; i < n && i < components_.slots(); ++i)
            if (Component* c = components_[i]; c && Runs(*c)) f(*c);
    }

private:
    // Started, enabled, active in the hierarchy and not being destroyed: its hooks run.
    static bool Runs(const Component& c) {
        return c.started_ && c.enabled_ && !c.destroyPending_ && !c.object_->destroyPending_ &&
               c.object_->activeInHierarchy_;
    }
    // Where a component keeps its place in each kind of list.
    enum Place { kSceneList, kTypeList, kFrameList, kLateFrameList, kPhysicsStepList, kImmediateDrawList, kStartList };
    static constexpr int kHookLists = 4;  // the frame hooks' lists, from kFrameList on, in HookBits order
    template <int P>
    struct PlaceOf {
        uint32_t& operator()(Component* c) const { return c->places_[P]; }
    };
    struct ObjectPlace {
        uint32_t& operator()(SceneObject* o) const { return o->scenePlace_; }
    };
    struct TagPlace {
        uint32_t& operator()(SceneObject* o) const { return o->tagPlace_; }
    };
    using ComponentList = SerialList<Component, PlaceOf<kSceneList>>;
    using TypeList = SerialList<Component, PlaceOf<kTypeList>>;
    // A hook list: the components of one frame hook whose hooks are awake, in creation order.
    struct HookList {
        SerialList<Component, uint32_t& (*)(Component*)> members;
        // The pass running over it: where it goes on, so that a list changed by a component
        // falling asleep or waking keeps every other component's turn.
        bool running = false;
        size_t next = 0;
    };
    template <class F>
    void RunHooks(int list, const char* hook, F&& call);
    void Create(Component& c);
    void FirstFrame(Component& c);
    // Takes components torn down (their `removing_` set) off every list of the scene.
    void ForgetRemoved(const std::vector<Component*>& removed);
    // The hook lists a component belongs on: those of its type's hooks that are awake, while it
    // is enabled and its object active in the hierarchy (a hook of one that is not would not
    // run). Relist puts it on them and takes it off the others (it sleeps, wakes, is switched).
    static uint8_t Listed(const Component& c) {
        const bool runnable = c.enabled_ && c.object_->activeInHierarchy_;
        return runnable ? c.frameHooks_ & static_cast<uint8_t>(~c.sleepingHooks_) : 0;
    }
    void Relist(Component& c);
    void JoinLists(Component& c);
    void AddPending(Component& c);
    friend class Component;
    friend class Engine;

    // What FindAll and FindFirst look through: the components of exactly that type when it is
    // final (no other type can match), else every component; in creation order either way.
    template <class T>
    const SerialList<Component, PlaceOf<kTypeList>>& TypeCandidates() const {
        static const TypeList none;
        auto it = typeIndex_.find(typeid(T));
        return it == typeIndex_.end() ? none : *typeLists_[it->second];
    }
    template <class T>
    decltype(auto) Candidates() const {
        if constexpr (std::is_final_v<T>)
            return TypeCandidates<T>();
        else
            return (components_);
    }
    template <class T>
    static T* AsFound(Component* c, bool includeInactive) {
        T* t;
        if constexpr (std::is_final_v<T>)
            t = static_cast<T*>(c);
        else
            t = dynamic_cast<T*>(c);
        return t && !c->destroyPending_ && (includeInactive || c->object().activeInHierarchy()) ? t : nullptr;
    }

    // One template copy as a batch, placed before any of it runs; null leaves the template's value.
    SceneObject& PlaceCopy(const Template& t, Transform* parent, const Vec3* position, const Quat* rotation);
    friend class SceneObject;
    void CreateComponents(SceneObject& obj);
    // The lists of objects by tag.
    void Retag(SceneObject& obj, std::string tag);
    void JoinTagList(SceneObject& obj);
    void LeaveTagList(SceneObject& obj);
    // Deletes torn-down objects, in creation order.
    void DeleteObjects(std::vector<SceneObject*>& gone);
    void FlushDestroyed();
    void Teardown(Component& c);

    Engine& engine_;
    std::string name_;
    SerialList<SceneObject, ObjectPlace> objects_;  // owned (deleted by the scene), creation order
    std::unordered_map<std::string, SerialList<SceneObject, TagPlace>> byTag_;  // creation order
    uint64_t nextObjectSerial_ = 1;
    ComponentList components_;  // creation order
    // Components by exact type, creation order; each component knows which list is its.
    std::unordered_map<std::type_index, uint32_t> typeIndex_;
    std::vector<std::unique_ptr<TypeList>> typeLists_;
    HookList hookLists_[kHookLists];
    uint64_t nextSerial_ = 1;  // the creation number of the next component
    SerialList<Component, PlaceOf<kStartList>> pendingStart_;  // waiting for their first frame, as created
    uint64_t nextPending_ = 1;
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    struct Timed {
        double when;
        uint64_t order;  // of the call: what comes due together goes in that order
        Ref<SceneObject> obj;
        bool operator>(const Timed& o) const { return when != o.when ? when > o.when : order > o.order; }
    };
    std::vector<Timed> timedDestroy_;  // a heap, soonest first
    uint64_t nextTimed_ = 0;
    RoutineScheduler routines_;
    Tweens tweens_;
    std::unordered_map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
    std::vector<SceneSystem*> systemOrder_;
    std::vector<Ref<Component>> batchPending_;
    int batchDepth_ = 0;
    bool begun_ = false;
    bool restored_ = false;
    // Bumped when a component may have become ready for its first frame (created, enabled,
    // switched on); first frames have nothing to do while it equals quietAt_.
    uint64_t liveness_ = 1;
    uint64_t quietAt_ = 0;
};
