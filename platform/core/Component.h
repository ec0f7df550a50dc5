#pragma once
#include <string>

#include "platform/base/Math.h"
#include "platform/core/Fields.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

class SceneObject;
class Transform;
class Scene;
class Engine;
class Collider;
class GuiPass;
class Template;
class Time;
class Random;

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
    // Contacts, delivered during the physics step to both sides.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collider& /*other*/) {}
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

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool destroyPending_ = false;
    mutable const std::string* typeName_ = nullptr;
};
