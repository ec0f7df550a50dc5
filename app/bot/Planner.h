#pragma once
#include <optional>

#include "app/bot/Finger.h"
#include "app/bot/Sight.h"

class Dice;
struct Skill;

// Chooses what to do next from what the autopilot sees: the first of a list of small
// decisions that applies (keep alive, shop, pay a pad, take money, sell, harvest, wait), each
// shaped by the skill's numbers and habits.
class Planner {
public:
    Planner(const Skill& skill, Dice& dice) : skill_(skill), dice_(dice) {}

    // The goal from now until the next look, routed into and out of the fenced field through
    // its opening.
    const Goal& Decide(const Sight& v, double now);
    const Goal& goal() const { return goal_; }
    // The shop was closed: no going back to it for a while.
    void ShopClosed(double now) { shopDoneAt_ = now; }

private:
    // One decision: its goal when it applies.
    using Choice = std::optional<Goal>;
    struct Moment;

    Goal Choose(const Sight& v, double now);
    Choice KeepAlive(const Moment& m) const;
    Choice GoShopping(const Moment& m) const;
    Choice HandOverMoney(const Moment& m) const;
    Choice TakeMoney(const Moment& m) const;
    Choice Sell(const Moment& m);
    Choice HarvestWeighed(const Moment& m) const;
    Choice HarvestNearest(const Moment& m) const;
    Choice FollowGuide(const Moment& m);
    Goal Explore(const Moment& m);
    Goal ThroughGate(const Sight& v, Goal g) const;

    const Skill& skill_;
    Dice& dice_;
    Goal goal_;
    int load_ = 0;  // pieces to sell at on this trip, for a skill that does not count (0: not picked yet)
    double shopDoneAt_ = -1e9;
    bool guided_ = false;  // the guide led it at some time
    // Looking for trees where none is known: a heading kept until a given time.
    Vec3 heading_{0};
    double headingUntil_ = -1;
};
