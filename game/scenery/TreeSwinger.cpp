/*
 * Draws random rates, amplitudes and a heading for each child once, on the first frame, then sets
 * every tree's rotation from a sine of game time. Angles are computed afresh each frame, not
 * accumulated, so they cannot drift. Children added later are not swayed.
 */
#include "game/scenery/TreeSwinger.h"

#include <cmath>

#include "platform/core/Random.h"
#include "platform/core/Time.h"

void TreeSwinger::Fields(FieldVisitor& f) {
    BD_FIELDS(f, swingSpeedX, swingSpeedRandomnessX, swingSpeedY, swingSpeedRandomnessY, swingMaxAngleX,
              swingMaxAngleRandomnessX, swingMaxAngleY, swingMaxAngleRandomnessY, direction,
              directionRandomness, enableYAxisSwinging);
}

void TreeSwinger::OnFirstFrame() {
    Random& rng = random();
    for (Transform* child : transform().children()) {
        // Each offset lies either side of zero: a base speed of 1 with randomness 0.2 gives 0.8 to
        // 1.2.
        const float s = rng.Range(-swingSpeedRandomnessX, swingSpeedRandomnessX);
        const float t = rng.Range(-swingSpeedRandomnessY, swingSpeedRandomnessY);
        const float u = rng.Range(-swingMaxAngleRandomnessX, swingMaxAngleRandomnessX);
        const float v = rng.Range(-swingMaxAngleRandomnessY, swingMaxAngleRandomnessY);
        const float w = rng.Range(-directionRandomness, directionRandomness);
        trees.emplace_back(Ref<Transform>(child), swingSpeedX + s, swingSpeedY + t, swingMaxAngleX + u,
                           swingMaxAngleY + v, direction + w);
    }
}

void TreeSwinger::OnFrame() {
    // Kept in double so the sine's phase stays fine-grained after a long run.
    const double T = time().gameTime();
    if (enableYAxisSwinging) {
        for (const SwingingTree& entry : trees) {
            Transform* tree = entry.tree.get();
            if (!tree) continue;
            const float x = entry.maxAngleX * static_cast<float>(std::sin(T * entry.speedX));
            const float y = entry.maxAngleY * static_cast<float>(std::sin(T * entry.speedY));
            // The Y sway takes the place of the heading here, so direction has no effect in this
            // mode.
            tree->SetEulerAngles(Vec3(x, y, 0));
        }
        return;
    }
    // The same steps as setting Euler angles (x, direction, 0), with what stays the same over
    // the frame worked out once: each tree's heading, the zero roll, and the inverse turn of
    // this object, the trees' parent.
    static const Quat noRoll = glm::angleAxis(0.0f * math::kDeg2Rad, Vec3(0, 0, 1));
    Transform& self = transform();
    const Quat intoSelf = glm::inverse(self.rotation());
    for (const SwingingTree& entry : trees) {
        Transform* tree = entry.tree.get();
        if (!tree) continue;
        const float x = entry.maxAngleX * static_cast<float>(std::sin(T * entry.speedX));
        const Quat world = glm::normalize(entry.heading * glm::angleAxis(x * math::kDeg2Rad, Vec3(1, 0, 0)) * noRoll);
        // The inverse turn holds only for trees still directly under this object; one moved to
        // another parent gets its world rotation set instead.
        if (tree->parent() == &self)
            tree->SetLocalRotation(glm::normalize(intoSelf * world));
        else
            tree->SetRotation(world);
    }
}
