#pragma once
#include "platform/core/Object.h"
#include "platform/geometry/Mesh.h"

class PhysicsBody;

// A shape on a scene object that takes part in physics. It belongs to the nearest enabled
// physics body up the hierarchy; without one it is static (code may still move it). A trigger
// reports overlaps and pushes nothing. A body's solid colliders use the body object's layer.
//
// Contacts, delivered during the physics step to the live components of both colliders'
// objects (and of the body's object when a collider sits on a child of its body):
// - trigger pairs (at least one side a trigger, whatever moves): enter on the first step of an
//   overlap, stay on every later step of it, exit on the first step without it;
// - solid pairs (at least one side on a body): collision enter once per touch.
// A step finds contacts where things stand as it begins: after code moved them, before the
// simulation moves bodies. A trigger, or a collider without a body, that moves further than
// its own size in one step is swept along its path: a fast bullet meets a thin wall, a fast
// object a thin trigger. (A body's solid colliders are swept against solids only.)
// A collider that is disabled, or whose object is deactivated, while overlapping reports exit
// to both sides at the next step. A destroyed collider reports nothing more: its pairs end
// without exit, and contacts of the step not yet delivered when a callback destroyed it are
// dropped. Colliders of one body never touch each other.
// Only pairs that somebody needs are looked at: a pair with a trigger when a component on either
// side overrides a trigger hook; a solid pair when one side is a dynamic body (it is pushed), or
// else when a component on either side overrides collision enter. Pieces resting in a pile that
// nobody listens to cost nothing until a listener comes near.
class Collider : public Component {
public:
    enum class Shape { Box, Sphere, Capsule, Mesh };

    Watched<bool> isTrigger = false;

    Shape shape() const { return shape_; }
    // The physics body this collider belongs to (nearest enabled one up the hierarchy), or null.
    PhysicsBody* attachedBody() const;

    void Fields(FieldVisitor& f) override { BD_FIELDS(f, isTrigger); }
    void OnCreate() override;
    void OnDestroyed() override;
    void OnActivityChanged() override;

protected:
    explicit Collider(Shape shape) : shape_(shape) {}

private:
    Shape shape_;
};

// The shape fields of the colliders below are watched (see Watched): physics looks at a
// collider at rest again only once one was written.
//
// Size and centre are in the object's local frame; the transform's scale applies to both.
class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(Shape::Box) {}
    Watched<Vec3> size = Vec3{1, 1, 1};
    Watched<Vec3> center = Vec3{0, 0, 0};
    void Fields(FieldVisitor& f) override {
        Collider::Fields(f);
        BD_FIELDS(f, size, center);
    }
};

// Scaled by the largest axis of the transform's scale.
class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(Shape::Sphere) {}
    Watched<float> radius = 0.5f;
    Watched<Vec3> center = Vec3{0, 0, 0};
    void SetRadius(float r) { radius = r; }
    void Fields(FieldVisitor& f) override {
        Collider::Fields(f);
        BD_FIELDS(f, radius, center);
    }
};

// Height along its axis takes that axis's scale; the radius the larger of the other two.
class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() : Collider(Shape::Capsule) {}
    Watched<float> radius = 0.5f;
    Watched<float> height = 2.0f;  // end to end, caps included
    Watched<int> direction = 1;    // axis: 0 x, 1 y, 2 z
    Watched<Vec3> center = Vec3{0, 0, 0};
    void Fields(FieldVisitor& f) override {
        Collider::Fields(f);
        BD_FIELDS(f, radius, height, direction, center);
    }
};

// Triangles of a mesh when static and solid; on a body or as a trigger, the convex hull of its
// vertices (moving triangle soups do not collide reliably).
class MeshCollider final : public Collider {
public:
    MeshCollider() : Collider(Shape::Mesh) {}
    Watched<AssetRef<Mesh>> mesh;
    void Fields(FieldVisitor& f) override {
        Collider::Fields(f);
        BD_FIELDS(f, mesh);
    }
};
