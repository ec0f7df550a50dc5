#pragma once
#include <string>
#include <vector>

#include "game/combat/WarriorTally.h"
#include "platform/core/Object.h"

class KeyValueStore;

// One stage of the ladder: how it differs from the level it is played on. Factors multiply the
// level's own fields, so a value tried on the level (`--set Spawner.WaveStartDelay=50`) acts
// on every stage.
struct Stage {
    std::string name;
    int waves = 6;             // waves to win; the last one brings the boss
    float period = 1;          // factor on Spawner.WaveStartDelay
    int firstWave = 0;         // added to Spawner.beginMobSpawnCount
    float growth = 1;          // factor on Spawner.waveGrowth
    int spawnPoints = 0;       // Spawner.pointsInUse (0: the level's)
    float enemyHealth = 1;     // factor on Spawner.enemyHealth
    int runnersFrom = 0;       // first wave with type-1 enemies (0: none)
    float runnerShare = 0;     // their share of a wave
    int brutesFrom = 0;        // likewise type 2
    float bruteShare = 0;
    int boss = -1;             // type of the last wave's boss (-1: none)
    float bossHealth = 1;      // factor on the boss's hit points
    int warriorType = 0;       // what the warrior pad makes
    int killGold = 0;          // gold per enemy killed
    int waveGold = 0;          // gold each time every enemy that came is dead
    int winGold = 0;           // gold per star, given at the start of the next stage

    void Fields(FieldVisitor& f);
};

// The stage ladder over the level: it sets the stage up when the level is created, pays gold
// for play, and declares the stage won once its last wave has come and every enemy is dead
// while the character stands. The stage played, the stage reached and the best result of each
// stage are the player's own keys of the store, which the start of a level leaves alone.
class StageDirector final : public Component {
public:
    static inline Ref<StageDirector> Instance;

    std::vector<Stage> stages;
    bool showTitle = false;    // the level waits under the title screen until Play
    float healthStar = 0.5f;   // second star: this share of the character's hit points left at least
    float lossStar = 0.25f;    // third star: this share of the warriors made lost at most

    // Keys of the store.
    static constexpr const char* kReached = "stage_reached";    // highest stage played
    static constexpr const char* kSelected = "stage_selected";  // the stage the next level start plays
    static constexpr const char* kHeadStart = "stage_head_start";  // gold the next stage starts with
    static std::string StarsKey(int stage);  // "stage_stars_N": best stars of stage N
    static std::string TimeKey(int stage);   // "stage_time_N": best winning time, whole seconds

    // --- What the stage is at, for the interface, the autopilot and a resume ---
    int stage() const { return _stage; }  // from 1; 0 without a ladder
    int stageCount() const { return static_cast<int>(stages.size()); }
    const Stage* current() const;
    int lastWave() const { return current() ? current()->waves : 0; }
    bool stageWon() const { return _won; }
    // Won, or the character fell.
    bool stageOver() const;
    // Seconds of play since the stage started, stopped at its end.
    double stageTime() const { return _elapsed; }
    int stars() const { return _stars; }
    // The two stars beyond the win, each by its rule.
    bool healthStarEarned() const { return _healthy; }
    bool lossStarEarned() const { return _fewLost; }
    int kills() const;
    int warriorsMade() const { return _warriors.made; }
    int warriorsLost() const;
    bool titleShowing() const { return _title; }
    // What the store keeps; 0 when there is nothing yet.
    int reached() const;
    int bestStars(int stage) const;
    int bestTime(int stage) const;

    // Before the creation steps: the stage to play instead of the store's choice.
    void StartWith(int stage) { _stage = stage; }

    // --- Buttons ---
    // The title's Play: the stage is played now (the level is started again for another one).
    void Play(int stage);
    // The win card's Next: the next stage (the top one again after the last).
    void Next();
    // "Next", and "Play" with a stage number.
    bool Invoke(const std::string& action, const std::string& argument) override;

    void Fields(FieldVisitor& f) override;

private:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void Apply(const Stage& s);
    void Pay(int gold);
    void Win();
    void StartAgain(int stage);
    KeyValueStore& store() const;

    int _stage = 0;  // 0 when loaded: the store's choice
    bool _applied = false;  // the stage's values are in the level's fields
    bool _title = false;
    bool _won = false;
    bool _lost = false;
    int _stars = 0;
    bool _healthy = false;
    bool _fewLost = false;
    double _start = 0;  // game time of the start
    double _elapsed = 0;
    int _paidKills = 0;
    int _paidWave = 0;
    WarriorTally _warriors;
};
