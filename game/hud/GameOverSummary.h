#pragma once
#include <cstdint>
#include <set>
#include <string>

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
    int warriorsMade() const { return static_cast<int>(_warriors.size()); }

    void Fields(FieldVisitor& f) override;

private:
    void OnFirstFrame() override;
    void OnFrame() override;
    void Finish();

    double _start = 0;
    float _survived = -1;
    std::set<uint64_t> _warriors;  // every warrior seen, by its handle
};
