/*
 * Tallies the run while it is played and writes it to the panel's labels once, when the game has
 * ended for good. OnFrame gathers what cannot be read back at the end, such as the warriors made
 * before the first wave; Finish takes the rest from the spawner, the game manager and the player
 * database, updates the best time in the store and picks a hint. A negative _survived means the
 * run still goes on.
 */
#include "game/hud/GameOverSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "game/combat/BarrierManager.h"
#include "game/combat/GuardController.h"
#include "game/combat/Spawner.h"
#include "game/flow/GameManager.h"
#include "game/flow/PlayerDatabase.h"
#include "game/player/Player.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Text.h"

void GameOverSummary::Fields(FieldVisitor& f) {
    BD_FIELDS(f, timeText, wavesText, survivedText, killsText, warriorsText, bestText, newBest, causeText, hintText,
              bestKey, _survived, _start, _warriorsBeforeWave, _barriers);
    f.Field("_warriorsMade", _warriors.made);
}

// Rounds down and stops at zero, so 65.9 gives "1:05" and a negative time "0:00". Minutes do not
// roll over into hours: 3700 gives "61:40".
std::string GameOverSummary::Clock(double seconds) {
    const int s = std::max(0, static_cast<int>(std::floor(seconds)));
    char out[32];
    std::snprintf(out, sizeof out, "%d:%02d", s / 60, s % 60);
    return out;
}

std::string GameOverSummary::Cause(const std::string& kind) {
    // Must come before words[0] is looked at below.
    if (kind.empty()) return "";
    std::string words = kind;
    std::replace(words.begin(), words.end(), '_', ' ');
    // Picks the article by the first letter, lower case only: "enemy_archer" becomes "an enemy
    // archer".
    const bool vowel = std::string("aeiou").find(words[0]) != std::string::npos;
    return std::string("Shot down by ") + (vowel ? "an " : "a ") + words;
}

// The first line that fits wins, so the order is the priority: an army before the first wave, then
// a first health level the gold can pay for, then barriers, then further health.
std::string GameOverSummary::Hint(const Run& run) {
    if (run.warriorsBeforeFirstWave == 0) return "Build warriors before the wave";
    if (run.healthLevel == 0 && !run.healthAtMax && run.gold >= run.healthPrice) return "Buy health in the shop";
    if (run.barriersRaised == 0) return "Raise barriers to shield your warriors";
    if (!run.healthAtMax && run.gold >= run.healthPrice) return "Buy health in the shop";
    return "Keep behind your warriors when a wave comes";
}

void GameOverSummary::OnFirstFrame() {
    // A kept level goes on from its own start, with the army it came back with counted.
    if (!scene().restored())
        _start = time().gameTime();
    else if (GameManager::Instance)
        _warriors.Know(GameManager::Instance->WarriorsList);
}

void GameOverSummary::OnFrame() {
    const GameManager* gm = GameManager::Instance.get();
    // _survived turns zero or more in Finish, which keeps the best time and the labels from being
    // worked out again on later frames.
    if (!gm || _survived >= 0) return;
    _warriors.See(gm->WarriorsList);
    if (const BarrierManager* b = BarrierManager::Instance.get())
        _barriers = std::max(_barriers, static_cast<int>(b->ActiveBarriers.size()));
    // Taken once, on the first frame a wave is seen, and after See has brought the tally up to
    // date. Later warriors do not change it.
    if (const Spawner* s = Spawner::Instance.get(); s && s->wave() > 0 && _warriorsBeforeWave < 0)
        _warriorsBeforeWave = warriorsMade();
    if (gm->IsGameEndedForever) Finish();
}

void GameOverSummary::Finish() {
    _survived = static_cast<float>(time().gameTime() - _start);
    const Spawner* spawner = Spawner::Instance.get();
    const GameManager* gm = GameManager::Instance.get();
    const int waves = spawner ? spawner->wave() : 0;
    // As the run's report counts them: the wave the character fell in does not count.
    const int survivedWaves = std::max(0, waves - 1);
    const int killed = spawner && gm ? spawner->spawnedCount() - static_cast<int>(gm->EnemiesList.size()) : 0;

    KeyValueStore& store = engine().store();
    const int seconds = static_cast<int>(std::floor(_survived));
    // A store without a best time gives 0, so a run has to last at least one whole second to beat
    // it.
    const int best = store.Read(bestKey, 0, std::numeric_limits<int>::max(), 0);
    // Whole seconds are compared, and a tie is no new best: 65.9 against a stored 65 leaves the
    // store alone.
    const bool beaten = seconds > best;
    if (beaten) store.Set(bestKey, seconds);

    if (Text* t = timeText.get()) t->text = Clock(_survived);
    if (Text* t = wavesText.get()) t->text = std::to_string(waves);
    if (Text* t = survivedText.get()) t->text = std::to_string(survivedWaves);
    if (Text* t = killsText.get()) t->text = std::to_string(killed);
    if (Text* t = warriorsText.get()) t->text = std::to_string(warriorsMade());
    if (Text* t = bestText.get()) t->text = Clock(beaten ? seconds : best);
    // A first record is stored but not announced, as there was no earlier time to beat.
    if (SceneObject* b = newBest.get()) b->SetActive(beaten && best > 0);
    if (Text* t = causeText.get())
        if (const Player* p = Player::Instance.get(); p && !p->lastHitBy().empty()) t->text = Cause(p->lastHitBy());

    Run run;
    // Still -1 when no wave came before the end; then the warriors made so far stand in for it.
    run.warriorsBeforeFirstWave = _warriorsBeforeWave < 0 ? warriorsMade() : _warriorsBeforeWave;
    run.warriorsMade = warriorsMade();
    run.barriersRaised = _barriers;
    if (PlayerDatabase* db = PlayerDatabase::Instance.get(); db && gm) {
        run.healthLevel = db->GetHealtLevel();
        // Levels count from 0, so with five entries in _playerHP level 4 is the last: 4 + 1 >= 5.
        run.healthAtMax = static_cast<size_t>(run.healthLevel + 1) >= gm->_playerHP.size();
        run.gold = db->GetCoin();
        // Clamped before the cast, since a negative level would turn into a huge index.
        const auto level = static_cast<size_t>(std::max(0, run.healthLevel));
        run.healthPrice = level < gm->itemPrices.size() ? gm->itemPrices[level] : 0;
    }
    if (Text* t = hintText.get()) t->text = Hint(run);
}
