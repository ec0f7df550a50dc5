#pragma once
#include "platform/core/Object.h"
#include "platform/render/VirtualCamera.h"

struct Screen;

// A perspective camera. The one marked main (or the first found) draws the frame; its pose is
// driven by the live virtual camera when there is one.
class Camera final : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    bool isMain = true;
    Color background{0.53f, 0.78f, 0.92f, 1};

    // The main camera of a scene: the first enabled one marked main, else the first one.
    static Camera* Main(const Scene& scene);

    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;
    // Screen point in pixels from the bottom-left; z is the distance in front of the camera.
    Vec3 ScreenToWorldPoint(const Vec3& screenPoint, const Screen& screen) const;
    Vec3 WorldToScreenPoint(const Vec3& world, const Screen& screen) const;

    void OnCreate() override;
    // The main camera follows the live virtual camera here, after every frame step.
    void OnLateFrame() override;
    const CameraDirector& director() const { return director_; }
    // A shift (world units) on top of the live rig's pose: a framing that stands back, a shake.
    // It moves the camera at once and stays until changed; rig switches blend without it.
    void SetPoseOffset(const Vec3& offset);
    const Vec3& poseOffset() const { return poseOffset_; }

    void Fields(FieldVisitor& f) override {
        BD_FIELDS(f, fieldOfView, nearClip, farClip, isMain, background);
    }

private:
    CameraDirector director_;
    Vec3 poseOffset_{0};
};
