#pragma once
#include <string>
#include <vector>

#include "platform/core/Object.h"

class Text;
class Image;

// Danger seen coming: a countdown to the next wave on the chip under the counters, a banner and
// a sound when a wave starts, arrows at the screen's edge towards enemies out of view, and a
// short sound when a unit falls.
class WaveAlert final : public Component {
public:
    Ref<Text> countdownText;
    Ref<Transform> countdownChip;
    Ref<SceneObject> banner;  // shown for `bannerTime` seconds when a wave starts
    Ref<Text> bannerText;
    std::vector<Ref<Transform>> arrows;  // edge arrows, one per enemy out of view, as many as there are
    float bannerTime = 2.6f;
    float urgentTime = 10;  // the countdown turns red and beats in its last seconds
    std::string waveSound = "wave";
    std::string deathSound = "death";
    std::string tickSound = "tick";
    float edgeMargin = 60;  // layout units kept free round the arrows
    float topBand = 270;    // layout units under the chips and the countdown, kept free too
    // Buttons at the edge (pause, zoom): an arrow that would lie on one moves inwards beside it.
    std::vector<Ref<Transform>> keepClear;

    // "Wave 1 in 0:45".
    static std::string CountdownText(int wave, double seconds);

    void Fields(FieldVisitor& f) override;

private:
    void OnFrame() override;
    void Countdown();
    void Banner();
    void EdgeArrows();
    void KeepClear(Transform& arrow) const;
    void Deaths();

    int lastWave = -1;
    float bannerLeft = 0;
    int lastSecond = -1;
    size_t lastEnemies = 0;
    size_t lastWarriors = 0;
    int lastKilled = 0;
};
