/*
 * Draws the active scene, through a smaller offscreen target when the scale asks for it, then lays
 * the interface over it at full size. The renderer's counts are copied afresh each frame before
 * the interface's are added, so they do not pile up. Without a scene nothing is drawn and the
 * earlier counts stay.
 */
#include "platform/shell/internal/FrameDrawer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/base/Profiler.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiDrawList.h"

void FrameDrawer::Draw(Engine& engine, int width, int height, float sceneScale) {
    Scene* scene = engine.scene();
    if (!scene) return;
    {
        profiler::Scope s("drawing");
        // At 1920 x 1080 a scale of 0.5 gives 960 x 540; a scale above 1 is capped, and no side
        // falls below 1 pixel.
        const int w = std::max(1, static_cast<int>(std::lround(width * std::min(1.0f, sceneScale))));
        const int h = std::max(1, static_cast<int>(std::lround(height * std::min(1.0f, sceneScale))));
        if (w >= width && h >= height) {
            scaled_.reset();
            renderer_.Draw(*scene, width, height);
        } else {
            std::string error;
            if (!scaled_ || scaled_->width() != w || scaled_->height() != h) scaled_ = OffscreenTarget::Open(w, h, error);
            if (scaled_) {
                scaled_->Bind();
                renderer_.Draw(*scene, w, h);
                scaled_->StretchToScreen(width, height);
            } else {
                // No target could be opened, so the scene is drawn at full size; the next frame
                // tries again.
                renderer_.Draw(*scene, width, height);
            }
        }
    }
    stats_ = renderer_.stats();

    const Camera* camera = Camera::Main(*scene);
    UiDrawList list;
    {
        profiler::Scope s("interface");
        list = BuildUiDrawList(engine, *scene, camera, [&engine](UiDrawList& out) {
            DrawListGuiPass gui(engine, out);
            engine.Gui(gui);
        });
    }
    // Guards the aspect ratio below against dividing by zero.
    if (width > 0 && height > 0) {
        profiler::Scope s("drawing");
        const Screen& sc = engine.screen();
        const Mat4 screen =
            glm::ortho(0.0f, static_cast<float>(sc.width), 0.0f, static_cast<float>(sc.height), -1e4f, 1e4f);
        Mat4 world(1.0f);
        if (camera)
            world = camera->ProjectionMatrix(static_cast<float>(width) / static_cast<float>(height)) * camera->ViewMatrix();
        stats_.uiDrawCalls = ui_.Draw(list, engine.assets(), width, height, screen, camera ? &world : nullptr);
        stats_.drawCalls += stats_.uiDrawCalls;
    }
    profiler::Count("draw calls", stats_.drawCalls);
}
