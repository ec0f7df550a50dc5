#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Fields.h"

class Component;
class Scene;
class SceneObject;
class Transform;

// A template read once: its objects with their settings and the recorded field values of their
// components. A copy replays it into new objects, so no copy reads the file again.
class Blueprint {
public:
    // A reference field: an object of the blueprint (by index, the copy's counterpart is meant),
    // none, or a handle from outside it, kept as it is.
    struct RefValue {
        int object = -1;
        HandleId outside;
    };
    struct AssetValue {
        std::string name;
        std::shared_ptr<Asset> asset;
    };
    struct ListSize {
        size_t size = 0;
    };
    // One visited field, in the order a component's Fields() visits them.
    using Value = std::variant<bool, int, float, std::string, Vec2, Vec3, Color, Quat, RefValue, AssetValue, ListSize>;

    // How the file placed an object, replayed with the same calls so a copy lands exactly where a
    // build from the file would, under whatever parent it gets.
    struct Pose {
        enum class Space : uint8_t { None, Local, World };
        Space position = Space::None;
        Space rotation = Space::None;
        bool hasScale = false;
        Vec3 positionValue{0};
        Quat rotationValue{1, 0, 0, 0};
        Vec3 scale{1};
    };
    struct ComponentRecord {
        std::string type;
        const std::function<std::unique_ptr<Component>()>* make = nullptr;
        int8_t enabled = -1;  // -1: as the component starts
        std::vector<Value> fields;
    };
    struct ObjectRecord {
        int parent = -1;   // an earlier object of the blueprint, or -1 for a root
        std::string path;  // in the file, for messages
        std::string name;
        bool hasTag = false;
        std::string tag;
        int layer = -1;  // -1: left as created
        int8_t active = -1;
        Pose pose;
        std::vector<ComponentRecord> components;
    };

    std::string file;
    std::vector<ObjectRecord> objects;

    // Records the fields of `built` (one scene object per record, as a build of the file made
    // them, before anything ran on them).
    void RecordFields(const std::vector<SceneObject*>& built);

    // Makes the objects in `scene` under `parent` and fills in their fields, references pointing
    // into the copy. Call inside a batch; `created` gets every object made, also when it throws.
    // Returns the roots.
    std::vector<SceneObject*> Build(Scene& scene, Transform* parent, std::vector<SceneObject*>& created) const;
};
