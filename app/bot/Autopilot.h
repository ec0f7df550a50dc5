#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "app/bot/Dice.h"
#include "app/bot/Finger.h"
#include "app/bot/Planner.h"
#include "app/bot/Sight.h"
#include "app/bot/Skill.h"

class Engine;

// Plays the level as a player would: every frame it looks at the screen (through the camera,
// with a memory of what it saw), at its own reaction time chooses a goal, then steers there
// with pointer input only (the floating stick and taps on the shop's buttons), queued into the
// engine's input before the frame. It never calls game operations or writes game state, and it
// draws from a generator of its own, so the game's own random draws stay what they are
// without it.
class Autopilot {
public:
    // `stopAt`: the game time from which it gives no more input, the stick let go.
    Autopilot(Skill skill, uint64_t seed, std::optional<double> stopAt = std::nullopt);
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    // Before each frame: looks, decides and queues this frame's input.
    void BeforeFrame(Engine& engine);

    // What it is doing, for a look at a run ("chop", "sell", "shop", ...).
    const std::string& doing() const { return doing_; }

private:
    void Shop(Engine& engine, const Sight& v, double now);
    SceneObject* ShopPick(const Sight& v) const;

    Skill skill_;
    Dice dice_;
    Eyes eyes_;
    Finger finger_;
    Planner planner_;
    std::optional<double> stopAt_;
    std::string doing_ = "start";
    double decidedAt_ = -1e9;
    double reaction_ = 0;    // seconds until the next look
    double nextTapAt_ = 0;   // shop taps are spaced out, as fingers are
    bool shopWasOpen_ = false;
    double cardAt_ = -1;  // when it taps the card on the screen (-1: none showing)
};
