#pragma once
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"

namespace Zephyr::Visual::UI {

// An on-screen joystick driven by the primary pointer: a ring with a dot inside. It yields the
// pointer's offset from the ring's centre as a position scaled to the ring's radius and as a
// unit direction (zero inside the dead zone). The ring follows a finger that leaves it, jumps
// under a press far from it, and returns to its start on release.
class VisualJoystick final : public Component {
public:
    float m_Amplitude = 0;  // radius of the ring, in the element's local units
    float m_DeadZone = 0;
    Ref<RectTransform> m_ContainerTr;  // the ring
    Ref<RectTransform> m_DotTr;        // the dot, a child of the ring

    Vec2 GetJoystickPosition() const { return m_Position; }
    Vec2 GetJoystickDirection() const { return m_Direction; }
    bool IsTouching() const { return m_IsTouching; }

    void Fields(FieldVisitor& f) override {
        BD_FIELDS(f, m_Amplitude, m_DeadZone, m_ContainerTr, m_DotTr);
    }

private:
    void OnCreate() override;
    void OnFrame() override;
    bool PointerLocal(Vec2& p) const;
    void SetDot(const Vec2& d);

    Ref<RectTransform> m_Transform;
    bool m_IsTouching = false;
    Vec2 m_StartPosition{0, 0};
    Vec2 m_Position{0, 0};   // at most length 1
    Vec2 m_Direction{0, 0};  // unit, or zero inside the dead zone
};

}  // namespace Zephyr::Visual::UI
