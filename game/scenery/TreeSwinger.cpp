/*
 * Spreads the sway settings over the direct children once, on the first frame: one loop draws each
 * child's values into a list, the next turns the child and gives its motion to the mesh renderers
 * under it. Nothing here runs on later frames, so a child added afterwards gets no sway.
 */
#include "game/scenery/TreeSwinger.h"

#include "platform/core/Random.h"
#include "platform/render/MeshRenderer.h"

void TreeSwinger::Fields(FieldVisitor& f) {
    BD_FIELDS(f, swingSpeedX, swingSpeedRandomnessX, swingSpeedY, swingSpeedRandomnessY, swingMaxAngleX,
              swingMaxAngleRandomnessX, swingMaxAngleY, swingMaxAngleRandomnessY, direction,
              directionRandomness, enableYAxisSwinging);
}

void TreeSwinger::OnFirstFrame() {
    Random& rng = random();
    for (Transform* child : transform().children()) {
        // The offset goes either way from the base: speed 2 with randomness 0.5 lands between 1.5
        // and 2.5.
        const float s = rng.Range(-swingSpeedRandomnessX, swingSpeedRandomnessX);
        const float t = rng.Range(-swingSpeedRandomnessY, swingSpeedRandomnessY);
        const float u = rng.Range(-swingMaxAngleRandomnessX, swingMaxAngleRandomnessX);
        const float v = rng.Range(-swingMaxAngleRandomnessY, swingMaxAngleRandomnessY);
        const float w = rng.Range(-directionRandomness, directionRandomness);
        trees.emplace_back(Ref<Transform>(child), swingSpeedX + s, swingSpeedY + t, swingMaxAngleX + u,
                           swingMaxAngleY + v, direction + w);
    }
    // Each tree takes the turn it sways about (its heading, or none when the heading sways
    // too); the swing itself is drawn, for the tree and everything under it.
    for (const SwingingTree& entry : trees) {
        Transform& tree = *entry.tree;
        tree.SetEulerAngles(Vec3(0, enableYAxisSwinging ? 0.0f : entry.direction, 0));
        const Motion sway = Motion::Sway(tree, entry.maxAngleX, entry.speedX, enableYAxisSwinging ? entry.maxAngleY : 0.0f,
                                         enableYAxisSwinging ? entry.speedY : 0.0f);
        // One motion built from the child itself goes to its renderers, so trunk and leaves keep
        // the same rhythm.
        for (MeshRenderer* r : tree.object().GetAllInChildren<MeshRenderer>(true)) r->motion = sway;
    }
}
