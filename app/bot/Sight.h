#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/base/Math.h"

class Scene;
class SceneObject;
struct Skill;

float Flat(const Vec3& a, const Vec3& b);

// What the autopilot knows of the level at one moment: the numbers the head-up display shows,
// what the screen shows through the camera, and what it remembers of things seen before. An
// enemy never seen is unknown.
struct Sight {
    bool ready = false;
    bool over = false;      // the game-over card is up
    bool shopOpen = false;

    Vec3 me{0};
    float health = 1;       // the hit-point bar's fill
    int blocks = 0, money = 0;
    int capacity = 1 << 20;  // from the wood chip ("3/40"); huge while there is none
    int gold = 0;
    float speed = 6;        // walking speed, as seen from the character's steps
    float chop = 1.25f;     // one chop cycle
    float shootDistance = 20;
    double nextWave = 1e9;  // game time the next wave is due, as the countdown shows

    std::vector<Vec3> trees, pieces, enemies;
    std::vector<Vec3> expected;  // pieces it expects at wheat plants long out of view
    bool hasForest = false;
    Vec3 forest{0};  // where a tree was last seen
    std::vector<Vec3> defenders;  // live warriors and standing barriers
    int warriors = 0, barriers = 0;

    Vec3 sell{0}, collect{0}, upgrade{0};
    bool hasSell = false, hasCollect = false, hasUpgrade = false;
    int pile = 0;  // money pieces waiting on the collect area, when last seen

    struct Pad {
        Vec3 where{0};
        int type = 0;
        int left = 0;          // dollars still missing, from its label
        bool canMake = true;   // its product can be made now
    };
    std::vector<Pad> pads;

    // The fenced field, open on the side that faces the sell area.
    bool hasField = false;
    Vec3 fieldMin{0}, fieldMax{0}, gate{0}, gateOut{0};  // gateOut: outwards through the opening

    // The shop's rows (0 speed, 1 health, 2 capacity, 3 damage, 4 attack rate) as its panel
    // showed them: the price of the next level (-1 at the top or never seen), and while the
    // panel is open whether gold buys it and its button.
    struct Row {
        int price = -1;
        bool buyable = false;
        SceneObject* button = nullptr;
    };
    std::array<Row, 5> rows;
    bool shopSeen = false;  // the panel was open once

    // The guide's marks: a place it points at on the screen (the hand, or the place itself
    // when the character stands at it), or a point on the ground under its arrow at the
    // screen's edge that leads off screen.
    struct Guide {
        bool active = false;  // leading a first game
        int step = 0;
        bool pointsAt = false;
        Vec3 place{0};
        bool leadsOff = false;
        Vec3 towards{0};
    } guide;

    const Vec3* Nearest(const std::vector<Vec3>& points, const Vec3& from) const;
    const Pad* PadOfType(int type) const;
    bool CanMake(int type) const;
    bool CanMakeAny() const;
    // Gold buys a row's next level, as far as it knows the prices; before it has seen the shop
    // it takes any gold for enough.
    bool CanBuy() const;
    float EnemyDistance(const Vec3& at) const;
    // Distance to the nearest enemy that would pick `at` over the warrior or barrier nearest to
    // it: an enemy goes for the nearest of those and the character, so one busy with the army
    // leaves the character alone.
    float ThreatDistance(const Vec3& at) const;
    bool InField(const Vec3& p, float margin) const;
};

// The autopilot's eyes and memory. Each look projects the level's things through the main
// camera onto the screen of the run; what lies on it is seen. Trees, pieces and places that
// left the screen are remembered where they were until their spot is in view again without
// them; moving things (enemies, warriors) are remembered for the skill's `memory` seconds. A
// skill that knows the level has its fixed places from the first look.
class Eyes {
public:
    explicit Eyes(const Skill& skill) : skill_(skill) {}
    Sight Look(Scene& scene, double now);

private:
    struct Tracked {
        uint64_t id;
        Vec3 where;
        double seen;
    };
    struct Plant {
        Vec3 where;
        double seen;
    };
    void Places(Sight& v, Scene& scene);
    void Things(Sight& v, Scene& scene, double now);
    void Field(Sight& v, Scene& scene, double now);
    void Shop(Sight& v);
    void Steps(Sight& v, double now);

    void Forget();

    const Skill& skill_;
    uint64_t character_ = 0;  // the character looked at; another one (a new scene) is a fresh start
    bool first_ = true;
    std::vector<Plant> plants_;
    Sight last_;  // what the last look knew: the places and things remembered
    std::vector<Tracked> enemies_, warriors_;
    Vec3 lastMe_{0};
    double lastAt_ = -1;
};
