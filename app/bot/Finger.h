#pragma once
#include <string>
#include <vector>

#include "platform/base/Math.h"

class Dice;
class Engine;
struct Skill;

// Where the autopilot means to go.
struct Goal {
    std::string what = "start";
    Vec3 where{0};
    float arrive = 0.8f;  // close enough: stand still
    bool stay = true;     // stand once there (else keep walking through)
};

// The autopilot's finger on the screen: it holds the floating stick low in the middle and
// moves it towards the goal, taps buttons, and lets go. All it does is queue pointer events
// into the engine's input, as a player's finger does.
class Finger {
public:
    Finger(const Skill& skill, Dice& dice) : skill_(skill), dice_(dice) {}

    // Steers the character at `me` towards the goal, keeping off the pads in `avoid` (money on
    // the back would go to them).
    void Steer(Engine& engine, const Vec3& me, const Goal& goal, const std::vector<Vec3>& avoid, double now);
    // Presses a button at a screen point; the press is let go at the next frame.
    void Tap(Engine& engine, Vec2 at);
    // A tap pressed at the last frame is let go now: true when that took this frame.
    bool FinishTap(Engine& engine);
    // Lets go of the stick (and of a tap under way).
    void Release(Engine& engine);

private:
    Vec2 Direction(const Vec3& me, const Goal& goal, double now);
    Vec2 Detour(const Vec3& me, Vec2 dir, double now);

    const Skill& skill_;
    Dice& dice_;

    bool held_ = false;
    Vec2 press_{0, 0};  // where the stick was pressed
    Vec2 pointer_{0, 0};
    bool tapDown_ = false;
    Vec2 tapAt_{0, 0};

    // Getting round obstacles: progress is checked every half second; without it the finger
    // steers sideways for a moment.
    Vec3 lastCheckPos_{0};
    double lastCheckAt_ = 0;
    double lastSteerAt_ = -1;
    double detourUntil_ = -1;
    float detourTurn_ = 0;

    // Drifting off (a skill that wanders).
    double wanderUntil_ = -1;
    double nextWander_ = -1;
    Vec2 wander_{0, 0};
};
