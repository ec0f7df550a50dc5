/*
 * Keeps scene objects in a tree of transforms, and keeps what depends on that tree up to date.
 * World-space setters convert into the parent's space and end in the local setters, which refuse
 * unusable values, store the rest and call MarkDirty; that marks the whole subtree, and
 * localToWorld rebuilds a matrix when it is next asked for. The active state works the other way:
 * RefreshActivity pushes it down the tree at once. The scene is told about changes of tag, layer,
 * activity and components. An object needs its transform attached before path() can be called.
 */
#include "platform/core/Object.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/base/Check.h"
#include "platform/base/Log.h"
#include "platform/core/Scene.h"

// --- Transform ---

namespace {

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A transform never holds NaN or infinity: such a value would spread to every child and could
// not be written to a dump and read back. It is refused where it is made, with a line naming
// the object (a run that keeps making them logs the first few hundred).
bool Refused(const Transform& t, const char* what, bool finite) {
    // True means the caller must leave its field alone, whether or not a line was logged; the 200
    // lines are shared by all transforms and all three kinds of value.
    if (finite) return false;
    static int logged = 0;
    if (logged < 200) {
        ++logged;
        logging::Error(t.object().path() + ": a non-finite " + what + " was refused; the transform keeps its old one");
    }
    return true;
}

// Unit length in double precision, and left alone when already unit: a float normalise of a
// unit rotation moves its last bits, so a dump would not read back to the same rotation.
Quat Unit(const Quat& q) {
    const double len2 = static_cast<double>(q.x) * q.x + static_cast<double>(q.y) * q.y +
                        static_cast<double>(q.z) * q.z + static_cast<double>(q.w) * q.w;
    // A rotation of w = 2 and zeros has a squared length of 4, is scaled by 0.5 and becomes w = 1.
    // Callers rule out a zero length first through UsableRotation.
    if (std::fabs(len2 - 1.0) < 1e-7) return q;
    const double inv = 1.0 / std::sqrt(len2);
    return Quat(static_cast<float>(q.w * inv), static_cast<float>(q.x * inv), static_cast<float>(q.y * inv),
                static_cast<float>(q.z * inv));
}

// The same bits: writing them again is no change (and -0 is not 0, for a dump).
template <class T>
bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// One NaN or infinite component makes the sum non-finite. Doubles keep large finite floats from
// overflowing when squared, and the lower bound turns away lengths of about 1e-15 and less, which
// have no dependable direction.
bool UsableRotation(const Quat& q) {
    const double len2 = static_cast<double>(q.x) * q.x + static_cast<double>(q.y) * q.y +
                        static_cast<double>(q.z) * q.z + static_cast<double>(q.w) * q.w;
    return std::isfinite(len2) && len2 > 1e-30;
}

}  // namespace

// moved says whether this transform's own world position may have changed. Children are marked
// with true in any case, because a turn or scaling of the parent can carry them along.
void Transform::MarkDirty(bool moved) {
    worldDirty_ = true;
    ++version_;
    if (moved && watched_) ++watchedMoves_;
    // told_ is set before the call and stays set until Heard() or Follow(), so a burst of writes
    // gives the follower one call.
    if (follower_ && !told_) {
        told_ = true;
        follower_->TransformChanged(*this);
    }
    for (Transform* c : children_) c->MarkDirty(true);
}

Mat4 Transform::localToWorld() const {
    if (worldDirty_) {
        // Read from right to left: a point is scaled, then rotated, then moved, and last taken
        // through the parent's matrix.
        Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1.0f), localScale_);
        const Transform* p = parent();
        worldCache_ = p ? p->localToWorld() * local : local;
        worldDirty_ = false;
    }
    return worldCache_;
}

Vec3 Transform::position() const { return Vec3(localToWorld()[3]); }

// Under a parent scaled to 0 the inverse is not finite; SetLocalPosition then refuses the result
// and the old position stays.
void Transform::SetPosition(const Vec3& world) {
    const Transform* p = parent();
    SetLocalPosition(p ? Vec3(p->worldToLocal() * Vec4(world, 1)) : world);
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(const Quat& world) {
    const Transform* p = parent();
    // Takes the parent's turn off the left, the reverse of rotation(), which puts it there.
    SetLocalRotation(p ? glm::normalize(glm::inverse(p->rotation()) * world) : glm::normalize(world));
}

bool Transform::TurnTo(const Quat& world) {
    const Transform* p = parent();
    const Quat local = p ? glm::normalize(glm::inverse(p->rotation()) * world) : glm::normalize(world);
    // Compares with Unit(local) because that is what SetLocalRotation would store; the plain value
    // could differ in its last bits and count as a turn.
    if (UsableRotation(local) && Same(Unit(local), localRotation_)) return false;
    const uint64_t before = version_;
    SetLocalRotation(local);
    // A refused rotation leaves the version as it was, so it is reported as no turn.
    return version_ != before;
}

void Transform::SetLocalPosition(const Vec3& p) {
    if (Refused(*this, "position", Finite(p))) return;
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quat& q) {
    if (Refused(*this, "rotation", UsableRotation(q))) return;
    localRotation_ = Unit(q);
    // A transform's own turn leaves its origin in place, hence false; SetLocalScale does the same.
    MarkDirty(false);
}

void Transform::SetLocalScale(const Vec3& s) {
    if (Refused(*this, "scale", Finite(s))) return;
    localScale_ = s;
    MarkDirty(false);
}

// Multiplies scales axis by axis and leaves rotations out, so under a turned child of an unevenly
// scaled parent it is an approximation.
Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * localScale_ : localScale_;
}

Vec3 Transform::TransformPoint(const Vec3& local) const { return Vec3(localToWorld() * Vec4(local, 1)); }
Vec3 Transform::InverseTransformPoint(const Vec3& world) const { return Vec3(worldToLocal() * Vec4(world, 1)); }

void Transform::RemoveChild(Transform* c) {
    children_.erase(std::remove(children_.begin(), children_.end(), c), children_.end());
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent()) return;
    // The walk starts at newParent itself, so parenting a transform to itself is caught along with
    // parenting it to a descendant. A loop would make every walk up the tree endless.
    for (Transform* p = newParent; p; p = p->parent())
        if (!BD_CHECK(p != this, "SetParent of '" + object().path() + "' would make it its own ancestor")) return;
    if (newParent && !BD_CHECK(&newParent->object().scene() == &object().scene(),
                               "SetParent of '" + object().path() + "' under an object of another scene"))
        return;
    // World values and activity are read while the old parent is still linked; after the switch
    // they would come from the new one.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    const bool wasActive = object().activeInHierarchy();
    if (Transform* old = parent()) old->RemoveChild(this);
    parent_ = newParent;
    // The newcomer becomes the last sibling.
    if (newParent) newParent->children_.push_back(this);
    if (keepWorld) {
        const Transform* p = parent();
        // Under a parent of scale 0 the world values have no local form: those stay as they were.
        const Vec3 lp = p ? Vec3(p->worldToLocal() * Vec4(worldPos, 1)) : worldPos;
        if (!Refused(*this, "position", Finite(lp))) localPosition_ = lp;
        const Quat lr = p ? glm::normalize(glm::inverse(p->rotation()) * worldRot) : worldRot;
        if (!Refused(*this, "rotation", UsableRotation(lr))) localRotation_ = lr;
        const Vec3 ps = p ? p->lossyScale() : Vec3(1);
        // A world scale of 6 under a parent scale of 2 gives a local 3; an axis where the parent
        // has 0 gets 0 instead of a division by zero.
        const Vec3 ls(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                      ps.z != 0 ? worldScale.z / ps.z : 0);
        if (!Refused(*this, "scale", Finite(ls))) localScale_ = ls;
    }
    MarkDirty();
    object().RefreshActivity();
    // Goes by index and asks for the size each round, since a hook may add components and so move
    // the vector's storage.
    for (size_t i = 0; i < object().components_.size(); ++i)
        if (Component* c = object().components_[i].get(); c->created())
            CallHook(*c, "OnParentChanged", [c] { c->OnParentChanged(); });
    if (wasActive != object().activeInHierarchy()) object().scene().ActivityChanged(object());
}

int Transform::siblingIndex() const {
    const Transform* p = parent();
    if (!p) {
        const auto roots = object().scene().roots();
        for (size_t i = 0; i < roots.size(); ++i)
            if (&roots[i]->transform() == this) return static_cast<int>(i);
        // Reached when the scene's roots do not list this object.
        return 0;
    }
    auto it = std::find(p->children_.begin(), p->children_.end(), this);
    return static_cast<int>(it - p->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    Transform* p = parent();
    if (!BD_CHECK(p, "SetSiblingIndex of '" + object().path() + "': only children have a sibling order")) return;
    p->RemoveChild(this);
    // Clamped after the removal, so the largest index means last: in A, B, C, moving A to 5 gives
    // 2 and the order B, C, A.
    index = std::clamp(index, 0, static_cast<int>(p->children_.size()));
    p->children_.insert(p->children_.begin() + index, this);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent()) t = t->parent();
    return *t;
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
    const Vec3 dir = worldPoint - position();
    // Too close to have a direction, so the rotation stays.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(math::LookRotation(dir, up));
}

void Transform::Rotate(const Vec3& degrees, Space space) {
    const Quat q = math::FromEuler(degrees);
    // A turn about its own axes is multiplied on the right of the local rotation, one about the
    // world's axes on the left of the world rotation.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

// --- SceneObject ---

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetTag(std::string t) {
    // tag_ is not written here; the scene receives the object together with its new tag.
    if (t != tag_) scene_->Retag(*this, std::move(t));
}

void SceneObject::SetLayer(int layer) {
    BD_CHECK(layer >= 0 && layer <= 31, "SetLayer(" + std::to_string(layer) + ") of '" + path() + "': layers are 0..31");
    // If the check lets the call go on, the nearest valid layer is used: 40 becomes 31 and -1
    // becomes 0.
    const int now = std::clamp(layer, 0, 31);
    if (now == layer_) return;
    layer_ = now;
    scene_->ObjectChanged(*this);
}

// Relies on the parent's activeInHierarchy_ being current, which is why the recursion updates an
// object before its children.
void SceneObject::RefreshActivity() {
    const Transform* p = transform_ ? transform_->parent() : nullptr;
    const bool now = activeSelf_ && (!p || p->object().activeInHierarchy_);
    // A subtree that keeps its state keeps its children's too.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (transform_)
        for (Transform* c : transform_->children()) c->object().RefreshActivity();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool before = activeInHierarchy_;
    activeSelf_ = active;
    RefreshActivity();
    // Under an inactive parent only activeSelf_ changes, and the scene hears nothing.
    if (before != activeInHierarchy_) scene_->ActivityChanged(*this);
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    // Uses name_ rather than path(), because path() reads the transform, which is not there yet
    // when the first component is attached.
    if (!BD_CHECK(c && !c->object_, "Attach to '" + name_ + "' of a component that belongs to an object already"))
        return;
    // A second transform stays an ordinary component (a reference to it from Add must stay good).
    BD_CHECK(transform_ == nullptr || !dynamic_cast<Transform*>(c.get()),
             "'" + name_ + "' has a transform already; an object has exactly one");
    // The owner and transform_ are set before the scene is told, so whatever it does with the
    // component finds them in place.
    c->object_ = this;
    Component* raw = c.get();
    if (auto* t = dynamic_cast<Transform*>(raw); t && !transform_) transform_ = t;
    components_.push_back(std::move(c));
    scene_->ObjectChanged(*this);
    scene_->ComponentAttached(*raw);
}

// Only earlier siblings are counted: three objects named Lamp under Room are Room/Lamp,
// Room/Lamp#1 and Room/Lamp#2. Reordering or renaming siblings can therefore change a path.
std::string SceneObject::path() const {
    std::string segment = name_;
    const Transform* p = transform_->parent();
    // Repeated sibling names get "#k" so every path names one object.
    int same = 0;
    if (p) {
        for (const Transform* sib : p->children()) {
            if (sib == transform_) break;
            if (sib->object().name() == name_) ++same;
        }
    } else {
        for (const SceneObject* r : scene_->roots()) {
            if (r == this) break;
            if (r->name() == name_) ++same;
        }
    }
    if (same > 0) segment += "#" + std::to_string(same);
    return p ? p->object().path() + "/" + segment : segment;
}
