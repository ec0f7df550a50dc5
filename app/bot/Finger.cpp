#include "app/bot/Finger.h"

#include <cmath>

#include "app/bot/Dice.h"
#include "app/bot/Sight.h"
#include "app/bot/Skill.h"
#include "platform/core/Engine.h"

namespace {

constexpr float kStickReach = 90;  // pixels from the stick's centre: full speed

// The stick's home: low in the middle, clear of the head-up display's buttons.
Vec2 Anchor(Engine& engine) {
    const Screen& screen = engine.screen();
    return {static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.3f};
}

// Slides round each pad to keep off: no step towards it while close.
Vec2 AroundPads(const Vec3& me, Vec2 dir, const std::vector<Vec3>& avoid) {
    for (const Vec3& p : avoid) {
        Vec2 off(p.x - me.x, p.z - me.z);
        const float d = glm::length(off);
        if (d > 3.3f || d < 1e-3f || glm::length(dir) < 0.5f) continue;
        off /= d;
        if (const float towards = glm::dot(dir, off); towards > 0) {
            dir -= off * towards;
            dir = glm::length(dir) > 1e-3f ? glm::normalize(dir) : Vec2(-off.y, off.x);
        }
    }
    return dir;
}

}  // namespace

Vec2 Finger::Direction(const Vec3& me, const Goal& goal, double now) {
    const Vec3 to(goal.where.x - me.x, 0, goal.where.z - me.z);
    const float dist = glm::length(to);
    Vec2 dir(0, 0);
    if (dist > goal.arrive) dir = Vec2(to.x, to.z) / dist;
    if (!skill_.wanders) return dir;
    // Drifting off now and then, from a moment of its own on.
    if (nextWander_ < 0) nextWander_ = now + 1.0 + dice_.Uniform() * 3.0;
    if (now >= nextWander_) {
        const double a = dice_.Uniform() * 6.283185307179586;
        wander_ = Vec2(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)));
        wanderUntil_ = now + 0.4 + dice_.Uniform() * 0.8;
        nextWander_ = now + 2.0 + dice_.Uniform() * 4.0;
    }
    return now < wanderUntil_ ? wander_ : dir;
}

Vec2 Finger::Detour(const Vec3& me, Vec2 dir, double now) {
    // Stuck against something: walk at an angle for a moment. Progress is judged over half a
    // second of trying to walk; standing still, or a pause in steering (the shop), starts the
    // half second again.
    const bool trying = glm::length(dir) > 0.5f;
    if (!trying || now - lastSteerAt_ > 0.1) {
        lastCheckPos_ = me;
        lastCheckAt_ = now;
    } else if (now - lastCheckAt_ >= 0.5) {
        if (Flat(me, lastCheckPos_) < 0.8f && now >= detourUntil_) {
            detourTurn_ = (dice_.Uniform() < 0.5 ? 1.0f : -1.0f) * 1.3f;
            detourUntil_ = now + 0.7;
        }
        lastCheckPos_ = me;
        lastCheckAt_ = now;
    }
    lastSteerAt_ = now;
    if (now >= detourUntil_ || !trying) return dir;
    const float c = std::cos(detourTurn_), s = std::sin(detourTurn_);
    return Vec2(dir.x * c - dir.y * s, dir.x * s + dir.y * c);
}

void Finger::Steer(Engine& engine, const Vec3& me, const Goal& goal, const std::vector<Vec3>& avoid, double now) {
    const Vec2 dir = AroundPads(me, Detour(me, Direction(me, goal, now), now), avoid);
    const bool still = glm::length(dir) < 1e-3f;
    if (still && skill_.liftsWhenStill) return Release(engine);
    if (!held_) {
        // The stick appears where the press lands; it steers from the next frame on.
        press_ = Anchor(engine);
        if (skill_.pressSpread > 0)
            press_ += Vec2(static_cast<float>(dice_.Between(-1, 1)), static_cast<float>(dice_.Between(-1, 1))) *
                      skill_.pressSpread;
        engine.input().Queue({InputEvent::Kind::MouseDown, press_});
        held_ = true;
        pointer_ = press_;
        return;
    }
    const Vec2 at = press_ + dir * kStickReach;
    if (at == pointer_) return;
    engine.input().Queue({InputEvent::Kind::MouseMove, at});
    pointer_ = at;
}

void Finger::Tap(Engine& engine, Vec2 at) {
    engine.input().Queue({InputEvent::Kind::MouseDown, at});
    tapDown_ = true;
    tapAt_ = at;
}

bool Finger::FinishTap(Engine& engine) {
    if (!tapDown_) return false;
    engine.input().Queue({InputEvent::Kind::MouseUp, tapAt_});
    tapDown_ = false;
    return true;
}

void Finger::Release(Engine& engine) {
    FinishTap(engine);
    if (!held_) return;
    engine.input().Queue({InputEvent::Kind::MouseUp, pointer_});
    held_ = false;
}
