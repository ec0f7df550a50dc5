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
    const double T = time().gameTime();
    for (const SwingingTree& entry : trees) {
        Transform* tree = entry.tree.get();
        if (!tree) continue;
        const float x = entry.maxAngleX * static_cast<float>(std::sin(T * entry.speedX));
        const float y = enableYAxisSwinging ? entry.maxAngleY * static_cast<float>(std::sin(T * entry.speedY))
                                            : entry.direction;
        tree->SetEulerAngles(Vec3(x, y, 0));
    }
}
