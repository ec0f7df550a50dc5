/*
 * Stores the field values of a built object hierarchy as flat tapes, one per component, and
 * replays them into new copies. RecordFields walks a built hierarchy with a TapeWriter; Build
 * creates the objects, poses and components from the records, then runs a TapeReader over each
 * component. Both directions go through the component's own Fields(), so the order of its visits
 * is the tape's format and must be the same when writing and reading. References within the
 * hierarchy travel as object indices, which lets each copy point at its own objects.
 */
#include "platform/core/internal/Blueprint.h"

#include <unordered_map>

#include "platform/core/Assets.h"
#include "platform/core/Scene.h"

namespace {

// Writes the fields a component visits onto a tape, references as blueprint object indices.
class TapeWriter final : public FieldVisitor {
public:
    TapeWriter(std::vector<Blueprint::Value>& tape, const std::unordered_map<const SceneObject*, int>& index)
        : tape_(tape), index_(index) {}
    void Field(const char*, bool& v) override { tape_.emplace_back(v); }
    void Field(const char*, int& v) override { tape_.emplace_back(v); }
    void Field(const char*, float& v) override { tape_.emplace_back(v); }
    void Field(const char*, std::string& v) override { tape_.emplace_back(v); }
    void Field(const char*, Vec2& v) override { tape_.emplace_back(v); }
    void Field(const char*, Vec3& v) override { tape_.emplace_back(v); }
    void Field(const char*, Color& v) override { tape_.emplace_back(v); }
    void Field(const char*, Quat& v) override { tape_.emplace_back(v); }
    // A target inside the recorded hierarchy becomes its object index, one elsewhere keeps its
    // handle. An id that no longer resolves leaves the record at its defaults.
    void FieldRef(const char*, HandleId& id, const RefKind& kind) override {
        Blueprint::RefValue r;
        if (Entity* e = Entity::Resolve(id)) {
            auto it = index_.find(kind.toObject(e));
            if (it != index_.end())
                r.object = it->second;
            else
                r.outside = id;
        }
        tape_.emplace_back(r);
    }
    void FieldAsset(const char*, AssetSlot& slot) override { tape_.emplace_back(Blueprint::AssetValue{slot.name, slot.asset}); }
    // The size goes ahead of the elements because the reader must resize its list before visiting
    // them: three elements of one int each take four entries.
    void FieldList(const char*, ListAccess& list) override {
        tape_.emplace_back(Blueprint::ListSize{list.size()});
        for (size_t i = 0; i < list.size(); ++i) list.VisitElement(i, *this);
    }
    // Nested fields go straight onto the same tape with no marker around them; the reader flattens
    // them the same way.
    void FieldObject(const char*, const std::function<void(FieldVisitor&)>& inner) override { inner(*this); }

private:
    std::vector<Blueprint::Value>& tape_;
    const std::unordered_map<const SceneObject*, int>& index_;
};

// Plays a tape back into a fresh component of the same type.
class TapeReader final : public FieldVisitor {
public:
    // Holds references only, so the blueprint, the record and the vector of copied objects must
    // outlive the reader.
    TapeReader(const Blueprint& blueprint, size_t object, const Blueprint::ComponentRecord& component,
               const std::vector<SceneObject*>& copy)
        : blueprint_(blueprint), object_(object), component_(component), tape_(component.fields), copy_(copy) {}
    void Field(const char*, bool& v) override { v = Next<bool>(); }
    void Field(const char*, int& v) override { v = Next<int>(); }
    void Field(const char*, float& v) override { v = Next<float>(); }
    void Field(const char*, std::string& v) override { v = Next<std::string>(); }
    void Field(const char*, Vec2& v) override { v = Next<Vec2>(); }
    void Field(const char*, Vec3& v) override { v = Next<Vec3>(); }
    void Field(const char*, Color& v) override { v = Next<Color>(); }
    void Field(const char*, Quat& v) override { v = Next<Quat>(); }
    void FieldRef(const char*, HandleId& id, const RefKind& kind) override {
        const auto& r = Next<Blueprint::RefValue>();
        // A negative index marks a target outside the template, so every copy gets the recorded
        // handle itself.
        if (r.object < 0) {
            id = r.outside;
            return;
        }
        // The copied objects stand in record order, so index 2 on the tape is the third object of
        // this copy. When that object yields no matching entity, the handle is left empty.
        Entity* e = kind.fromObject(*copy_[static_cast<size_t>(r.object)]);
        id = e ? e->handleId() : HandleId{};
    }
    void FieldAsset(const char*, AssetSlot& slot) override {
        const auto& a = Next<Blueprint::AssetValue>();
        slot.name = a.name;
        slot.asset = a.asset;
    }
    void FieldList(const char*, ListAccess& list) override {
        list.resize(Next<Blueprint::ListSize>().size);
        for (size_t i = 0; i < list.size(); ++i) list.VisitElement(i, *this);
    }
    void FieldObject(const char*, const std::function<void(FieldVisitor&)>& inner) override { inner(*this); }

    // Next() catches a component that visits too many fields or another type; this catches one
    // that visits too few. With five entries and four visits, next_ stops at 4 and the check
    // throws.
    void CheckAllRead() const {
        if (next_ != tape_.size()) Fail();
    }

private:
    template <class T>
    const T& Next() {
        // Matching is by position and exact type: a recorded int is not read as a float. Field
        // names are not on the tape.
        if (next_ >= tape_.size() || !std::holds_alternative<T>(tape_[next_])) Fail();
        return std::get<T>(tape_[next_++]);
    }
    // A component whose Fields() visits otherwise than when the template was read.
    [[noreturn]] void Fail() const {
        throw AssetError(blueprint_.file + ": object '" + blueprint_.objects[object_].path + "': component " +
                         component_.type + ": its fields no longer match the template as read");
    }

    const Blueprint& blueprint_;
    size_t object_;
    const Blueprint::ComponentRecord& component_;
    const std::vector<Blueprint::Value>& tape_;
    const std::vector<SceneObject*>& copy_;
    size_t next_ = 0;
};

}  // namespace

// `built` must line up with `objects`, entry for entry, since one index serves both.
void Blueprint::RecordFields(const std::vector<SceneObject*>& built) {
    std::unordered_map<const SceneObject*, int> index;
    for (size_t i = 0; i < built.size(); ++i) index.emplace(built[i], static_cast<int>(i));
    for (size_t i = 0; i < built.size(); ++i) {
        size_t k = 0;
        for (const auto& c : built[i]->components()) {
            // The transform has no component record, as Build sets it from the pose. k counts the
            // others only: with Transform, A, B, A goes to record 0 and B to record 1.
            if (dynamic_cast<Transform*>(c.get())) continue;
            ComponentRecord& record = objects[i].components.at(k++);
            // Recording again replaces the old tape instead of adding to it.
            record.fields.clear();
            TapeWriter writer(record.fields, index);
            c->Fields(writer);
        }
    }
}

// Returns only the objects without a recorded parent; `created` receives all of them in record
// order. It must come in empty, because parent indices and the field pass count from its start.
std::vector<SceneObject*> Blueprint::Build(Scene& scene, Transform* parent, std::vector<SceneObject*>& created) const {
    const watched::Filling fresh;
    std::vector<SceneObject*> roots;
    created.reserve(objects.size());
    for (const ObjectRecord& o : objects) {
        // A parent must be recorded before its children: object 2 with parent 0 looks up
        // created[0], which has to exist by then.
        Transform* p = o.parent < 0 ? parent : &created[static_cast<size_t>(o.parent)]->transform();
        SceneObject& obj = scene.CreateObject(o.name, p);
        created.push_back(&obj);
        if (o.parent < 0) roots.push_back(&obj);
        if (o.hasTag) obj.SetTag(o.tag);
        // A negative layer or active value means the template leaves it unset, and the new object
        // keeps what it has.
        if (o.layer >= 0) obj.SetLayer(o.layer);
        if (o.active >= 0) obj.SetActive(o.active != 0);
        Transform& t = obj.transform();
        const Pose& pose = o.pose;
        // Set after parenting, and parents come earlier in the loop, so a world position is
        // applied under a parent already in its final pose.
        if (pose.position == Pose::Space::Local)
            t.SetLocalPosition(pose.positionValue);
        else if (pose.position == Pose::Space::World)
            t.SetPosition(pose.positionValue);
        if (pose.rotation == Pose::Space::Local)
            t.SetLocalRotation(pose.rotationValue);
        else if (pose.rotation == Pose::Space::World)
            t.SetRotation(pose.rotationValue);
        if (pose.hasScale) t.SetLocalScale(pose.scale);
        for (const ComponentRecord& c : o.components) {
            std::unique_ptr<Component> comp = (*c.make)();
            // Done before Attach: without an object, SetEnabled only stores the flag, with no
            // notice to the scene and no hook call.
            if (c.enabled >= 0) comp->SetEnabled(c.enabled != 0);
            obj.Attach(std::move(comp));
        }
    }
    // Fields once every object of the copy exists, so references can point anywhere in it.
    for (size_t i = 0; i < objects.size(); ++i) {
        // The transform comes first, then the components as recorded.
        const auto& list = created[i]->components();
        // Slot 0 is the transform, so record 0 fills slot 1.
        size_t k = 1;
        for (const ComponentRecord& c : objects[i].components) {
            TapeReader reader(*this, i, c, created);
            list.at(k++)->Fields(reader);
            reader.CheckAllRead();
        }
    }
    return roots;
}
