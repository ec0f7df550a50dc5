/*
 * Turns a collider's key (kind, sizes, scale, mesh) into a Bullet shape. Build first retires the
 * old shape, then records the key and the offset and makes the new one, with BuildMesh handling
 * meshes. Along with it comes minHalf, the smallest half-extent or radius.
 */
#include "platform/physics/internal/PhysicsShapes.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"

namespace {
constexpr float kMinExtent = 1e-3f;  // degenerate sizes would poison the solver
}  // namespace

// Hands the old shape and its triangles over instead of freeing them, so pointers to them hold for
// as long as the caller keeps the lists.
void ColliderShape::Retire(RetiredShapes& retired) {
    if (shape) retired.shapes.push_back(std::move(shape));
    if (triangles) retired.triangles.push_back(std::move(triangles));
}

namespace {

void BuildMesh(ColliderShape& e, const ShapeKey& k, const Collider& c) {
    const Mesh* mesh = k.mesh;
    if (!mesh || mesh->positions.empty()) {
        // Build does not clear this flag, so repeated rebuilds of a meshless collider warn once.
        if (!e.warnedNoShape)
            logging::Warning("MeshCollider on '" + c.object().path() + "' has no mesh; it takes no part in physics");
        e.warnedNoShape = true;
        return;
    }
    const Vec3 s = k.scale;
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    if (k.convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const Vec3& p : mesh->positions) {
            const btVector3 v = Bt(p * s);
            // False puts off the bounds update, done once for all points by recalcLocalAabb below.
            hull->addPoint(v, false);
            lo.setMin(v);
            hi.setMax(v);
        }
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        e.shape = std::move(hull);
    } else {
        auto tris = std::make_unique<btTriangleMesh>();
        const size_t n = mesh->positions.size();
        const auto& idx = mesh->indices;
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            if (idx[i] >= n || idx[i + 1] >= n || idx[i + 2] >= n) continue;  // a broken mesh keeps its good triangles
            btVector3 v[3];
            for (int j = 0; j < 3; ++j) {
                v[j] = Bt(mesh->positions[idx[i + static_cast<size_t>(j)]] * s);
                lo.setMin(v[j]);
                hi.setMax(v[j]);
            }
            tris->addTriangle(v[0], v[1], v[2]);
        }
        if (tris->getNumTriangles() == 0) {
            if (!e.warnedNoShape)
                logging::Warning("MeshCollider on '" + c.object().path() + "' has no triangles; it takes no part in physics");
            e.warnedNoShape = true;
            return;
        }
        e.shape = std::make_unique<btBvhTriangleMeshShape>(tris.get(), true);
        // The Bullet shape only points at the triangle mesh, so both must be kept together.
        e.triangles = std::move(tris);
    }
    const btVector3 half = (hi - lo) * 0.5f;
    // A flat mesh has a zero half-extent: 4 x 0 x 4 gives 0.001 here.
    e.minHalf = std::max(std::min({half.x(), half.y(), half.z()}), kMinExtent);
}

}  // namespace

void ColliderShape::Build(const ShapeKey& k, const Collider& c, RetiredShapes& retired) {
    Retire(retired);
    key = k;
    // Set before the shape is made, so a mesh that yields none still counts as built for this key.
    built = true;
    const Vec3 s = k.scale;
    offset = btTransform(btQuaternion::getIdentity(), Bt(k.center * s));
    switch (k.kind) {
        case Collider::Shape::Box: {
            const Vec3 half = glm::max(glm::abs(k.size * s) * 0.5f, Vec3(kMinExtent));
            const float smallest = std::min({half.x, half.y, half.z});
            auto box = std::make_unique<btBoxShape>(Bt(half));
            // Bullet takes the margin out of the box's inside, so thin boxes need a smaller one: a
            // smallest half of 0.05 gives 0.01, and 0.2 or more gives 0.04.
            box->setMargin(std::min(0.04f, smallest * 0.2f));
            shape = std::move(box);
            minHalf = smallest;
            break;
        }
        case Collider::Shape::Sphere: {
            // A sphere cannot stretch, so the largest scale wins: radius 0.5 at scale (1, 3, 2)
            // becomes 1.5.
            const float r = std::max(std::abs(k.radius) * std::max({s.x, s.y, s.z}), kMinExtent);
            shape = std::make_unique<btSphereShape>(r);
            minHalf = r;
            break;
        }
        case Collider::Shape::Capsule: {
            const int axis = std::clamp(k.direction, 0, 2);
            const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float r = std::max(std::abs(k.radius) * across, kMinExtent);
            // The height includes both caps, while Bullet wants only the part between them: height
            // 2 with radius 0.5 leaves 1, and height 0.8 leaves 0, a plain ball.
            const float cylinder = std::max(std::abs(k.height) * s[axis] - 2 * r, 0.0f);
            if (axis == 0)
                shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (axis == 1)
                shape = std::make_unique<btCapsuleShape>(r, cylinder);
            else
                shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            minHalf = r;
            break;
        }
        case Collider::Shape::Mesh:
            BuildMesh(*this, k, c);
            break;
    }
}
