#pragma once
#include <string>

#include "game/combat/WarriorTally.h"
#include "platform/core/Object.h"

class Text;

// Fills the game-over panel with the run: what shot the character down, time survived, the wave
// it fell in, the waves it survived (those that came while it lived, less the one it fell in, as
// the run's report counts them), enemies killed, warriors made, the best time so far, which the
// store keeps under `bestKey` (the start of a level leaves it alone), and one hint from the run.
class GameOverSummary final : public Component {
public:
    Ref<Text> timeText;
    Ref<Text> wavesText;     // the wave the character fell in (waves started so far)
    Ref<Text> survivedText;  // the waves before it
    Ref<Text> killsText;
    Ref<Text> warriorsText;
    Ref<Text> bestText;
    Ref<SceneObject> newBest;  // shown when this run beat the best time
    Ref<Text> causeText;       // "Shot down by an enemy"
    Ref<Text> hintText;
    std::string bestKey = "best_time_survived";

    // "1:05" from seconds.
    static std::string Clock(double seconds);
    // "Shot down by an enemy" for the attacker's kind ("enemy", "enemy_archer"); empty: none known.
    static std::string Cause(const std::string& kind);

    // What the run shows, for the hint.
    struct Run {
        int warriorsBeforeFirstWave = 0;
        int warriorsMade = 0;
        int barriersRaised = 0;
        int healthLevel = 0;
        bool healthAtMax = false;
        int gold = 0;
        int healthPrice = 0;
    };
    // One thing to do better next time.
    static std::string Hint(const Run& run);

    float survived() const { return _survived; }
    int warriorsMade() const { return _warriors.made; }

    void Fields(FieldVisitor& f) override;

private:
    void OnFirstFrame() override;
    void OnFrame() override;
    void Finish();

    double _start = 0;  // game time of the level's first frame, which a kept level carries on
    float _survived = -1;
    WarriorTally _warriors;
    int _warriorsBeforeWave = -1;  // warriors made when the first wave came
    int _barriers = 0;             // the most barriers standing at once
};
