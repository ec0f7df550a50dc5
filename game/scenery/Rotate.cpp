#include "game/scenery/Rotate.h"

#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"

namespace {
constexpr float kDegreesPerSecond = 100;
}  // namespace

void Rotate::OnFirstFrame() {
    angle = transform().eulerAngles();
    // Turned by its first frame's time already, as every frame adds its own.
    const double start = time().gameTime() - time().frameTime();
    const Motion spin = Motion::Spin(transform(), kDegreesPerSecond, static_cast<float>(-kDegreesPerSecond * start));
    for (MeshRenderer* r : object().GetAllInChildren<MeshRenderer>(true)) r->motion = spin;
}
