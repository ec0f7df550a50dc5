/*
 * Gives components their link to the scene they live in, and holds the shared handling of failing
 * hooks. Most methods reach the scene or engine through the owning object, so they need an
 * attached component. The enabled flag and the sleeping hooks can also change before that; the
 * scene is then not told.
 */
#include "platform/core/Component.h"

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"

Component::~Component() = default;

Scene& Component::scene() const { return object_->scene(); }
Engine& Component::engine() const { return object_->scene().engine(); }
const Time& Component::time() const { return engine().time(); }
Random& Component::random() const { return engine().random(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The scene hears of the change before the component's own hook runs, and the hook is held
    // back until the component has been created.
    if (object_) scene().EnabledChanged(*this);
    if (object_ && created_) CallHook(*this, "OnActivityChanged", [this] { OnActivityChanged(); });
}

void Component::SleepHooks(uint8_t hooks) {
    // Keeps only known hooks that are still awake. Asking for 3 with 1 already asleep leaves 2,
    // and the mask becomes 3; when nothing is left, the scene's lists are not touched.
    hooks &= kAllFrameHooks & ~sleepingHooks_;
    if (!hooks) return;
    sleepingHooks_ |= hooks;
    if (object_) scene().Relist(*this);
}

void Component::WakeHooks(uint8_t hooks) {
    // Only hooks that are asleep can wake: asking for 3 with 2 asleep wakes just 2.
    hooks &= sleepingHooks_;
    if (!hooks) return;
    sleepingHooks_ &= static_cast<uint8_t>(~hooks);
    if (object_) scene().Relist(*this);
}

const std::string& Component::typeName() const {
    // Looked up once by the object's dynamic type, then kept. A call from a base class constructor
    // would store the base's type for good.
    if (!typeName_) typeName_ = &ComponentRegistry::Instance().NameOf(typeid(*this));
    return *typeName_;
}

bool Component::isLive() const {
    return enabled_ && !destroyPending_ && !object_->destroyPending() && object_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // The component's handle marks it as owner, which is how StopAllRoutines finds its routines.
    return scene().routines().Start(std::move(routine), handleId());
}

void Component::StopRoutine(RoutineHandle handle) { scene().routines().Stop(handle); }
void Component::StopAllRoutines() { scene().routines().StopOwnedBy(handleId()); }

SceneObject& Component::Instantiate(const Template& t) { return scene().Instantiate(t); }

SceneObject& Component::Instantiate(const Template& t, const Vec3& position, const Quat& rotation,
                                    Transform* parent) {
    return scene().Instantiate(t, position, rotation, parent);
}

SceneObject& Component::InstantiateAt(const Template& t, const Vec3& position, Transform* parent) {
    return scene().InstantiateAt(t, position, parent);
}

std::shared_ptr<Template> Component::LoadTemplate(const std::string& name) const {
    return engine().assets().Get<Template>(name);
}

void Component::Destroy(SceneObject& obj, float delay) const { scene().Destroy(obj, delay); }
void Component::Destroy(Component& c) const { scene().Destroy(c); }
SceneObject* Component::FindObject(const std::string& name) const { return scene().Find(name); }

// An unattached component can fail too; it is logged without a path and not counted by the engine.
// A null `what` stands for something thrown that is not a std::exception.
void ReportHookFailure(Component& c, const char* hook, const char* what) noexcept {
    std::string where = c.typeName();
    if (c.attached()) where += " on '" + c.object().path() + "'";
    logging::Error(std::string(hook) + " of " + where + " failed: " + (what ? what : "an unknown exception"));
    if (c.attached()) c.engine().NoteHookFailure();
}

bool InvokeAction(Component& c, const std::string& action, const std::string& argument) noexcept {
    bool taken = true;
    // When Invoke throws, the assignment is never reached and the initial true is returned.
    CallHook(c, "Invoke", [&] { taken = c.Invoke(action, argument); });
    return taken;
}
