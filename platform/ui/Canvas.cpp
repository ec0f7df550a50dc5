#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/internal/UiSystem.h"

float Canvas::ScaleFactor(const Screen& screen) const {
    if (renderMode != RenderMode::Overlay || referenceWidth <= 0 || referenceHeight <= 0 || screen.width <= 0 ||
        screen.height <= 0)
        return 1;
    // Blend in log space, so a screen twice as wide and half as high scales by 1 at 0.5.
    const float w = std::log2(static_cast<float>(screen.width) / referenceWidth);
    const float h = std::log2(static_cast<float>(screen.height) / referenceHeight);
    const float m = std::clamp(matchWidthOrHeight.value(), 0.0f, 1.0f);
    return std::exp2(w + (h - w) * m);
}

Vec2 Canvas::Size(const Screen& screen) const {
    if (renderMode != RenderMode::Overlay) return {referenceWidth, referenceHeight};
    const float s = ScaleFactor(screen);
    return {static_cast<float>(screen.width) / s, static_cast<float>(screen.height) / s};
}

bool Canvas::isRoot() const {
    for (Transform* p = transform().parent(); p; p = p->parent())
        if (p->object().Get<Canvas>()) return false;
    return true;
}

void Canvas::Place() {
    if (renderMode != RenderMode::Overlay || !isRoot()) return;
    const Screen& screen = engine().screen();
    const float s = ScaleFactor(screen);
    Transform& t = transform();
    const Vec3 centre{static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.5f, 0};
    // Writes only on change: every write bumps the version of the whole subtree.
    if (t.localScale() != Vec3(s, s, 1)) t.SetLocalScale({s, s, 1});
    if (t.rotation() != Quat(1, 0, 0, 0)) t.SetRotation(Quat(1, 0, 0, 0));
    if (t.position() != centre) t.SetPosition(centre);
}

void Canvas::OnCreate() {
    // Not placed yet: code that adds a canvas sets its render mode afterwards.
    scene().System<UiSystem>().AddCanvas(*this);
}

void Canvas::OnActivityChanged() {
    // Switched on, it may find what it lays out changed while it was off.
    if (auto* ui = scene().FindSystem<UiSystem>()) ui->CanvasChanged(*this);
}

void Canvas::OnParentChanged() {
    if (auto* ui = scene().FindSystem<UiSystem>()) ui->CanvasChanged(*this);
}
