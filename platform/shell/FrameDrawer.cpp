#include "platform/shell/FrameDrawer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiDrawList.h"

void FrameDrawer::Draw(Engine& engine, int width, int height) {
    Scene* scene = engine.scene();
    if (!scene) return;
    renderer_.Draw(*scene, width, height);

    const Camera* camera = Camera::Main(*scene);
    UiDrawList list = BuildUiDrawList(engine, *scene, camera);
    DrawListGuiPass gui(engine, list);
    engine.Gui(gui);
    if (width <= 0 || height <= 0) return;
    const Screen& s = engine.screen();
    const Mat4 screen = glm::ortho(0.0f, static_cast<float>(s.width), 0.0f, static_cast<float>(s.height), -1e4f, 1e4f);
    Mat4 world(1.0f);
    if (camera)
        world = camera->ProjectionMatrix(static_cast<float>(width) / static_cast<float>(height)) * camera->ViewMatrix();
    ui_.Draw(list, width, height, screen, camera ? &world : nullptr);
}
