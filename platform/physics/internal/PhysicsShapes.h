#pragma once
// The library's shape of a collider. It carries Bullet.
#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "platform/physics/Collider.h"

inline btVector3 Bt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion Bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// Everything a collider's library shape depends on.
struct ShapeKey {
    Collider::Shape kind = Collider::Shape::Box;
    Vec3 size{0}, center{0}, scale{1};
    float radius = 0, height = 0;
    int direction = 0;
    const Mesh* mesh = nullptr;
    uint64_t meshVersion = 0;
    bool convex = false;  // a mesh as its hull rather than its triangles
    bool operator==(const ShapeKey&) const = default;

    // Whether this is the key of `c` now; looked at for every collider at every step, so it
    // compares the fields of c's kind in place.
    bool Describes(const Collider& c, const Vec3& scaleNow, bool convexNow) const;
};

inline ShapeKey ShapeKeyOf(const Collider& c, const Vec3& scale, bool convex) {
    ShapeKey k;
    k.kind = c.shape();
    k.scale = scale;
    k.convex = convex;
    switch (c.shape()) {
        case Collider::Shape::Box: {
            const auto& b = static_cast<const BoxCollider&>(c);
            k.size = b.size;
            k.center = b.center;
            break;
        }
        case Collider::Shape::Sphere: {
            const auto& s = static_cast<const SphereCollider&>(c);
            k.radius = s.radius;
            k.center = s.center;
            break;
        }
        case Collider::Shape::Capsule: {
            const auto& s = static_cast<const CapsuleCollider&>(c);
            k.radius = s.radius;
            k.height = s.height;
            k.direction = s.direction;
            k.center = s.center;
            break;
        }
        case Collider::Shape::Mesh: {
            const auto& m = static_cast<const MeshCollider&>(c);
            k.mesh = m.mesh->get();
            k.meshVersion = k.mesh ? k.mesh->version : 0;
            break;
        }
    }
    return k;
}

inline bool ShapeKey::Describes(const Collider& c, const Vec3& scaleNow, bool convexNow) const {
    if (kind != c.shape() || convex != convexNow || scale != scaleNow) return false;
    switch (kind) {
        case Collider::Shape::Box: {
            const auto& b = static_cast<const BoxCollider&>(c);
            return size == b.size && center == b.center;
        }
        case Collider::Shape::Sphere: {
            const auto& s = static_cast<const SphereCollider&>(c);
            return radius == s.radius && center == s.center;
        }
        case Collider::Shape::Capsule: {
            const auto& s = static_cast<const CapsuleCollider&>(c);
            return radius == s.radius && height == s.height && direction == s.direction && center == s.center;
        }
        case Collider::Shape::Mesh: {
            const Mesh* m = static_cast<const MeshCollider&>(c).mesh->get();
            return mesh == m && meshVersion == (m ? m->version : 0);
        }
    }
    return false;
}

// Shapes replaced or dropped during a step: a compound or a pair may still point at them until
// the next one.
struct RetiredShapes {
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btTriangleMesh>> triangles;
    void Clear() {
        shapes.clear();
        triangles.clear();
    }
};

// A collider's shape as built from its key.
struct ColliderShape {
    ShapeKey key;
    bool built = false;                       // from `key`, even when that gave no shape
    std::unique_ptr<btCollisionShape> shape;  // null for a mesh without triangles
    std::unique_ptr<btTriangleMesh> triangles;
    btTransform offset = btTransform::getIdentity();  // the centre, in the object's frame
    float minHalf = 0;                                // half its smallest size
    bool warnedNoShape = false;

    // Builds the shape of `key` in place of the old one, which goes to `retired`; `c` names
    // the collider in warnings.
    void Build(const ShapeKey& key, const Collider& c, RetiredShapes& retired);
    void Retire(RetiredShapes& retired);
};
