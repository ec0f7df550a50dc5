#pragma once
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/base/Math.h"
#include "platform/core/Fields.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

class SceneObject;
class Transform;

namespace typekey {
// One address per component type, to tell exact types apart without comparing their names.
template <class T>
inline const char key = 0;
}  // namespace typekey
class Scene;
class Engine;
class Collider;
class GuiPass;
class Template;
class Time;
class Random;

// The per-frame hooks a component type overrides; the scene calls each only on the components
// that have it.
enum HookBits : uint8_t {
    kFrameHook = 1,
    kLateFrameHook = 2,
    kPhysicsStepHook = 4,
    kImmediateDrawHook = 8,
    kAllFrameHooks = 15,
};

// A piece of behaviour or data attached to a scene object. The scene calls the hooks below in
// creation order; a component overrides the ones it needs.
class Component : public Entity {
public:
    Component() = default;
    ~Component() override;

    SceneObject& object() const { return *object_; }
    // False until the component is added to a scene object.
    bool attached() const { return object_ != nullptr; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;
    const Time& time() const;
    Random& random() const;

    // A disabled component gets no frame or physics hooks; platform components (colliders,
    // agents, renderers) also stop doing their work.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    // Registered type name, as scene files and dumps spell it.
    const std::string& typeName() const;
    // Whether its type is exactly T, by a compare of two addresses (components made by
    // MakeComponent, Add or the registry; others compare their type information).
    template <class T>
    bool IsExactly() const {
        return typeKey_ ? typeKey_ == &typekey::key<T> : typeid(*this) == typeid(T);
    }

    // The fields a scene sets and a dump shows.
    virtual void Fields(FieldVisitor&) {}

    // --- Lifecycle hooks ---
    // Creation step: all objects of a load get it before any first frame; objects created
    // later get it at once. Runs when the object is first active in the hierarchy.
    virtual void OnCreate() {}
    // Before the component's first frame step.
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    // Every fixed physics step, before the simulation advances.
    virtual void OnPhysicsStep() {}
    // Immediate-mode drawing pass, once per rendered frame.
    virtual void OnImmediateDraw(GuiPass&) {}
    // The component or its object is being destroyed (at the end of a step).
    virtual void OnDestroyed() {}
    // Enabled flag or hierarchy activity changed.
    virtual void OnActivityChanged() {}
    // The object got another parent (or none).
    virtual void OnParentChanged() {}
    // Contacts, delivered during the physics step to both sides.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collider& /*other*/) {}
    // Which contact hooks the component's class overrides (contact:: bits), so that physics
    // builds no pair that nobody hears.
    unsigned contactHooks() const { return contactHooks_; }
    // Application pause (true) and resume (false), and quit.
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    // An operation named in scene data (a button's click). Returns false when unknown.
    virtual bool Invoke(const std::string& /*action*/, const std::string& /*argument*/) { return false; }

    // --- Conveniences for behaviour code ---
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    SceneObject& Instantiate(const Template& t);
    SceneObject& Instantiate(const Template& t, const Vec3& position, const Quat& rotation,
                             Transform* parent = nullptr);
    SceneObject& InstantiateAt(const Template& t, const Vec3& position, Transform* parent = nullptr);
    // Loads a template by name from the asset folders (throws on a bad name or file).
    std::shared_ptr<Template> LoadTemplate(const std::string& name) const;
    void Destroy(SceneObject& obj, float delay = 0) const;
    void Destroy(Component& c) const;
    SceneObject* FindObject(const std::string& name) const;

    // Active and enabled and not being destroyed: hooks run.
    bool isLive() const;
    bool destroyPending() const { return destroyPending_; }
    bool created() const { return created_; }

    // The frame hooks this component's type overrides (HookBits); all of them for a component
    // made other than by MakeComponent, SceneObject::Add or the registry.
    uint8_t frameHooks() const { return frameHooks_; }
    // Those of them put to sleep (see SleepHooks).
    uint8_t sleepingHooks() const { return sleepingHooks_; }

    // Its place in the list of the scene system that keeps it (a component is kept by one at
    // most), so that leaving costs a look at one slot. Only that system writes it.
    uint32_t& systemPlace() { return systemPlace_; }
    uint32_t systemPlace() const { return systemPlace_; }

protected:
    // Takes the frame hooks in `hooks` (HookBits) off the scene's lists while their work is
    // idle, so that the component costs nothing per frame until it wakes them. A woken hook is
    // called in creation order again, in the pass under way too when its turn there is still
    // to come, so sleeping changes nothing but the cost as long as the hook slept only while it
    // would have done nothing.
    void SleepHooks(uint8_t hooks);
    void WakeHooks(uint8_t hooks);

private:
    friend class SceneObject;
    friend class Scene;
    template <class T, class... Args>
    friend std::unique_ptr<T> MakeComponent(Args&&... args);
    SceneObject* object_ = nullptr;
    uint8_t frameHooks_ = kAllFrameHooks;
    uint8_t sleepingHooks_ = 0;
    uint64_t serial_ = 0;  // creation order in its scene
    // Its places in the scene's lists (see Scene), so that leaving one costs a write.
    uint32_t places_[7] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
    uint32_t typeList_ = 0;  // which of the scene's lists by type holds it
    uint32_t systemPlace_ = ~0u;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool destroyPending_ = false;
    bool removing_ = false;  // torn down: leaves the scene at the end of this flush
    mutable const std::string* typeName_ = nullptr;
    unsigned contactHooks_ = ~0u;  // all for a component made other than by MakeComponent
    const void* typeKey_ = nullptr;
};

namespace hookcheck {
// True when T takes the hook from Component unchanged. A hook T cannot name from here (declared
// private or protected in T or a base) is one it overrides.
template <class T>
concept InheritsFrame = std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>;
template <class T>
concept InheritsLateFrame = std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>;
template <class T>
concept InheritsPhysicsStep = std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>;
template <class T>
concept InheritsImmediateDraw = std::is_same_v<decltype(&T::OnImmediateDraw), void (Component::*)(GuiPass&)>;
}  // namespace hookcheck

// The frame hooks component type T overrides, worked out by the compiler.
template <class T>
constexpr uint8_t OverriddenFrameHooks() {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<uint8_t>((hookcheck::InheritsFrame<T> ? 0 : kFrameHook) |
                                (hookcheck::InheritsLateFrame<T> ? 0 : kLateFrameHook) |
                                (hookcheck::InheritsPhysicsStep<T> ? 0 : kPhysicsStepHook) |
                                (hookcheck::InheritsImmediateDraw<T> ? 0 : kImmediateDrawHook));
}

namespace contact {
inline constexpr unsigned kTriggerHooks = 1u << 0;    // enter, stay, exit
inline constexpr unsigned kCollisionHooks = 1u << 1;  // collision enter

// The contact hooks T overrides: a hook it inherits from Component unchanged has Component's
// member type. One it hides from view counts as overridden.
template <class T>
constexpr unsigned HooksOf() {
    using Hook = void (Component::*)(Collider&);
    unsigned bits = 0;
    if constexpr (!requires { &T::OnTriggerEnter; &T::OnTriggerStay; &T::OnTriggerExit; })
        bits |= kTriggerHooks;
    else if (!std::is_same_v<decltype(&T::OnTriggerEnter), Hook> || !std::is_same_v<decltype(&T::OnTriggerStay), Hook> ||
             !std::is_same_v<decltype(&T::OnTriggerExit), Hook>)
        bits |= kTriggerHooks;
    if constexpr (!requires { &T::OnCollisionEnter; })
        bits |= kCollisionHooks;
    else if (!std::is_same_v<decltype(&T::OnCollisionEnter), Hook>)
        bits |= kCollisionHooks;
    return bits;
}
}  // namespace contact

// A new component of type T that knows which frame and contact hooks it has.
template <class T, class... Args>
std::unique_ptr<T> MakeComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    c->frameHooks_ = OverriddenFrameHooks<T>();
    c->contactHooks_ = contact::HooksOf<T>();
    c->typeKey_ = &typekey::key<T>;
    return c;
}

// One error policy for every hook: an exception that leaves a hook is logged with the
// component's type, its object's path and the hook, counted by the engine, and the game goes on.
// Systems that deliver callbacks (contacts, clicks) call hooks through this too.
void ReportHookFailure(Component& c, const char* hook, const char* what) noexcept;

// Runs `call` (a hook of `c`) under the policy; false when it threw.
template <class F>
bool CallHook(Component& c, const char* hook, F&& call) noexcept {
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        ReportHookFailure(c, hook, e.what());
    } catch (...) {
        ReportHookFailure(c, hook, nullptr);
    }
    return false;
}

// Invoke under the policy. An action that threw counts as taken: it was the component's.
bool InvokeAction(Component& c, const std::string& action, const std::string& argument) noexcept;
