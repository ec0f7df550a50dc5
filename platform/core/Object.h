#pragma once
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"

class Transform;

// A system that keeps copies of where things are (physics), told when a transform it follows
// changes, itself or through a parent: once, until it has heard the transform again.
class TransformFollower {
public:
    virtual void TransformChanged(Transform& t) = 0;

protected:
    ~TransformFollower() = default;
};

// Position, rotation and scale of a scene object, relative to its parent. Every scene object
// has exactly one, as its first component.
class Transform final : public Component {
public:
    Vec3 position() const;
    void SetPosition(const Vec3& world);
    Quat rotation() const;
    void SetRotation(const Quat& world);
    // SetRotation, except that the rotation it holds already is no change at all: its version
    // stays, so nothing following it sees a move. For turns made every frame that mostly hold
    // (a dynamic physics body is placed anew at every write of its transform: it wants those).
    // Returns whether it turned.
    bool TurnTo(const Quat& world);
    Vec3 eulerAngles() const { return math::ToEuler(rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(math::FromEuler(degrees)); }

    const Vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p);
    const Quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q);
    Vec3 localEulerAngles() const { return math::ToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vec3& d) { SetLocalRotation(math::FromEuler(d)); }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s);
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * math::kForward; }
    Vec3 right() const { return rotation() * math::kRight; }
    Vec3 up() const { return rotation() * math::kUp; }

    Mat4 localToWorld() const;
    Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;

    Transform* parent() const { return parent_.get(); }
    // Re-parents; keepWorld keeps the world position, rotation and (as far as it can) scale.
    void SetParent(Transform* parent, bool keepWorld = true);
    size_t childCount() const { return children_.size(); }
    Transform& child(size_t i) const { return *children_[i]; }
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    Transform& root();

    // Points the forward axis at a point (or a transform's origin), world up as up.
    void LookAt(const Vec3& worldPoint, const Vec3& up = math::kUp);
    void LookAt(const Transform& target) { LookAt(target.position()); }
    enum class Space { Self, World };
    // Rotates by Euler angles about its own axes or the world's.
    void Rotate(const Vec3& degrees, Space space = Space::Self);

    // Bumped on every change of this transform or an ancestor; lets systems skip unmoved ones.
    uint64_t version() const { return version_; }
    const uint64_t* versionAddress() const { return &version_; }  // to fetch it ahead of a loop

    // Counts this transform's moves in watchedMoves() from now on: those that may change its
    // world position (a turn of its own moves only its children). Lets an index of places see
    // at a glance that none of its transforms moved.
    void Watch() { watched_ = true; }
    static uint64_t watchedMoves() { return watchedMoves_; }

    // The one follower of this transform (or none), and the follower's word that it has
    // heard of the changes so far: the next one is told again.
    void Follow(TransformFollower* f) {
        follower_ = f;
        told_ = false;
    }
    TransformFollower* follower() const { return follower_; }
    void Heard() { told_ = false; }

    void Fields(FieldVisitor&) override {}

private:
    friend class SceneObject;
    friend class Scene;
    void MarkDirty(bool moved = true);
    void RemoveChild(Transform* c);

    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    Ref<Transform> parent_;
    std::vector<Transform*> children_;
    mutable Mat4 worldCache_{1.0f};
    mutable bool worldDirty_ = true;
    uint64_t version_ = 1;
    bool watched_ = false;
    bool told_ = false;
    TransformFollower* follower_ = nullptr;
    static inline uint64_t watchedMoves_ = 0;
};

// A thing in a scene: a name, a tag, a physics layer, an active flag, a transform and an
// ordered list of components. Owned by its scene; everyone else holds Ref<SceneObject>.
class SceneObject final : public Entity {
public:
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t);
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int layer);  // 0..31; physics picks it up at its next step

    bool activeSelf() const { return activeSelf_; }
    // Active itself and every ancestor too; kept up to date as flags and parents change.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool destroyPending() const { return destroyPending_; }

    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }

    template <class T>
    T* Get() const {
        if constexpr (std::is_final_v<T>) {
            // Nothing derives from T: its exact type says, without a cast's search.
            for (const auto& c : components_)
                if (c->IsExactly<T>() && !c->destroyPending_) return static_cast<T*>(c.get());
        } else {
            for (const auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetAll() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
        return out;
    }
    // Depth-first over this object and its descendants (inactive ones only when asked).
    template <class T>
    T* GetInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetAllInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetInParent() const;

    // Adds a component; it gets its creation step at once when the object is active.
    template <class T, class... Args>
    T& Add(Args&&... args) {
        auto owned = MakeComponent<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Adds a component made elsewhere (the scene loader's registry); same rules as Add.
    void Attach(std::unique_ptr<Component> c);
    // Path from the root, names joined by "/" (a repeated sibling name gets "#k").
    std::string path() const;


private:
    friend class Scene;
    friend class Component;
    friend class Transform;
    SceneObject(Scene& scene, std::string name);
    // Recomputes activeInHierarchy for this object and everything under it.
    void RefreshActivity();

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool removing_ = false;  // torn down: leaves the scene at the end of this flush
    bool keptAcrossLoads_ = false;
    uint64_t serial_ = 0;  // creation order in its scene
    uint32_t scenePlace_ = ~0u, tagPlace_ = ~0u;  // its places in the scene's lists
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

inline Transform& Component::transform() const { return object_->transform(); }

template <class T>
T* SceneObject::GetInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = Get<T>()) return t;
    for (Transform* c : transform_->children())
        if (T* t = c->object().GetInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetAllInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (T* t : GetAll<T>()) out.push_back(t);
    for (Transform* c : transform_->children())
        for (T* t : c->object().GetAllInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::GetInParent() const {
    for (const SceneObject* o = this; o; o = o->transform().parent() ? &o->transform().parent()->object() : nullptr)
        if (T* t = o->Get<T>()) return t;
    return nullptr;
}

template <class T>
const RefKind& RefKindOf() {
    if constexpr (std::is_same_v<T, SceneObject>) {
        static const RefKind k{"SceneObject", typeid(SceneObject), [](SceneObject& o) -> Entity* { return &o; },
                               [](Entity* e) -> SceneObject* { return static_cast<SceneObject*>(e); }};
        return k;
    } else {
        static_assert(std::is_base_of_v<Component, T>, "references point at scene objects or components");
        static const RefKind k{typeid(T).name(), typeid(T),
                               [](SceneObject& o) -> Entity* { return o.Get<T>(); },
                               [](Entity* e) -> SceneObject* {
                                   return e ? &static_cast<Component*>(static_cast<T*>(e))->object() : nullptr;
                               }};
        return k;
    }
}
