#pragma once
#include <vector>

#include "platform/base/Math.h"

class Scene;

float Flat(const Vec3& a, const Vec3& b);

// What the autopilot knows of the level at one moment: the character's own numbers, the
// head-up display's, and where things are.
struct Sight {
    bool ready = false;
    bool over = false;
    bool shopOpen = false;

    Vec3 me{0};
    int hp = 0, maxHp = 1;
    int blocks = 0, money = 0, capacity = 1;
    int gold = 0;
    float speed = 7;     // the character's walking speed
    float chop = 1.25f;  // one chop cycle
    float shootDistance = 20;
    double nextWave = 1e9;  // game time the next wave is due, as the countdown shows

    std::vector<Vec3> trees, pieces, enemies;
    std::vector<Vec3> defenders;  // live warriors and standing barriers

    Vec3 sell{0}, collect{0}, upgrade{0};
    bool hasSell = false, hasCollect = false, hasUpgrade = false;
    int pile = 0;  // money pieces waiting on the collect area

    struct Pad {
        Vec3 where{0};
        int type = 0;
        int left = 0;  // dollars still missing, from its label
    };
    std::vector<Pad> pads;
    int warriors = 0, barriers = 0;
    bool moreWarriors = false, moreBarriers = false;  // the pads can make one more

    // The fenced field, open on the side that faces the sell area.
    bool hasField = false;
    Vec3 fieldMin{0}, fieldMax{0}, gate{0}, gateOut{0};  // gateOut: outwards through the opening

    // Per shop row: the row's level when gold buys its next one, else -1.
    std::vector<int> affordableLevels;

    const Vec3* Nearest(const std::vector<Vec3>& points, const Vec3& from) const;
    const Pad* PadOfType(int type) const;
    bool CanBuy() const;
    float EnemyDistance(const Vec3& at) const;
    // Distance to the nearest enemy that would pick `at` over the warrior or barrier nearest to
    // it: an enemy goes for the nearest of those and the character, so one busy with the army
    // leaves the character alone.
    float ThreatDistance(const Vec3& at) const;
    bool InField(const Vec3& p, float margin) const;
};

// Reads the level as it stands.
Sight Look(Scene& scene);
