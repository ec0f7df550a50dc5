#pragma once
#include <string>

#include "game/flow/WarriorTally.h"
#include "platform/core/Object.h"

class Text;

// Fills the game-over panel with the run: time survived, waves, enemies killed, warriors made,
// and the best time so far, which the store keeps under `bestKey` (the start of a level
// leaves it alone).
class GameOverSummary final : public Component {
public:
    Ref<Text> timeText;
    Ref<Text> wavesText;
    Ref<Text> killsText;
    Ref<Text> warriorsText;
    Ref<Text> bestText;
    Ref<SceneObject> newBest;  // shown when this run beat the best time
    std::string bestKey = "best_time_survived";

    // "1:05" from seconds.
    static std::string Clock(double seconds);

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
};
