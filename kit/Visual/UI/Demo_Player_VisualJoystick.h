/*
 * Reads the joystick each frame and places one marker by its scaled position and another by its
 * unit direction, both within m_Amplitude of their parent's origin.
 */
#pragma once
#include "kit/Visual/UI/VisualJoystick.h"

// Moves two markers on the ground plane by the joystick's position and direction.
class Demo_Player_VisualJoystick final : public Component {
public:
    Ref<Zephyr::Visual::UI::VisualJoystick> m_Joystick;
    Ref<Transform> m_PositionTr;
    Ref<Transform> m_DirectionTr;
    float m_Amplitude = 0;

    void Fields(FieldVisitor& f) override {
        BD_FIELDS(f, m_Joystick, m_PositionTr, m_DirectionTr, m_Amplitude);
    }

private:
    void OnFrame() override {
        auto* stick = m_Joystick.get();
        if (!stick) return;
        const Vec2 p = stick->GetJoystickPosition();
        const Vec2 d = stick->GetJoystickDirection();
        // The stick's y becomes z, which keeps the marker at height 0. With an amplitude of 4, a
        // stick at (0.5, -1) gives (2, 0, -4).
        if (Transform* t = m_PositionTr.get()) t->SetLocalPosition(Vec3(m_Amplitude * p.x, 0, m_Amplitude * p.y));
        if (Transform* t = m_DirectionTr.get()) t->SetLocalPosition(Vec3(m_Amplitude * d.x, 0, m_Amplitude * d.y));
    }
};
