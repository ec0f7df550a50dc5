#include "platform/core/Scene.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneFile.h"

Scene::Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {
    routines_.SetClock(engine.time().gameTime(), engine.time().frameCount());
}

Scene::~Scene() {
    routines_.Clear();
    tweens_.Clear();
    // Objects first, while the systems can still hear about their components.
    for (auto& obj : objects_)
        for (auto& c : obj->components_)
            if (c->created_ && !c->destroyPending_) {
                c->OnDestroyed();
                for (SceneSystem* s : systemOrder_) s->ComponentDestroyed(*c);
            }
    components_.clear();
    // Children before parents keeps transforms' parent handles valid while they go.
    while (!objects_.empty()) objects_.pop_back();
    systemOrder_.clear();
    systems_.clear();
}

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    SceneObject& ref = *obj;
    objects_.push_back(std::move(obj));
    ++batchDepth_;  // the transform and parent go in before anyone is told
    ref.Attach(std::make_unique<Transform>());
    if (parent) ref.transform().SetParent(parent, false);
    --batchDepth_;
    if (batchDepth_ == 0 && begun_) CreateComponents(ref);
    return ref;
}

void Scene::BeginBatch() { ++batchDepth_; }

void Scene::EndBatch() {
    if (--batchDepth_ > 0) return;
    std::vector<Ref<Component>> pending;
    pending.swap(batchPending_);
    if (!begun_) return;
    for (const Ref<Component>& r : pending)
        if (Component* c = r.get(); c && !c->created_ && c->object().activeInHierarchy()) {
            c->created_ = true;
            c->OnCreate();
            pendingStart_.push_back(c);
        }
}

void Scene::DiscardBatch(const std::vector<SceneObject*>& created) {
    // Nothing has run on these yet: remove them without any hook.
    std::unordered_set<const SceneObject*> dead(created.begin(), created.end());
    std::unordered_set<const Component*> deadComponents;
    for (const SceneObject* o : created) {
        for (const auto& c : o->components_) deadComponents.insert(c.get());
        if (Transform* p = o->transform().parent(); p && !dead.count(&p->object())) p->RemoveChild(&o->transform());
    }
    auto isDead = [&](Component* c) { return deadComponents.count(c) != 0; };
    components_.erase(std::remove_if(components_.begin(), components_.end(), isDead), components_.end());
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), isDead), pendingStart_.end());
    batchPending_.clear();
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
        if (dead.count(it->get())) it->reset();
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
}

SceneObject& Scene::PlaceCopy(const Template& t, Transform* parent, const Vec3* position, const Quat* rotation) {
    BeginBatch();
    SceneObject* root = nullptr;
    try {
        root = scenefile::Build(*this, t.document, t.file, parent).front();
    } catch (...) {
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
    components_.push_back(&c);
    if (batchDepth_ > 0) {
        batchPending_.push_back(Ref<Component>(&c));
        return;
    }
    if (begun_ && c.object().activeInHierarchy()) {
        c.created_ = true;
        c.OnCreate();
        pendingStart_.push_back(&c);
    }
}

void Scene::CreateComponents(SceneObject& obj) {
    if (!obj.activeInHierarchy()) return;
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component* c = obj.components_[i].get();
        if (c->created_ || c->destroyPending_) continue;
        c->created_ = true;
        c->OnCreate();
        pendingStart_.push_back(c);
    }
    const auto children = obj.transform().children();
    for (Transform* child : children) CreateComponents(child->object());
}

void Scene::ActivityChanged(SceneObject& obj) {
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
        if (Component* c = r.get()) c->OnActivityChanged();
}

void Scene::Begin() {
    if (begun_) return;
    begun_ = true;
    // Creation steps of the whole load, in creation order.
    const size_t n = components_.size();
    for (size_t i = 0; i < n && i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->created_ || c->destroyPending_ || !c->object().activeInHierarchy()) continue;
        c->created_ = true;
        c->OnCreate();
        pendingStart_.push_back(c);
    }
    batchPending_.clear();
}

void Scene::RunFirstFrames() {
    // A first frame may create objects whose creation already ran: keep going until quiet.
    for (int pass = 0; pass < 16 && !pendingStart_.empty(); ++pass) {
        std::vector<Component*> batch;
        batch.swap(pendingStart_);
        bool ranAny = false;
        for (Component* c : batch) {
            if (c->started_) continue;
            if (!c->isLive()) {
                pendingStart_.push_back(c);  // waits until enabled and active
                continue;
            }
            c->started_ = true;
            ranAny = true;
            c->OnFirstFrame();
        }
        if (!ranAny) break;
    }
}

void Scene::BeginFrame() {
    for (SceneSystem* s : systemOrder_) s->BeginFrame();
}

void Scene::PhysicsStep(float dt) {
    ForEachLive([](Component& c) { c.OnPhysicsStep(); });
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->PhysicsStep(dt);
    FlushDestroyed();
}

void Scene::FrameStep(float dt) {
    RunFirstFrames();
    ForEachLive([](Component& c) { c.OnFrame(); });
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->FrameStep(dt);
    routines_.Resume(engine_.time().gameTime(), engine_.time().frameCount());
    tweens_.Update(dt, engine_.random());
}

void Scene::LateFrame() {
    ForEachLive([](Component& c) { c.OnLateFrame(); });
}

void Scene::GuiPassAll(GuiPass& gui) {
    ForEachLive([&gui](Component& c) { c.OnImmediateDraw(gui); });
}

// Every created component hears these, also one whose first frame has not come yet: a quit
// before the first frame is still a quit.
void Scene::ApplicationPause(bool paused) {
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
        if (components_[i]->created_ && components_[i]->isLive()) components_[i]->OnApplicationPause(paused);
}

void Scene::ApplicationQuit() {
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
        if (components_[i]->created_ && components_[i]->isLive()) components_[i]->OnApplicationQuit();
}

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
    if (dynamic_cast<Transform*>(&c)) {
        Destroy(c.object());
        return;
    }
    if (c.destroyPending_) return;
    c.destroyPending_ = true;
    componentDestroyQueue_.emplace_back(&c);
}

void Scene::EndOfStep() {
    const double now = engine_.time().gameTime();
    if (!timedDestroy_.empty()) {
        std::vector<Ref<SceneObject>> due;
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

void Scene::Teardown(Component& c) {
    c.OnDestroyed();
    for (SceneSystem* s : systemOrder_) s->ComponentDestroyed(c);
    routines_.StopOwnedBy(c.handleId());
}

void Scene::FlushDestroyed() {
    // Hooks may destroy more: loop until both queues are empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Ref<Component>> comps;
        comps.swap(componentDestroyQueue_);
        std::vector<Ref<SceneObject>> objs;
        objs.swap(destroyQueue_);

        std::unordered_set<const Component*> deadComponents;
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c) continue;
            if (c->created_) Teardown(*c);
            deadComponents.insert(c);
        }
        std::vector<SceneObject*> deadObjects;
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
                    if (c->created_ && !deadComponents.count(c.get())) Teardown(*c);
                    deadComponents.insert(c.get());
                }
            if (Transform* p = o->transform().parent()) p->RemoveChild(&o->transform());
            o->transform().parent_.reset();
            deadObjects.insert(deadObjects.end(), subtree.begin(), subtree.end());
        }
        auto isDead = [&](Component* c) { return deadComponents.count(c) != 0; };
        components_.erase(std::remove_if(components_.begin(), components_.end(), isDead), components_.end());
        pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), isDead), pendingStart_.end());
        // Lone components: drop them from their (surviving) objects.
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c) continue;
            auto& list = c->object().components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
        }
        std::unordered_set<const SceneObject*> deadSet(deadObjects.begin(), deadObjects.end());
        for (auto& up : objects_)
            if (deadSet.count(up.get())) up.reset();
        objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    }
}

void Scene::KeepAcrossLoads(SceneObject& obj) { obj.transform().root().object().keptAcrossLoads_ = true; }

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
    for (Component* c : components_) {
        if (!isMoving(c)) continue;
        // This scene's systems and routines must not keep pointing at what leaves.
        for (SceneSystem* s : systemOrder_) s->ComponentDestroyed(*c);
        routines_.StopOwnedBy(c->handleId());
        next.components_.push_back(c);
        if (c->created_ && !c->started_) next.pendingStart_.push_back(c);
    }
    components_.erase(std::remove_if(components_.begin(), components_.end(), isMoving), components_.end());
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), isMoving), pendingStart_.end());
    for (auto& up : objects_)
        if (moving.count(up.get())) {
            up->scene_ = &next;
            next.objects_.push_back(std::move(up));
        }
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
}

SceneObject* Scene::Find(const std::string& name) const {
    for (const auto& o : objects_)
        if (o->name() == name && !o->destroyPending_ && o->activeInHierarchy()) return o.get();
    return nullptr;
}

SceneObject* Scene::FindByPath(const std::string& path) const {
    for (const auto& o : objects_)
        if (!o->destroyPending_ && o->path() == path) return o.get();
    return nullptr;
}

SceneObject* Scene::FindWithTag(const std::string& tag) const {
    for (const auto& o : objects_)
        if (o->tag() == tag && !o->destroyPending_ && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Scene::FindAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_)
        if (o->tag() == tag && !o->destroyPending_ && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

std::vector<SceneObject*> Scene::objects() const {
    std::vector<SceneObject*> out;
    out.reserve(objects_.size());
    for (const auto& o : objects_)
        if (!o->destroyPending_) out.push_back(o.get());
    return out;
}

std::vector<SceneObject*> Scene::roots() const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_)
        if (!o->transform().parent()) out.push_back(o.get());
    return out;
}
