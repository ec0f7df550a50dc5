#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Math.h"

class Engine;
class Scene;

// Plays the level as a player would: it looks at the scene and gives pointer input only (the
// floating stick and taps on the shop's buttons), queued into the engine's input model before
// each frame. It never calls game operations or writes game state, and it draws from a
// generator of its own, so the game's own random draws stay what they are without it.
//
// The loop: harvest until the pieces pay for the next thing the pads can make, the stack is
// full, a wave is due or enemies come near; sell, take the money, pay the warrior pad and then
// the barrier pad (never a barrier pad whose slots are all used); open the shop when gold buys
// something and buy in a fixed order; keep away from enemies while hurt or with no army left
// (unless the money carried buys a warrior). Coins home in on the character by themselves.
// Skills: a novice reacts late, wanders, buys nothing, only chops trees and picks up what lies
// near, and sells when its back looks full enough to it; a good player weighs the heaps lying
// about (the wheat field's) against the trees by pieces per second; an expert reacts at once,
// counts the trip back to the sell area and the money already on the pile, takes from the pile
// just what the next pad asks, keeps every barrier slot filled once two warriors stand, buys
// the rows that keep it alive and carrying first, and steps back from enemies sooner.
class Autopilot {
public:
    enum class Skill { Novice, Good, Expert };
    // "novice", "good" or "expert"; nullopt for anything else.
    static std::optional<Skill> SkillNamed(const std::string& name);

    Autopilot(Skill skill, uint64_t seed);

    // Before each frame: decides and queues this frame's input.
    void BeforeFrame(Engine& engine);

    // What it is doing, for a look at a run ("chop", "sell", "shop", ...).
    const std::string& doing() const { return doing_; }

private:
    struct Goal {
        std::string what;
        Vec3 where{0};
        float arrive = 0.8f;  // close enough: stand still
        bool stay = true;     // stand once there (else keep walking through)
    };

    Goal Decide(Scene& scene, double now);
    void Steer(Engine& engine, const Vec3& from, const Goal& goal, double now);
    bool Shop(Engine& engine, Scene& scene, double now);
    void Press(Engine& engine, Vec2 at);
    void MovePointer(Engine& engine, Vec2 at);
    void Release(Engine& engine);

    double Uniform();  // [0, 1)

    Skill skill_;
    uint64_t state_;
    std::string doing_ = "start";

    // The pointer as the bot holds it.
    bool held_ = false;
    bool pressedThisFrame_ = false;
    Vec2 anchor_{0, 0};
    Vec2 pointer_{0, 0};

    // Decisions are kept for a reaction time, then made again.
    Goal goal_;
    double decidedAt_ = -1e9;

    // Getting round obstacles: progress is checked every half second; without it the bot
    // walks sideways for a moment.
    Vec3 lastCheckPos_{0};
    double lastCheckAt_ = 0;
    double detourUntil_ = -1;
    float detourTurn_ = 0;

    // Pads to keep off this frame (money on the back would go to them).
    std::vector<Vec3> avoid_;

    // A novice's wandering, and the load it sells at this trip (0: not picked yet).
    int noviceLoad_ = 0;
    double wanderUntil_ = -1;
    double nextWander_ = -1;
    Vec2 wander_{0, 0};

    // Shop taps are spaced out, as fingers are.
    double nextTapAt_ = 0;
    bool tapDown_ = false;
    Vec2 tapAt_{0, 0};
    int shopVisits_ = 0;
    double shopDoneAt_ = -1e9;
};
