/*
 * Owns the objects of one scene and takes their components through creation, frame passes and
 * destruction. CreateObject and PlaceCopy add objects, ComponentAttached numbers each component
 * with a rising serial and files it in the type and hook lists, and Create queues it for its first
 * frame. FrameStep runs the first frames and OnFrame hooks, then the systems, routines and tweens.
 * Destroy only marks and queues; FlushDestroyed later tears down, unlists and frees, in that
 * order, because the lists hold raw pointers. Hook and tag lists stay sorted by serial, which
 * their binary searches rely on.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <unordered_set>

#include <array>
#include <map>

#include "platform/base/Profiler.h"
#include "platform/core/Assets.h"
#include "platform/core/Blueprint.h"
#include "platform/core/Engine.h"

namespace {
// Profile parts per frame hook and component type ("frame: Enemy"), made once for the
// program's life as the profiler needs.
const char* HookPart(const Component& c, int list) {
    static const char* const kPrefix[] = {"frame: ", "late frame: ", "physics step: ", "immediate draw: "};
    static std::map<const std::string*, std::array<std::string, 4>> parts;
    const std::string& type = c.typeName();
    // Keyed by the address of the type's name, so a lookup compares pointers, not text. Map nodes
    // do not move, so a returned c_str stays valid as other types are added.
    auto [it, fresh] = parts.try_emplace(&type);
    if (fresh)
        for (int i = 0; i < 4; ++i) it->second[static_cast<size_t>(i)] = kPrefix[i] + type;
    return it->second[static_cast<size_t>(list)].c_str();
}
}  // namespace

Scene::Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {
    routines_.SetClock(engine.time().gameTime(), engine.time().frameCount());
    routines_.SetFailureHandler([&engine] { engine.NoteHookFailure(); });
}

Scene::~Scene() {
    // Coroutine frames and tweens go first, while the objects they may refer to still exist.
    routines_.Clear();
    tweens_.Clear();
    // Objects first, while the systems can still hear about their components.
    for (auto& obj : objects_)
        for (auto& c : obj->components_)
            if (c->created_ && !c->destroyPending_) {
                Component& comp = *c;
                CallHook(comp, "OnDestroyed", [&comp] { comp.OnDestroyed(); });
                for (SceneSystem* s : systemOrder_) s->ComponentDestroyed(comp);
            }
    components_.clear();
    byType_.clear();
    byTag_.clear();
    for (auto& list : hookLists_) list.clear();
    // Children before parents keeps transforms' parent handles valid while they go.
    while (!objects_.empty()) objects_.pop_back();
    systemOrder_.clear();
    systems_.clear();
}

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    SceneObject& ref = *obj;
    // The serial comes before the tag list, because JoinTagList places the object by it.
    ref.serial_ = nextObjectSerial_++;
    JoinTagList(ref);
    objects_.push_back(std::move(obj));
    ++batchDepth_;  // the transform and parent go in before anyone is told
    ref.Attach(MakeComponent<Transform>());
    if (parent) ref.transform().SetParent(parent, false);
    --batchDepth_;
    // With an outer batch open, creation is left to EndBatch; before Begin, it is left to Begin.
    if (batchDepth_ == 0 && begun_) CreateComponents(ref);
    return ref;
}

void Scene::BeginBatch() { ++batchDepth_; }

// Only the outermost EndBatch does any work. The queue is swapped out first because an OnCreate
// hook may open a batch of its own, and each entry is checked again at its turn because earlier
// hooks may have changed it. Before Begin the queue is simply dropped: Begin walks all components
// itself.
void Scene::EndBatch() {
    if (--batchDepth_ > 0) return;
    std::vector<Ref<Component>> pending;
    pending.swap(batchPending_);
    if (!begun_) return;
    for (const Ref<Component>& r : pending)
        if (Component* c = r.get(); c && !c->created_ && c->object().activeInHierarchy()) Create(*c);
}

// created_ is set before the hook, so a hook that switches its own object off and on does not get
// the component created twice. The raised liveness_ makes RunFirstFrames look at its queue again.
void Scene::Create(Component& c) {
    ++liveness_;
    c.created_ = true;
    CallHook(c, "OnCreate", [&c] { c.OnCreate(); });
    pendingStart_.push_back(&c);
}

void Scene::FirstFrame(Component& c) {
    c.started_ = true;
    CallHook(c, "OnFirstFrame", [&c] { c.OnFirstFrame(); });
}

// Drops the components marked removing_ from the scene's lists. It reads the flag and the type
// through the raw pointers, so it has to run while those components are still allocated.
void Scene::ForgetRemoved() {
    auto removed = [](const Component* c) { return c->removing_; };
    auto forget = [&](std::vector<Component*>& list) { list.erase(std::remove_if(list.begin(), list.end(), removed), list.end()); };
    // Only the type lists that lose a member are walked.
    std::vector<std::vector<Component*>*> types;
    for (Component* c : components_)
        if (c->removing_) {
            std::vector<Component*>* list = &byType_[typeid(*c)];
            if (std::find(types.begin(), types.end(), list) == types.end()) types.push_back(list);
        }
    for (std::vector<Component*>* list : types) forget(*list);
    forget(components_);
    forget(pendingStart_);
    for (int i = 0; i < kHookLists; ++i) {
        std::vector<Component*>& list = hookLists_[i];
        HookPass& pass = passes_[i];
        // The place of a running pass moves back by the number of removed entries ahead of it:
        // with next at 5 and two of the first five removed, it becomes 3 and no component is
        // skipped. The count must come before the erase.
        if (pass.running)
            pass.next -= static_cast<size_t>(std::count_if(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(pass.next), removed));
        forget(list);
    }
}

void Scene::LeaveHookLists(Component& c, uint8_t hooks) {
    for (int i = 0; i < kHookLists; ++i) {
        if (!(hooks & c.frameHooks_ & (1 << i))) continue;
        std::vector<Component*>& list = hookLists_[i];
        auto it = std::lower_bound(list.begin(), list.end(), c.serial_,
                                   [](const Component* x, uint64_t serial) { return x->serial_ < serial; });
        if (it == list.end() || *it != &c) continue;
        const size_t at = static_cast<size_t>(it - list.begin());
        list.erase(it);
        // Removing an entry ahead of the pass's place shifts the rest down by one; without this
        // step back the next component would miss its turn.
        if (passes_[i].running && at < passes_[i].next) --passes_[i].next;
    }
}

// Puts a component back at its serial's place, not at the end: RunHooks stops at the first serial
// that is too new, so an unsorted list could end a pass early. Joining twice changes nothing.
void Scene::JoinHookLists(Component& c, uint8_t hooks) {
    if (c.removing_) return;
    for (int i = 0; i < kHookLists; ++i) {
        if (!(hooks & c.frameHooks_ & (1 << i))) continue;
        std::vector<Component*>& list = hookLists_[i];
        auto it = std::lower_bound(list.begin(), list.end(), c.serial_,
                                   [](const Component* x, uint64_t serial) { return x->serial_ < serial; });
        if (it != list.end() && *it == &c) continue;
        const size_t at = static_cast<size_t>(it - list.begin());
        list.insert(it, &c);
        // Before the pass's place it has had its turn; at or after it, it is still to come.
        if (passes_[i].running && at < passes_[i].next) ++passes_[i].next;
    }
}

void Scene::DiscardBatch(const std::vector<SceneObject*>& created) {
    // Nothing has run on these yet: remove them without any hook.
    std::unordered_set<const SceneObject*> dead(created.begin(), created.end());
    for (const SceneObject* o : created) {
        for (const auto& c : o->components_) c->removing_ = true;
        // A parent outside the batch survives, so it must let go of its new child; links within
        // the batch go together.
        if (Transform* p = o->transform().parent(); p && !dead.count(&p->object())) p->RemoveChild(&o->transform());
    }
    ForgetRemoved();
    batchPending_.clear();
    for (SceneObject* o : created) LeaveTagList(*o);
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
        if (dead.count(it->get())) it->reset();
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
}

// Builds the copy inside a batch, so that position and rotation are in place before its OnCreate
// hooks run. A null position or rotation leaves what the blueprint gave. If building fails or
// yields no object, what was made so far is discarded and the batch closed before the error goes
// on to the caller.
SceneObject& Scene::PlaceCopy(const Template& t, Transform* parent, const Vec3* position, const Quat* rotation) {
    const Blueprint& blueprint = t.blueprint(engine_);
    BeginBatch();
    SceneObject* root = nullptr;
    std::vector<SceneObject*> created;
    try {
        const std::vector<SceneObject*> roots = blueprint.Build(*this, parent, created);
        if (roots.empty()) throw AssetError(blueprint.file + ": holds no object");
        root = roots.front();
    } catch (...) {
        DiscardBatch(created);
        EndBatch();
        throw;
    }
    if (position) root->transform().SetPosition(*position);
    if (rotation) root->transform().SetRotation(*rotation);
    EndBatch();
    return *root;
}

SceneObject& Scene::Instantiate(const Template& t, Transform* parent) { return PlaceCopy(t, parent, nullptr, nullptr); }

SceneObject& Scene::Instantiate(const Template& t, const Vec3& position, const Quat& rotation, Transform* parent) {
    return PlaceCopy(t, parent, &position, &rotation);
}

SceneObject& Scene::InstantiateAt(const Template& t, const Vec3& position, Transform* parent) {
    return PlaceCopy(t, parent, &position, nullptr);
}

void Scene::ComponentAttached(Component& c) {
    c.serial_ = nextSerial_++;
    components_.push_back(&c);
    byType_[typeid(c)].push_back(&c);
    // Sleeping hooks stay out of their lists: frame hooks 0b0011 with 0b0010 asleep leave 0b0001,
    // which joins list 0 alone.
    const uint8_t awake = c.frameHooks_ & static_cast<uint8_t>(~c.sleepingHooks_);
    for (int list = 0; list < kHookLists; ++list)
        if (awake & (1 << list)) hookLists_[list].push_back(&c);
    if (batchDepth_ > 0) {
        batchPending_.push_back(Ref<Component>(&c));
        return;
    }
    if (begun_ && c.object().activeInHierarchy()) Create(c);
}

// Walks the object and its descendants, parents first, and does not go below an inactive one.
void Scene::CreateComponents(SceneObject& obj) {
    if (!obj.activeInHierarchy()) return;
    // By index, with the size read anew: OnCreate may add components to this very object, which
    // can move the vector's storage.
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component* c = obj.components_[i].get();
        if (c->created_ || c->destroyPending_) continue;
        Create(*c);
    }
    // A copy, because a hook on one child may re-parent it or a sibling and so change the original
    // list.
    const auto children = obj.transform().children();
    for (Transform* child : children) CreateComponents(child->object());
}

void Scene::EnabledChanged(Component&) { ++liveness_; }

// Newly active components get their creation step first, so they too are among those told of the
// change. The list is gathered before the first OnActivityChanged call, because a hook may change
// the tree.
void Scene::ActivityChanged(SceneObject& obj) {
    ++liveness_;
    if (begun_ && batchDepth_ == 0) CreateComponents(obj);
    std::vector<Ref<Component>> notify;
    std::vector<SceneObject*> stack{&obj};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->components_)
            if (c->created_) notify.emplace_back(c.get());
        for (Transform* ch : o->transform().children()) stack.push_back(&ch->object());
    }
    for (auto& r : notify)
        if (Component* c = r.get()) CallHook(*c, "OnActivityChanged", [c] { c->OnActivityChanged(); });
}

void Scene::Begin() {
    if (begun_) return;
    // Set first, so that what an OnCreate hook adds is created by ComponentAttached at once and
    // not by this loop, whose bound n is fixed beforehand. Inactive components are left to
    // ActivityChanged.
    begun_ = true;
    // Creation steps of the whole load, in creation order.
    const size_t n = components_.size();
    for (size_t i = 0; i < n && i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->created_ || c->destroyPending_ || !c->object().activeInHierarchy()) continue;
        Create(*c);
    }
    batchPending_.clear();
}

// Rounds go on while something starts, but at most 16 in a call, so first frames that keep
// creating objects cannot hold up the frame forever; the rest waits for the next call.
void Scene::RunFirstFrames() {
    // What waits stays waiting until something is created, enabled or switched on.
    if (pendingStart_.empty() || quietAt_ == liveness_) return;
    profiler::Scope part("first frames");
    // A first frame may create objects whose creation already ran: keep going until quiet.
    for (int pass = 0; pass < 16 && !pendingStart_.empty(); ++pass) {
        std::vector<Component*> batch;
        batch.swap(pendingStart_);
        bool ranAny = false;
        for (Component* c : batch) {
            if (c->started_) continue;
            if (!c->enabled_ || c->destroyPending_ || c->object_->destroyPending_ || !c->object_->activeInHierarchy_) {
                pendingStart_.push_back(c);  // waits until enabled and active
                continue;
            }
            ranAny = true;
            FirstFrame(*c);
        }
        // Nothing left can start as things stand: the liveness_ value is remembered, so later
        // calls return at the top until it changes.
        if (!ranAny) {
            quietAt_ = liveness_;
            break;
        }
    }
}

// Calls one hook on the components of a list, in serial order. The place is kept in passes_, not
// in a local, so that JoinHookLists, LeaveHookLists and ForgetRemoved can correct it when a hook
// changes the list.
template <class F>
void Scene::RunHooks(HookList which, const char* hook, F&& call) {
    // Components made by a hook join the list at its end and wait for the next pass.
    std::vector<Component*>& list = hookLists_[which];
    HookPass& pass = passes_[which];
    const HookPass outer = pass;
    // Serials from here on belong to components attached during the pass. With nextSerial_ at 40,
    // number 39 is still called and 40 ends the loop.
    const uint64_t made = nextSerial_;
    const bool profiling = profiler::enabled();
    pass = {true, 0};
    while (pass.next < list.size()) {
        Component* c = list[pass.next];
        if (c->serial_ >= made) break;
        ++pass.next;  // before the call: the hook may change the list
        if (!Runs(*c)) continue;
        if (profiling) {
            profiler::Scope part(HookPart(*c, which));
            CallHook(*c, hook, [&] { call(*c); });
        } else {
            CallHook(*c, hook, [&] { call(*c); });
        }
    }
    pass = outer;
}

void Scene::BeginFrame() {
    profiler::Scope part("scene systems");
    for (SceneSystem* s : systemOrder_) s->BeginFrame();
}

void Scene::PhysicsStep(float dt) {
    RunHooks(kPhysicsStepList, "OnPhysicsStep", [](Component& c) { c.OnPhysicsStep(); });
    {
        profiler::Scope part("physics step");
        for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->PhysicsStep(dt);
    }
    profiler::Scope part("destruction");
    FlushDestroyed();
}

// First frames come before the OnFrame pass, so a component that starts here gets OnFirstFrame
// ahead of OnFrame. Routines and tweens run after the systems and so see what those did in this
// frame.
void Scene::FrameStep(float dt) {
    RunFirstFrames();
    RunHooks(kFrameList, "OnFrame", [](Component& c) { c.OnFrame(); });
    {
        profiler::Scope part("scene systems");
        for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->FrameStep(dt);
    }
    {
        profiler::Scope part("routines");
        routines_.Resume(engine_.time().gameTime(), engine_.time().frameCount());
    }
    profiler::Scope part("tweens");
    tweens_.Update(dt, engine_.random());
}

void Scene::LateFrame() {
    RunHooks(kLateFrameList, "OnLateFrame", [](Component& c) { c.OnLateFrame(); });
}

void Scene::GuiPassAll(GuiPass& gui) {
    RunHooks(kImmediateDrawList, "OnImmediateDraw", [&gui](Component& c) { c.OnImmediateDraw(gui); });
}

// Every created component hears these, also one whose first frame has not come yet: a quit
// before the first frame is still a quit.
void Scene::ApplicationPause(bool paused) {
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c->created_ && c->isLive())
            CallHook(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

void Scene::ApplicationQuit() {
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c->created_ && c->isLive())
            CallHook(*c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
}

// A delayed request marks nothing: the object stays in normal use until EndOfStep finds that its
// time has come. An immediate one marks the whole subtree at once, so the Find functions skip it,
// but queues only the top, since FlushDestroyed collects the subtree itself.
void Scene::Destroy(SceneObject& obj, float delay) {
    if (obj.destroyPending_) return;
    if (delay > 0) {
        timedDestroy_.push_back({Ref<SceneObject>(&obj), engine_.time().gameTime() + delay});
        return;
    }
    std::vector<SceneObject*> stack{&obj};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->destroyPending_ = true;
        for (Transform* ch : o->transform().children()) stack.push_back(&ch->object());
    }
    destroyQueue_.emplace_back(&obj);
}

void Scene::Destroy(Component& c) {
    // An object cannot do without its transform, so destroying the transform means destroying the
    // object.
    if (dynamic_cast<Transform*>(&c)) {
        Destroy(c.object());
        return;
    }
    if (c.destroyPending_) return;
    c.destroyPending_ = true;
    componentDestroyQueue_.emplace_back(&c);
}

void Scene::EndOfStep() {
    profiler::Scope part("destruction");
    const double now = engine_.time().gameTime();
    if (!timedDestroy_.empty()) {
        std::vector<Ref<SceneObject>> due;
        // Due objects are gathered here and destroyed after the erase, so timedDestroy_ is left
        // alone while it is compacted. Entries whose object has already gone are dropped. The
        // tolerance absorbs rounding: at 2.99999999 a time of 3.0 counts as reached.
        auto it = std::remove_if(timedDestroy_.begin(), timedDestroy_.end(), [&](const Timed& t) {
            if (!t.obj) return true;
            if (now + 1e-7 >= t.when) {
                due.push_back(t.obj);
                return true;
            }
            return false;
        });
        timedDestroy_.erase(it, timedDestroy_.end());
        for (auto& r : due)
            if (SceneObject* o = r.get()) Destroy(*o);
    }
    FlushDestroyed();
}

// The hook runs first, while the systems still know the component. Routines are stopped last,
// which also catches one that OnDestroyed has just started.
void Scene::Teardown(Component& c) {
    CallHook(c, "OnDestroyed", [&c] { c.OnDestroyed(); });
    for (SceneSystem* s : systemOrder_) s->ComponentDestroyed(c);
    routines_.StopOwnedBy(c.handleId());
}

// A round takes both queues, runs the teardown hooks, unlists, and only then frees. An OnDestroyed
// hook can thus still reach the other objects of its round, and what it destroys goes into the
// emptied queues for the next round.
void Scene::FlushDestroyed() {
    // Hooks may destroy more: loop until both queues are empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Ref<Component>> comps;
        comps.swap(componentDestroyQueue_);
        std::vector<Ref<SceneObject>> objs;
        objs.swap(destroyQueue_);

        for (auto& r : comps) {
            Component* c = r.get();
            if (!c || c->removing_) continue;
            c->removing_ = true;
            if (c->created_) Teardown(*c);
        }
        bool anyObject = false;
        for (auto& r : objs) {
            SceneObject* o = r.get();
            if (!o) continue;
            std::vector<SceneObject*> subtree;
            std::vector<SceneObject*> stack{o};
            while (!stack.empty()) {
                SceneObject* x = stack.back();
                stack.pop_back();
                subtree.push_back(x);
                for (Transform* ch : x->transform().children()) stack.push_back(&ch->object());
            }
            for (SceneObject* x : subtree)
                for (auto& c : x->components_) {
                    // A component queued on its own and again through its object is torn down
                    // once, by whichever comes first.
                    if (c->removing_) continue;
                    c->removing_ = true;
                    if (c->created_) Teardown(*c);
                }
            if (Transform* p = o->transform().parent()) p->RemoveChild(&o->transform());
            o->transform().parent_.reset();
            for (SceneObject* x : subtree) x->removing_ = true;
            anyObject = true;
        }
        ForgetRemoved();
        // Lone components: drop them from their (surviving) objects.
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c) continue;
            // Erasing the owning pointer frees the component, which is possible only now that the
            // scene's lists have let go of it.
            auto& list = c->object().components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
        }
        if (!anyObject) continue;
        ForgetRemovedTags(objects_);
        for (auto& up : objects_)
            if (up->removing_) up.reset();
        objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    }
}

// Marks the root, because MoveKeptInto looks at the flag on roots alone and takes their whole
// subtrees along.
void Scene::KeepAcrossLoads(SceneObject& obj) { obj.transform().root().object().keptAcrossLoads_ = true; }

// Hands kept roots and all beneath them to the next scene without running OnDestroyed or OnCreate:
// created_ and started_ travel with the components. Ownership moves by pointer, so the objects
// keep their addresses. Routines of the moved components end here.
void Scene::MoveKeptInto(Scene& next) {
    std::unordered_set<const SceneObject*> moving;
    for (const auto& up : objects_) {
        SceneObject* o = up.get();
        if (!o->keptAcrossLoads_ || o->destroyPending_ || o->transform().parent()) continue;
        std::vector<SceneObject*> stack{o};
        while (!stack.empty()) {
            SceneObject* x = stack.back();
            stack.pop_back();
            moving.insert(x);
            for (Transform* ch : x->transform().children()) stack.push_back(&ch->object());
        }
    }
    if (moving.empty()) return;
    auto isMoving = [&](Component* c) { return moving.count(&c->object()) != 0; };
    std::vector<std::vector<Component*>*> types;
    for (Component* c : components_) {
        if (!isMoving(c)) continue;
        // This scene's systems and routines must not keep pointing at what leaves.
        for (SceneSystem* s : systemOrder_) s->ComponentDestroyed(*c);
        routines_.StopOwnedBy(c->handleId());
        // After everything of the next scene, in the order they had here.
        c->serial_ = next.nextSerial_++;
        next.components_.push_back(c);
        next.byType_[typeid(*c)].push_back(c);
        std::vector<Component*>* ofType = &byType_[typeid(*c)];
        if (std::find(types.begin(), types.end(), ofType) == types.end()) types.push_back(ofType);
        const uint8_t awake = c->frameHooks_ & static_cast<uint8_t>(~c->sleepingHooks_);
        for (int list = 0; list < kHookLists; ++list)
            if (awake & (1 << list)) next.hookLists_[list].push_back(c);
        if (c->created_ && !c->started_) next.pendingStart_.push_back(c);
        ++next.liveness_;
    }
    for (std::vector<Component*>* list : types) list->erase(std::remove_if(list->begin(), list->end(), isMoving), list->end());
    components_.erase(std::remove_if(components_.begin(), components_.end(), isMoving), components_.end());
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), isMoving), pendingStart_.end());
    for (auto& list : hookLists_) list.erase(std::remove_if(list.begin(), list.end(), isMoving), list.end());
    for (auto& up : objects_)
        if (moving.count(up.get())) {
            // The old serial finds the object in this scene's tag list, so it must leave before
            // the number changes; the new serial then places it in the next scene's list.
            LeaveTagList(*up);
            up->scene_ = &next;
            up->serial_ = next.nextObjectSerial_++;
            next.JoinTagList(*up);
            next.objects_.push_back(std::move(up));
        }
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
}

SceneObject* Scene::Find(const std::string& name) const {
    for (const auto& o : objects_)
        if (o->name() == name && !o->destroyPending_ && o->activeInHierarchy()) return o.get();
    return nullptr;
}

// Finds inactive objects too, unlike Find. It builds the path of one object after another until
// one matches, so the cost grows with the scene.
SceneObject* Scene::FindByPath(const std::string& path) const {
    for (const auto& o : objects_)
        if (!o->destroyPending_ && o->path() == path) return o.get();
    return nullptr;
}

SceneObject* Scene::FindWithTag(const std::string& tag) const {
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return nullptr;
    for (SceneObject* o : it->second)
        if (!o->destroyPending_ && o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<SceneObject*> Scene::FindAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return out;
    for (SceneObject* o : it->second)
        if (!o->destroyPending_ && o->activeInHierarchy()) out.push_back(o);
    return out;
}

void Scene::Retag(SceneObject& obj, std::string tag) {
    // Leaving goes by the old tag, so it must happen before tag_ changes.
    LeaveTagList(obj);
    obj.tag_ = std::move(tag);
    JoinTagList(obj);
}

void Scene::JoinTagList(SceneObject& obj) {
    std::vector<SceneObject*>& list = byTag_[obj.tag_];
    // A new object has the highest serial and goes on the end without a search. A retagged older
    // one is put in its place: serial 7 lands between 3 and 9.
    if (list.empty() || list.back()->serial_ < obj.serial_) {
        list.push_back(&obj);
        return;
    }
    const uint64_t serial = obj.serial_;
    list.insert(std::lower_bound(list.begin(), list.end(), serial,
                                 [](const SceneObject* o, uint64_t s) { return o->serial_ < s; }),
                &obj);
}

void Scene::LeaveTagList(SceneObject& obj) {
    auto it = byTag_.find(obj.tag_);
    if (it == byTag_.end()) return;
    std::vector<SceneObject*>& list = it->second;
    auto at = std::lower_bound(list.begin(), list.end(), obj.serial_,
                               [](const SceneObject* o, uint64_t s) { return o->serial_ < s; });
    if (at != list.end() && *at == &obj) list.erase(at);
}

// Collects the affected lists first, so each is compacted once however many of its members go. It
// reads tags from the dying objects and so must run before they are freed.
void Scene::ForgetRemovedTags(const std::vector<std::unique_ptr<SceneObject>>& objects) {
    std::vector<std::vector<SceneObject*>*> lists;
    for (const auto& up : objects)
        if (up && up->removing_) {
            std::vector<SceneObject*>* list = &byTag_[up->tag_];
            if (std::find(lists.begin(), lists.end(), list) == lists.end()) lists.push_back(list);
        }
    for (std::vector<SceneObject*>* list : lists)
        list->erase(std::remove_if(list->begin(), list->end(), [](const SceneObject* o) { return o->removing_; }), list->end());
}

std::vector<SceneObject*> Scene::objects() const {
    std::vector<SceneObject*> out;
    out.reserve(objects_.size());
    for (const auto& o : objects_)
        if (!o->destroyPending_) out.push_back(o.get());
    return out;
}

// Unlike objects(), this includes roots that await destruction.
std::vector<SceneObject*> Scene::roots() const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_)
        if (!o->transform().parent()) out.push_back(o.get());
    return out;
}
