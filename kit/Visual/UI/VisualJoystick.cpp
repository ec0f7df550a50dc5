/*
 * Handles a touch in three steps within a frame: a press places the dot or moves the ring, a held
 * pointer updates the dot and both outputs, and a release resets everything. Pointer positions are
 * first converted to this element's local space.
 */
#include "kit/Visual/UI/VisualJoystick.h"

#include "platform/core/Engine.h"

namespace Zephyr::Visual::UI {

namespace {
// The threshold avoids dividing by zero when the pointer is exactly at the centre.
Vec2 UnitOr0(const Vec2& d, float length) { return length > 0.00001f ? d / length : Vec2(0, 0); }
}  // namespace

void VisualJoystick::OnCreate() {
    m_Transform = object().Get<RectTransform>();
    m_IsTouching = false;
    // Remembers where the ring rests, so that a release can bring it back.
    if (RectTransform* ring = m_ContainerTr.get()) m_StartPosition = ring->anchoredPosition();
}

bool VisualJoystick::PointerLocal(Vec2& p) const {
    RectTransform* self = m_Transform.get();
    return self && self->ScreenToLocal(engine().input().pointerPosition(), p);
}

void VisualJoystick::SetDot(const Vec2& d) {
    if (RectTransform* dot = m_DotTr.get()) dot->transform().SetLocalPosition(Vec3(d.x, d.y, 0));
}

void VisualJoystick::OnFrame() {
    RectTransform* ring = m_ContainerTr.get();
    if (!ring) return;
    const Input& in = engine().input();
    Vec2 p;
    if (in.pointerDown() && PointerLocal(p)) {
        m_IsTouching = true;
        // Measured from the resting place, where the ring lies between touches.
        const Vec2 d = p - m_StartPosition;
        const float L = glm::length(d);
        if (L < m_Amplitude) {
            const Vec2 u = UnitOr0(d, L);
            SetDot(d);
            m_Position = u * (L / m_Amplitude);
            m_Direction = L < m_DeadZone ? Vec2(0, 0) : u;
        } else {
            // The held-pointer step below runs in this same frame, finds no offset from the moved
            // ring, and so centres the dot.
            ring->SetAnchoredPosition(p);
            m_Position = m_Direction = Vec2(0, 0);
        }
    }
    if (m_IsTouching && PointerLocal(p)) {
        const Vec2 d = p - ring->anchoredPosition();
        const float L = glm::length(d);
        const Vec2 u = UnitOr0(d, L);
        if (L < m_Amplitude) {
            SetDot(d);
            m_Position = u * (L / m_Amplitude);
        } else {
            // The ring follows so that the pointer lies on its rim.
            ring->SetAnchoredPosition(ring->anchoredPosition() + u * (L - m_Amplitude));
            // With an amplitude of 50 and the pointer 80 to the right, the ring moves by 30, the
            // dot sits at 50 and the position is (1, 0).
            SetDot(u * m_Amplitude);
            m_Position = u;
        }
        m_Direction = L < m_DeadZone ? Vec2(0, 0) : u;
    }
    // Comes last, so a press and release within one frame still ends at rest.
    if (in.pointerUp()) {
        m_IsTouching = false;
        ring->SetAnchoredPosition(m_StartPosition);
        SetDot(Vec2(0, 0));
        m_Position = m_Direction = Vec2(0, 0);
    }
}

}  // namespace Zephyr::Visual::UI
