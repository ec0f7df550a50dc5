/*
 * Keeps the stage and wave chip current while the director has a stage, and fills the win card
 * once when that stage is won. OnFrame checks the director before calling FillCard, which uses it
 * unchecked.
 */
#include "game/hud/StageHud.h"

#include <algorithm>
#include <cmath>

#include "game/combat/Spawner.h"
#include "game/hud/GameOverSummary.h"
#include "game/stages/StageDirector.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void StageHud::Fields(FieldVisitor& f) {
    BD_FIELDS(f, chipText, titleText, timeText, killsText, lostText, starImages, starRules, nextText, starOn, starOff,
              ruleOn, ruleOff, _filled);
}

std::string StageHud::ChipText(int stage, int wave, int waves) {
    // The wave is capped at the total, so wave 6 of 5 still reads "Wave 5/5".
    return "STAGE " + std::to_string(stage) + "\nWave " + std::to_string(std::min(wave, waves)) + "/" + std::to_string(waves);
}

void StageHud::OnFrame() {
    const StageDirector* d = StageDirector::Instance.get();
    if (!d || !d->current()) return;
    if (Text* t = chipText.get()) {
        // Without a spawner the chip shows wave 0.
        const int wave = Spawner::Instance ? Spawner::Instance->wave() : 0;
        t->text = ChipText(d->stage(), wave, d->lastWave());
    }
    if (d->stageWon() && !_filled) FillCard();
}

void StageHud::FillCard() {
    // Marks the card as done, so its figures stay as they were at the win.
    _filled = true;
    const StageDirector& d = *StageDirector::Instance;
    if (Text* t = titleText.get()) t->text = "STAGE " + std::to_string(d.stage()) + " CLEAR!";
    if (Text* t = timeText.get()) t->text = GameOverSummary::Clock(d.stageTime());
    if (Text* t = killsText.get()) t->text = std::to_string(d.kills());
    if (Text* t = lostText.get()) t->text = std::to_string(d.warriorsLost());
    // Rounding matters because a product such as 28.999 would be cut to 28 by the cast alone.
    const int health = static_cast<int>(std::lround(d.healthStar * 100));
    const int losses = static_cast<int>(std::lround(d.lossStar * 100));
    const std::string rules[3] = {"Stage won", "Health " + std::to_string(health) + "% or more left",
                                  "At most " + std::to_string(losses) + "% of warriors lost"};
    // The first star is always earned, since the card is filled only after a win. The order
    // matches rules, starImages and starRules.
    const bool earned[3] = {true, d.healthStarEarned(), d.lossStarEarned()};
    for (size_t i = 0; i < 3; ++i) {
        const bool on = earned[i];
        // Short lists and empty references are skipped, so a card may show fewer than three stars.
        if (i < starImages.size() && starImages[i]) starImages[i]->color = on ? starOn : starOff;
        if (i < starRules.size() && starRules[i]) {
            starRules[i]->text = rules[i];
            starRules[i]->color = on ? ruleOn : ruleOff;
        }
    }
    // Stage 2 of 3 offers "NEXT"; stage 3 of 3 offers "AGAIN".
    if (Text* t = nextText.get()) t->text = d.stage() < d.stageCount() ? "NEXT" : "AGAIN";
}
