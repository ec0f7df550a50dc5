#pragma once
#include <vector>

#include "platform/core/Object.h"

// The scene's collision matrix: every pair of physics layers (0..31) collides unless listed
// here. Put it on any object of the scene; several of them add up. Scene files write the list
// as "ignoredLayerPairs": [[3, 15], [15, 15]]. Changes take effect at the next physics step.
class PhysicsSettings final : public Component {
public:
    std::vector<std::vector<int>> ignoredLayerPairs;

    // Adds or removes a pair from the list (layers outside 0..31 are ignored).
    void SetLayersCollide(int a, int b, bool collide);

    void Fields(FieldVisitor& f) override { BD_FIELDS(f, ignoredLayerPairs); }
    void OnCreate() override;
    void OnDestroyed() override;
};
