#include "app/bot/Skill.h"

namespace {

// Shop rows: 0 speed, 1 health, 2 capacity, 3 damage, 4 attack rate.
Skill Newcomer() {
    Skill s;
    s.name = "newcomer";
    // A person sees a change and moves a finger in a third to three fifths of a second.
    s.reactionMin = 0.3;
    s.reactionMax = 0.6;
    s.memory = 2;
    s.knowsTheLevel = false;
    s.hurtShare = 0.2f;
    s.runsWhenExposed = false;
    s.reachMargin = 0;
    s.mindsWaves = false;
    s.countsPrice = false;
    // The guide's first sale came after a few pieces; it goes on selling loads of that size.
    s.loadMin = 3;
    s.loadSpan = 5;
    s.weighsHeaps = false;
    s.avoidsPads = false;
    s.takesIdlePile = true;
    // It buys what the shop shows, from the top row down.
    s.shopOrder = {0, 1, 2, 3, 4};
    s.shopCheapestFirst = false;
    s.tapGap = 0;
    s.liftsWhenStill = true;
    s.pressSpread = 60;
    s.followsGuide = true;
    return s;
}

Skill Novice() {
    Skill s;
    s.name = "novice";
    s.reactionMin = s.reactionMax = 1.2;
    s.memory = 2;
    s.knowsTheLevel = false;
    s.hurtShare = 0.2f;
    s.runsWhenExposed = false;
    s.reachMargin = 0;
    s.mindsWaves = false;
    s.countsPrice = false;
    s.weighsHeaps = false;
    s.avoidsPads = false;
    s.takesIdlePile = true;
    s.wanders = true;
    return s;
}

Skill Good() {
    Skill s;
    s.name = "good";
    s.shopOrder = {1, 0, 2, 3, 4};
    return s;
}

Skill Expert() {
    Skill s;
    s.name = "expert";
    s.reactionMin = s.reactionMax = 0.1;
    s.memory = 6;
    s.fieldRecheck = 15;
    s.hurtShare = 2.0f / 3.0f;
    s.reachMargin = 8;
    s.readsThreats = true;
    s.countsPile = true;
    s.countsTripBack = true;
    s.takesJustEnough = true;
    s.fillsBarriers = true;
    // Damage and attack rate leave the chop as it is: the rows that keep it alive, carrying
    // and quick come first.
    s.shopOrder = {1, 2, 0, 3, 4};
    s.shopRowsFirst = 3;
    s.tapGap = 0.2;
    return s;
}

}  // namespace

std::optional<Skill> Skill::Named(const std::string& name) {
    for (Skill s : {Newcomer(), Novice(), Good(), Expert()})
        if (s.name == name) return s;
    return std::nullopt;
}

const char* Skill::Names() { return "newcomer, novice, good or expert"; }
