/*
 * Works out the pose each camera rig asks for, chooses the live rig and moves a camera to it. Rigs
 * take a rising stamp when they become live, which settles ties in CameraDirector::Live().
 * Update() is meant to run once a frame: it notices a change of rig, remembers the camera's pose
 * and blends from there.
 */
#include "platform/render/VirtualCamera.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/internal/RenderRegistry.h"

namespace {
// Shared by all rigs in the process, so stamps do not repeat between scenes.
uint64_t nextEnabledStamp = 1;
}

Vec3 VirtualCamera::DesiredPosition() const {
    if (Transform* target = follow.get()) return target->position() + offset;
    return transform().position();
}

Quat VirtualCamera::DesiredRotation() const {
    Transform* target = follow.get();
    if (lookAt && target) {
        const Vec3 along = target->position() - DesiredPosition();
        // With the rig almost on its target there is no direction to face, so its own rotation is
        // used.
        if (glm::length(along) > 1e-5f) return math::LookRotation(along);
    }
    return transform().rotation();
}

void VirtualCamera::OnCreate() {
    RenderRegistry::Join(*this);
    enabledStamp_ = nextEnabledStamp++;
    // Set here so that an activity call that finds the rig still live does not stamp it twice.
    wasLive_ = true;
}

void VirtualCamera::OnActivityChanged() {
    const bool live = isLive();
    if (live && !wasLive_) enabledStamp_ = nextEnabledStamp++;
    wasLive_ = live;
}

VirtualCamera* CameraDirector::Live(const Scene& scene) {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : RenderRegistry::Live<VirtualCamera>(scene)) {
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->enabledStamp() > best->enabledStamp()))
            best = v;
    }
    return best;
}

void CameraDirector::Update(Camera& camera, float dt) {
    VirtualCamera* live = Live(camera.scene());
    // The camera stays put and live_ is kept, so the same rig coming back starts no blend.
    if (!live) return;
    Transform& t = camera.transform();
    if (live != live_.get()) {
        // The first rig of a scene takes the camera at once; later switches blend from where
        // the camera is now (mid-blend included).
        fromPosition_ = t.position();
        fromRotation_ = t.rotation();
        blendElapsed_ = 0;
        blendDuration_ = hadLive_ ? std::max(0.0f, live->blendTime) : 0;
        live_ = live;
        hadLive_ = true;
    }
    // Read anew on each update, so a blend heads for where a moving target is now.
    const Vec3 position = live->DesiredPosition();
    const Quat rotation = live->DesiredRotation();
    if (blendElapsed_ < blendDuration_) {
        blendElapsed_ += dt;
        const float x = std::clamp(blendElapsed_ / blendDuration_, 0.0f, 1.0f);
        // Eases in and out: a quarter of the way through, s is 0.0625 * 2.5, about 0.16.
        const float s = x * x * (3 - 2 * x);
        t.SetPosition(glm::mix(fromPosition_, position, s));
        t.SetRotation(glm::slerp(fromRotation_, rotation, s));
    } else {
        t.SetPosition(position);
        t.SetRotation(rotation);
    }
}
