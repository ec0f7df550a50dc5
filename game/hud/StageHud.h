#pragma once
#include <string>
#include <vector>

#include "platform/core/Object.h"

class Image;
class Text;

// What the player sees of the stage ladder in play: a chip with the stage and its waves, and the
// win card (which the stage director shows) with the time, the kills, the warriors lost and
// the stars, each star with the rule it stands for.
class StageHud final : public Component {
public:
    Ref<Text> chipText;                // "STAGE 2", and under it "Wave 3/7"
    Ref<Text> titleText;               // "STAGE 2 CLEAR!"
    Ref<Text> timeText;
    Ref<Text> killsText;
    Ref<Text> lostText;
    std::vector<Ref<Image>> starImages;  // three, gold when earned
    std::vector<Ref<Text>> starRules;    // the rule beside each star
    Ref<Text> nextText;                // the button's label: NEXT, or AGAIN after the top stage
    Color starOn{1, 0.8f, 0.16f, 1};
    Color starOff{0.2f, 0.22f, 0.35f, 1};
    Color ruleOn{1, 1, 1, 1};
    Color ruleOff{0.6f, 0.64f, 0.78f, 1};

    // "STAGE 2\nWave 3/7".
    static std::string ChipText(int stage, int wave, int waves);

    void Fields(FieldVisitor& f) override;

private:
    void OnFrame() override;
    void FillCard();

    bool _filled = false;
};
