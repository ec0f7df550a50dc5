#pragma once
#include "platform/core/Object.h"

class Mesh;

// A shape on a scene object that takes part in physics. It belongs to the nearest physics body
// up the hierarchy; without one it is static. A trigger reports overlaps and pushes nothing.
class Collider : public Component {
public:
    bool isTrigger = false;
    // The physics body this collider belongs to (nearest up the hierarchy), or null.
    class PhysicsBody* attachedBody() const;
    void Fields(FieldVisitor& f) override { f.Field("isTrigger", isTrigger); }
    void OnCreate() override;
    void OnDestroyed() override;
    void OnActivityChanged() override;
    // Bumped when shape data changes at run time, so the physics world rebuilds the shape.
    void ShapeChanged() { ++shapeVersion_; }
    uint64_t shapeVersion() const { return shapeVersion_; }

private:
    uint64_t shapeVersion_ = 1;
};

class BoxCollider final : public Collider {
public:
    Vec3 size{1, 1, 1};
    Vec3 center{0, 0, 0};
    void Fields(FieldVisitor& f) override {
        Collider::Fields(f);
        f.Field("size", size);
        f.Field("center", center);
    }
};

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;
    Vec3 center{0, 0, 0};
    void SetRadius(float r) {
        radius = r;
        ShapeChanged();
    }
    void Fields(FieldVisitor& f) override {
        Collider::Fields(f);
        f.Field("radius", radius);
        f.Field("center", center);
    }
};

class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int direction = 1;    // axis: 0 x, 1 y, 2 z
    Vec3 center{0, 0, 0};
    void Fields(FieldVisitor& f) override {
        Collider::Fields(f);
        f.Field("radius", radius);
        f.Field("height", height);
        f.Field("direction", direction);
        f.Field("center", center);
    }
};

// Triangles of a mesh; static or trigger only.
class MeshCollider final : public Collider {
public:
    AssetRef<Mesh> mesh;
    void Fields(FieldVisitor& f) override {
        Collider::Fields(f);
        f.Field("mesh", mesh);
    }
};
