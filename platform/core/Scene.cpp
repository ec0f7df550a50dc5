/*
 * Owns a scene's objects and takes their components through creation, first frame, repeated hooks
 * and destruction. Attaching a component gives it a rising serial and enters it in the lists the
 * passes walk, so hooks run in order of attachment. Creation runs at once, or waits for EndBatch
 * or Begin while a batch is open or the scene has not begun; Create then queues the component for
 * its first frame. Destroy only marks and queues, and FlushDestroyed deletes after a step, so raw
 * pointers stay usable while hooks run. MoveKeptInto hands chosen trees to the next scene.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <unordered_set>

#include <array>
#include <map>

#include "platform/base/Profiler.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/internal/Blueprint.h"

namespace {
// Profile parts per frame hook and component type ("frame: Enemy"), made once for the
// program's life as the profiler needs.
const char* HookPart(const Component& c, int list) {
    // Must follow the order of the hook lists, because RunHooks passes its list index to pick the
    // prefix.
    static const char* const kPrefix[] = {"frame: ", "late frame: ", "physics step: ", "immediate draw: "};
    // Keyed by the address of the type's name, not its text. Map nodes do not move and nothing is
    // erased, so the pointers handed out stay valid.
    static std::map<const std::string*, std::array<std::string, 4>> parts;
    const std::string& type = c.typeName();
    auto [it, fresh] = parts.try_emplace(&type);
    if (fresh)
        for (int i = 0; i < 4; ++i) it->second[static_cast<size_t>(i)] = kPrefix[i] + type;
    return it->second[static_cast<size_t>(list)].c_str();
}
}  // namespace

Scene::Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {
    // Gives every hook list its own place field in the component, as one component can be in
    // several of these lists at once.
    static uint32_t& (*const kPlaces[kHookLists])(Component*) = {
        [](Component* c) -> uint32_t& { return PlaceOf<kFrameList>{}(c); },
        [](Component* c) -> uint32_t& { return PlaceOf<kLateFrameList>{}(c); },
        [](Component* c) -> uint32_t& { return PlaceOf<kPhysicsStepList>{}(c); },
        [](Component* c) -> uint32_t& { return PlaceOf<kImmediateDrawList>{}(c); },
    };
    for (int i = 0; i < kHookLists; ++i) hookLists_[i].members = decltype(HookList::members)(kPlaces[i]);
    // A routine started before the first Resume then counts from the present: at game time 40,
    // Seconds(3) wakes at 43 and not at 3.
    routines_.SetClock(engine.time().gameTime(), engine.time().frameCount());
    routines_.SetFailureHandler([&engine] { engine.NoteHookFailure(); });
}

Scene::~Scene() {
    // Routine frames go first, while the components that own them still exist.
    routines_.Clear();
    tweens_.Clear();
    // Objects first, while the systems can still hear about their components.
    objects_.ForEach([&](SceneObject* obj) {
        for (auto& c : obj->components_)
            if (c->created_ && !c->destroyPending_) {
                Component& comp = *c;
                CallHook(comp, "OnDestroyed", [&comp] { comp.OnDestroyed(); });
                for (SceneSystem* s : systemOrder_) s->ComponentDestroyed(comp);
            }
    });
    components_.Clear();
    typeLists_.clear();
    typeIndex_.clear();
    byTag_.clear();
    for (auto& list : hookLists_) list.members.Clear();
    pendingStart_.Clear();
    // Children before parents keeps transforms' parent handles valid while they go.
    std::vector<SceneObject*> all;
    objects_.ForEach([&](SceneObject* o) { all.push_back(o); });
    objects_.Clear();
    for (auto it = all.rbegin(); it != all.rend(); ++it) delete *it;
    // The systems go after the objects, and this list of plain pointers before the systems it
    // points to.
    systemOrder_.clear();
    systems_.clear();
}

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
    SceneObject& ref = *new SceneObject(*this, std::move(name));
    // The serial has to be set before the object joins the tag list and objects_, which are both
    // ordered by it.
    ref.serial_ = nextObjectSerial_++;
    JoinTagList(ref);
    objects_.PushBack(&ref, ref.serial_);
    ++batchDepth_;  // the transform and parent go in before anyone is told
    ref.Attach(MakeComponent<Transform>());
    if (parent) ref.transform().SetParent(parent, false);
    --batchDepth_;
    // Within an outer batch, creation is left to EndBatch. Otherwise it happens here, and the
    // reference the transform left in batchPending_ is skipped by the next EndBatch because
    // created_ is set.
    if (batchDepth_ == 0 && begun_) CreateComponents(ref);
    return ref;
}

void Scene::BeginBatch() { ++batchDepth_; }

void Scene::EndBatch() {
    if (--batchDepth_ > 0) return;
    std::vector<Ref<Component>> pending;
    // Swapped out first, because an OnCreate may open a batch of its own and fill batchPending_
    // again.
    pending.swap(batchPending_);
    // Before Begin the list can be dropped, since Begin walks all components itself.
    if (!begun_) return;
    for (const Ref<Component>& r : pending)
        if (Component* c = r.get(); c && !c->created_ && c->object().activeInHierarchy()) Create(*c);
}

void Scene::Create(Component& c) {
    // Lets RunFirstFrames look at the waiting components again.
    ++liveness_;
    // Set before the hook, so that a creation walk started from inside OnCreate does not run it a
    // second time.
    c.created_ = true;
    CallHook(c, "OnCreate", [&c] { c.OnCreate(); });
    AddPending(c);
}

void Scene::AddPending(Component& c) { pendingStart_.PushBack(&c, nextPending_++); }

void Scene::FirstFrame(Component& c) {
    c.started_ = true;
    CallHook(c, "OnFirstFrame", [&c] { c.OnFirstFrame(); });
}

// Takes components off every list while they are still alive; deleting them is up to the caller.
// It reads typeList_, so that index must still belong to this scene.
void Scene::ForgetRemoved(const std::vector<Component*>& removed) {
    for (Component* c : removed) {
        components_.Remove(c);
        typeLists_[c->typeList_]->Remove(c);
        pendingStart_.Remove(c);
        for (HookList& list : hookLists_) list.members.Remove(c);
    }
    components_.Tidy();
    pendingStart_.Tidy();
    // A list with a pass under way keeps its holes, since closing them would shift the slots that
    // pass.next counts; RunHooks tidies it when the outermost pass ends.
    for (HookList& list : hookLists_)
        if (!list.running) list.members.Tidy();
    for (Component* c : removed) typeLists_[c->typeList_]->Tidy();
}

void Scene::Relist(Component& c) {
    // ForgetRemoved takes this one off the lists, and listing it again would leave a pointer to a
    // deleted component.
    if (c.removing_) return;
    // Bit i stands for hook list i: a value of 5 (binary 101) wants lists 0 and 2, the frame and
    // physics step lists, and leaves the other two. Insertion goes by serial, so a component
    // enabled again gets its old turn back.
    const uint8_t wanted = Listed(c);
    for (int i = 0; i < kHookLists; ++i) {
        HookList& list = hookLists_[i];
        const bool member = list.members.contains(&c);
        if (wanted & (1 << i)) {
            // Before the pass's place it has had its turn; at or after it, it is still to come.
            if (!member) list.members.Insert(&c, c.serial_, list.running ? &list.next : nullptr);
        } else if (member) {
            list.members.Remove(&c);
            if (!list.running) list.members.Tidy();
        }
    }
}

void Scene::JoinLists(Component& c) {
    // A type seen for the first time gets the next free index: with 7 lists, the new one is number
    // 7, matching the push below.
    auto [it, fresh] = typeIndex_.try_emplace(typeid(c), static_cast<uint32_t>(typeLists_.size()));
    if (fresh) typeLists_.push_back(std::make_unique<TypeList>());
    c.typeList_ = it->second;
    // Appending keeps the lists sorted only because callers hand out a fresh, highest serial just
    // before this.
    components_.PushBack(&c, c.serial_);
    typeLists_[c.typeList_]->PushBack(&c, c.serial_);
    const uint8_t listed = Listed(c);
    for (int list = 0; list < kHookLists; ++list)
        if (listed & (1 << list)) hookLists_[list].members.PushBack(&c, c.serial_);
}

void Scene::DiscardBatch(const std::vector<SceneObject*>& created) {
    // Nothing has run on these yet: remove them without any hook.
    std::unordered_set<const SceneObject*> dead(created.begin(), created.end());
    std::vector<Component*> removed;
    for (const SceneObject* o : created) {
        for (const auto& c : o->components_) {
            c->removing_ = true;
            removed.push_back(c.get());
        }
        // Only a parent that survives needs unlinking; links among the discarded objects go with
        // them.
        if (Transform* p = o->transform().parent(); p && !dead.count(&p->object())) p->RemoveChild(&o->transform());
    }
    ForgetRemoved(removed);
    batchPending_.clear();
    for (SceneObject* o : created) {
        LeaveTagList(*o);
        objects_.Remove(o);
    }
    // Last made first, as a scene's objects go.
    std::vector<SceneObject*> order(created.begin(), created.end());
    std::sort(order.begin(), order.end(), [](const SceneObject* a, const SceneObject* b) { return a->serial_ > b->serial_; });
    for (SceneObject* o : order) delete o;
    objects_.Tidy();
}

SceneObject& Scene::PlaceCopy(const Template& t, Transform* parent, const Vec3* position, const Quat* rotation) {
    const Blueprint& blueprint = t.blueprint(engine_);
    BeginBatch();
    SceneObject* root = nullptr;
    std::vector<SceneObject*> created;
    try {
        const std::vector<SceneObject*> roots = blueprint.Build(*this, parent, created);
        // Thrown inside the try, so an empty blueprint is cleaned up in the same way as a failed
        // build.
        if (roots.empty()) throw AssetError(blueprint.file + ": holds no object");
        root = roots.front();
    } catch (...) {
        DiscardBatch(created);
        // Closes the batch on the failure path too; otherwise batchDepth_ would stay raised and
        // hold back all later creation.
        EndBatch();
        throw;
    }
    // Placed before EndBatch, so that an OnCreate run there already sees the final position. Null
    // keeps what the blueprint gave, and only the first root is placed and returned.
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
    JoinLists(c);
    // During a batch the component waits for EndBatch. Outside one it is created at once if the
    // scene has begun and the object is active; failing that, Begin or ActivityChanged creates it
    // later.
    if (batchDepth_ > 0) {
        batchPending_.push_back(Ref<Component>(&c));
        return;
    }
    if (begun_ && c.object().activeInHierarchy()) Create(c);
}

void Scene::CreateComponents(SceneObject& obj) {
    if (!obj.activeInHierarchy()) return;
    // By index with the size read each time, because an OnCreate may attach components and
    // reallocate the vector. Those are normally created on attachment, and the created_ test skips
    // them.
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component* c = obj.components_[i].get();
        if (c->created_ || c->destroyPending_) continue;
        Create(*c);
    }
    const auto children = obj.transform().children();
    // An object's own components are created before those of its children.
    for (Transform* child : children) CreateComponents(child->object());
}

void Scene::ObjectChanged(SceneObject& obj) {
    for (SceneSystem* s : systemOrder_) s->ObjectChanged(obj);
}

void Scene::EnabledChanged(Component& c) {
    ++liveness_;
    Relist(c);
}

void Scene::ActivityChanged(SceneObject& obj) {
    ++liveness_;
    // Parts that were inactive until now get their creation step here, before the notice below,
    // which they receive as well.
    if (begun_ && batchDepth_ == 0) CreateComponents(obj);
    // Hooks run only after the whole walk, as they may change the tree; the references turn null
    // for components deleted meanwhile.
    std::vector<Ref<Component>> notify;
    std::vector<SceneObject*> stack{&obj};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->components_) {
            Relist(*c);
            if (c->created_) notify.emplace_back(c.get());
        }
        for (Transform* ch : o->transform().children()) stack.push_back(&ch->object());
    }
    for (auto& r : notify)
        if (Component* c = r.get()) CallHook(*c, "OnActivityChanged", [c] { c->OnActivityChanged(); });
}

void Scene::Begin() {
    if (begun_) return;
    // Set before the walk, so that what an OnCreate attaches is created right away and not left
    // waiting.
    begun_ = true;
    // Creation steps of the whole load, in creation order.
    const size_t n = components_.slots();
    // The count is fixed up front so the walk ends even if hooks attach more; the second bound
    // covers a list that has shrunk. Inactive objects are passed over until ActivityChanged
    // reaches them.
    for (size_t i = 0; i < n && i < components_.slots(); ++i) {
        Component* c = components_[i];
        if (!c || c->created_ || c->destroyPending_ || !c->object().activeInHierarchy()) continue;
        Create(*c);
    }
    batchPending_.clear();
}

void Scene::RunFirstFrames() {
    // What waits stays waiting until something is created, enabled or switched on.
    if (pendingStart_.empty() || quietAt_ == liveness_) return;
    profiler::Scope part("first frames");
    // A first frame may create objects whose creation already ran: keep going until quiet.
    for (int pass = 0; pass < 16 && !pendingStart_.empty(); ++pass) {
        std::vector<Component*> batch;
        batch.reserve(pendingStart_.size());
        pendingStart_.ForEach([&](Component* c) { batch.push_back(c); });
        pendingStart_.Clear();
        bool ranAny = false;
        // The plain pointers hold for the whole batch, because Destroy called from a hook only
        // queues.
        for (Component* c : batch) {
            if (c->started_) continue;
            if (!c->enabled_ || c->destroyPending_ || c->object_->destroyPending_ || !c->object_->activeInHierarchy_) {
                AddPending(*c);  // waits until enabled and active
                continue;
            }
            ranAny = true;
            FirstFrame(*c);
        }
        if (!ranAny) {
            // All that is left is blocked. Until liveness_ moves on, the calls of later frames
            // return at the top without going through the list.
            quietAt_ = liveness_;
            break;
        }
    }
}

template <class F>
void Scene::RunHooks(int which, const char* hook, F&& call) {
    // Components made by a hook join the list at its end and wait for the next pass.
    HookList& pass = hookLists_[which];
    const auto& list = pass.members;
    // A hook can set off another pass over the same list, so the outer pass's place is saved here
    // and restored at the end.
    const bool outerRunning = pass.running;
    const size_t outerNext = pass.next;
    // Marks where this pass ends: if nextSerial_ is 50 on entry, a component attached by a hook
    // gets 50 or more. As the list is sorted by serial, the first such slot can end the loop.
    const uint64_t made = nextSerial_;
    const bool profiling = profiler::enabled();
    pass.running = true;
    pass.next = 0;
    while (pass.next < list.slots()) {
        Component* c = list[pass.next];
        if (list.serialAt(pass.next) >= made) break;
        ++pass.next;  // before the call: the hook may change the list
        if (!c || !Runs(*c)) continue;
        if (profiling) {
            profiler::Scope part(HookPart(*c, which));
            CallHook(*c, hook, [&] { call(*c); });
        } else {
            CallHook(*c, hook, [&] { call(*c); });
        }
    }
    pass.running = outerRunning;
    pass.next = outerNext;
    // Only the outermost pass may close the holes, as an inner one would move slots under the
    // outer index.
    if (!pass.running) pass.members.Tidy();
}

void Scene::BeginFrame() {
    profiler::Scope part("scene systems");
    for (SceneSystem* s : systemOrder_) s->BeginFrame();
}

void Scene::PhysicsStep(float dt) {
    // The difference turns the list constant into an index counted from zero, with the frame list
    // at 0.
    RunHooks(kPhysicsStepList - kFrameList, "OnPhysicsStep", [](Component& c) { c.OnPhysicsStep(); });
    {
        profiler::Scope part("physics step");
        // By index, so that a system added during the step does not invalidate the walk.
        for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->PhysicsStep(dt);
    }
    profiler::Scope part("destruction");
    // Flushed in every physics step, so the next step no longer meets what this one destroyed.
    FlushDestroyed();
}

void Scene::FrameStep(float dt) {
    // Comes before the frame hooks, so a component that is ready has its first frame behind it
    // when they run. One created during those hooks waits for the next FrameStep.
    RunFirstFrames();
    RunHooks(kFrameList - kFrameList, "OnFrame", [](Component& c) { c.OnFrame(); });
    {
        profiler::Scope part("scene systems");
        for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->FrameStep(dt);
    }
    {
        profiler::Scope part("routines");
        // Routines resume after the frame hooks and systems, and so see what those changed in this
        // frame.
        routines_.Resume(engine_.time().gameTime(), engine_.time().frameCount());
    }
    profiler::Scope part("tweens");
    tweens_.Update(dt, engine_.random());
}

void Scene::LateFrame() {
    RunHooks(kLateFrameList - kFrameList, "OnLateFrame", [](Component& c) { c.OnLateFrame(); });
}

void Scene::GuiPassAll(GuiPass& gui) {
    RunHooks(kImmediateDrawList - kFrameList, "OnImmediateDraw", [&gui](Component& c) { c.OnImmediateDraw(gui); });
}

// Every created component hears these, also one whose first frame has not come yet: a quit
// before the first frame is still a quit.
void Scene::ApplicationPause(bool paused) {
    const size_t n = components_.slots();
    for (size_t i = 0; i < n && i < components_.slots(); ++i)
        if (Component* c = components_[i]; c && c->created_ && c->isLive())
            CallHook(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

void Scene::ApplicationQuit() {
    const size_t n = components_.slots();
    for (size_t i = 0; i < n && i < components_.slots(); ++i)
        if (Component* c = components_[i]; c && c->created_ && c->isLive())
            CallHook(*c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
}

void Scene::Destroy(SceneObject& obj, float delay) {
    if (obj.destroyPending_) return;
    // With a delay nothing is marked yet, and the object stays findable until its time: asked at
    // game time 10 with a delay of 2.5, it is due at 12.5. Zero, negative and NaN delays fall
    // through to the immediate case.
    if (delay > 0) {
        timedDestroy_.push_back({engine_.time().gameTime() + delay, nextTimed_++, Ref<SceneObject>(&obj)});
        std::push_heap(timedDestroy_.begin(), timedDestroy_.end(), std::greater<>{});
        return;
    }
    // The whole subtree is marked now, so lookups skip it at once, but only the top is queued
    // because FlushDestroyed walks down from there.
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
    // Scene code reaches every object through its transform, so removing that means removing the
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
    if (!timedDestroy_.empty() && now + 1e-7 >= timedDestroy_.front().when) {
        // What comes due together goes in the order it was asked for.
        std::vector<Timed> due;
        while (!timedDestroy_.empty() && now + 1e-7 >= timedDestroy_.front().when) {
            std::pop_heap(timedDestroy_.begin(), timedDestroy_.end(), std::greater<>{});
            due.push_back(std::move(timedDestroy_.back()));
            timedDestroy_.pop_back();
        }
        // The heap gives them by due time. If the first request was for 5.02 and the second for
        // 5.01, and both are met at 5.03, the first still goes first.
        std::sort(due.begin(), due.end(), [](const Timed& a, const Timed& b) { return a.order < b.order; });
        for (const Timed& t : due)
            if (SceneObject* o = t.obj.get()) Destroy(*o);
    }
    FlushDestroyed();
}

void Scene::Teardown(Component& c) {
    // The hook comes first, while the systems still know the component. Routines are stopped last,
    // which also catches one that OnDestroyed itself starts.
    CallHook(c, "OnDestroyed", [&c] { c.OnDestroyed(); });
    for (SceneSystem* s : systemOrder_) s->ComponentDestroyed(c);
    routines_.StopOwnedBy(c.handleId());
}

void Scene::FlushDestroyed() {
    // Hooks may destroy more: loop until both queues are empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // The queues are swapped out because hooks add to them during the loops; such additions
        // are handled in the next round.
        std::vector<Ref<Component>> comps;
        comps.swap(componentDestroyQueue_);
        std::vector<Ref<SceneObject>> objs;
        objs.swap(destroyQueue_);

        std::vector<Component*> removed;
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c || c->removing_) continue;
            // Set before the hook, so a second entry for the same component is skipped. One that
            // was never created goes without OnDestroyed.
            c->removing_ = true;
            removed.push_back(c);
            if (c->created_) Teardown(*c);
        }
        std::vector<SceneObject*> gone;
        for (auto& r : objs) {
            SceneObject* o = r.get();
            if (!o || o->removing_) continue;
            std::vector<SceneObject*> subtree;
            std::vector<SceneObject*> stack{o};
            while (!stack.empty()) {
                SceneObject* x = stack.back();
                stack.pop_back();
                subtree.push_back(x);
                for (Transform* ch : x->transform().children()) stack.push_back(&ch->object());
            }
            // The subtree was collected in full before its hooks run, so changes they make to the
            // tree do not disturb this loop.
            for (SceneObject* x : subtree)
                for (auto& c : x->components_) {
                    if (c->removing_) continue;
                    c->removing_ = true;
                    removed.push_back(c.get());
                    if (c->created_) Teardown(*c);
                }
            // Only the top needs unlinking from a parent that may survive; everything below is
            // deleted along with it.
            if (Transform* p = o->transform().parent()) p->RemoveChild(&o->transform());
            o->transform().parent_.reset();
            // The removing_ mark keeps an object out of gone the second time, should two queued
            // trees both reach it, so it is deleted once.
            for (SceneObject* x : subtree)
                if (!x->removing_) {
                    x->removing_ = true;
                    gone.push_back(x);
                }
        }
        // Has to come before any deletion, since the lists hold plain pointers and each component
        // is read to find its type list.
        ForgetRemoved(removed);
        // Lone components: drop them from their (surviving) objects.
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c) continue;
            auto& list = c->object().components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
        }
        // Objects go last, because the loop above still reaches them through their components.
        DeleteObjects(gone);
    }
}

void Scene::DeleteObjects(std::vector<SceneObject*>& gone) {
    if (gone.empty()) return;
    for (SceneObject* o : gone) {
        LeaveTagList(*o);
        objects_.Remove(o);
    }
    // Objects from several queued trees are deleted oldest first, whatever order the walks found
    // them in.
    std::sort(gone.begin(), gone.end(), [](const SceneObject* a, const SceneObject* b) { return a->serial_ < b->serial_; });
    for (SceneObject* o : gone) delete o;
    objects_.Tidy();
}

// Marks the root, because MoveKeptInto only considers objects without a parent and takes their
// whole tree along.
void Scene::KeepAcrossLoads(SceneObject& obj) { obj.transform().root().object().keptAcrossLoads_ = true; }

void Scene::MoveKeptInto(Scene& next) {
    std::unordered_set<const SceneObject*> moving;
    objects_.ForEach([&](SceneObject* o) {
        if (!o->keptAcrossLoads_ || o->destroyPending_ || o->transform().parent()) return;
        std::vector<SceneObject*> stack{o};
        while (!stack.empty()) {
            SceneObject* x = stack.back();
            stack.pop_back();
            moving.insert(x);
            for (Transform* ch : x->transform().children()) stack.push_back(&ch->object());
        }
    });
    if (moving.empty()) return;
    std::vector<Component*> leaving;
    components_.ForEach([&](Component* c) {
        if (moving.count(&c->object())) leaving.push_back(c);
    });
    for (Component* c : leaving) {
        // This scene's systems and routines must not keep pointing at what leaves.
        for (SceneSystem* s : systemOrder_) s->ComponentDestroyed(*c);
        // Routines do not move with their owner: those running here end, while the component
        // itself lives on.
        routines_.StopOwnedBy(c->handleId());
    }
    // Must run before JoinLists, which overwrites typeList_ with an index into the next scene's
    // lists.
    ForgetRemoved(leaving);
    for (Component* c : leaving) {
        // After everything of the next scene, in the order they had here.
        c->serial_ = next.nextSerial_++;
        next.JoinLists(*c);
        // ForgetRemoved took it off the waiting list here, so a first frame still owed is queued
        // again in the next scene. OnCreate is not repeated.
        if (c->created_ && !c->started_) next.AddPending(*c);
        ++next.liveness_;
    }
    // Collected first, because the loop below removes entries from objects_.
    std::vector<SceneObject*> movers;
    objects_.ForEach([&](SceneObject* o) {
        if (moving.count(o)) movers.push_back(o);
    });
    for (SceneObject* o : movers) {
        o->transform().Follow(nullptr);  // this scene's systems stay behind
        // Leaves the old lists under its old serial, and only then is renumbered and entered in
        // the new ones.
        LeaveTagList(*o);
        objects_.Remove(o);
        o->scene_ = &next;
        o->serial_ = next.nextObjectSerial_++;
        next.JoinTagList(*o);
        next.objects_.PushBack(o, o->serial_);
    }
    objects_.Tidy();
}

SceneObject* Scene::Find(const std::string& name) const {
    for (size_t i = 0; i < objects_.slots(); ++i)
        if (SceneObject* o = objects_[i]; o && o->name() == name && !o->destroyPending_ && o->activeInHierarchy()) return o;
    return nullptr;
}

SceneObject* Scene::FindByPath(const std::string& path) const {
    // Unlike Find, this also returns inactive objects; if several share a path, the oldest wins.
    for (size_t i = 0; i < objects_.slots(); ++i)
        if (SceneObject* o = objects_[i]; o && !o->destroyPending_ && o->path() == path) return o;
    return nullptr;
}

SceneObject* Scene::FindWithTag(const std::string& tag) const {
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return nullptr;
    const auto& list = it->second;
    for (size_t i = 0; i < list.slots(); ++i)
        if (SceneObject* o = list[i]; o && !o->destroyPending_ && o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<SceneObject*> Scene::FindAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return out;
    it->second.ForEach([&](SceneObject* o) {
        if (!o->destroyPending_ && o->activeInHierarchy()) out.push_back(o);
    });
    return out;
}

void Scene::Retag(SceneObject& obj, std::string tag) {
    // Has to happen while tag_ still holds the old tag, which is the key LeaveTagList looks under.
    LeaveTagList(obj);
    obj.tag_ = std::move(tag);
    JoinTagList(obj);
}

// Inserted by serial and not appended: a retagged object may be older than the list's members, and
// tag lookups return the oldest match first.
void Scene::JoinTagList(SceneObject& obj) { byTag_[obj.tag_].Insert(&obj, obj.serial_); }

void Scene::LeaveTagList(SceneObject& obj) {
    auto it = byTag_.find(obj.tag_);
    if (it == byTag_.end()) return;
    it->second.Remove(&obj);
    it->second.Tidy();
}

std::vector<SceneObject*> Scene::objects() const {
    std::vector<SceneObject*> out;
    out.reserve(objects_.size());
    objects_.ForEach([&](SceneObject* o) {
        if (!o->destroyPending_) out.push_back(o);
    });
    return out;
}

std::vector<SceneObject*> Scene::roots() const {
    std::vector<SceneObject*> out;
    // Objects waiting to be destroyed are included here, while objects() leaves them out.
    objects_.ForEach([&](SceneObject* o) {
        if (!o->transform().parent()) out.push_back(o);
    });
    return out;
}
