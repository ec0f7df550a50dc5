#include "game/hud/GameOverSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "game/combat/GuardController.h"
#include "game/combat/Spawner.h"
#include "game/flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Text.h"

void GameOverSummary::Fields(FieldVisitor& f) {
    BD_FIELDS(f, timeText, wavesText, killsText, warriorsText, bestText, newBest, bestKey, _survived, _start);
    f.Field("_warriorsMade", _warriors.made);
}

std::string GameOverSummary::Clock(double seconds) {
    const int s = std::max(0, static_cast<int>(std::floor(seconds)));
    char out[32];
    std::snprintf(out, sizeof out, "%d:%02d", s / 60, s % 60);
    return out;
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
    if (!gm || _survived >= 0) return;
    _warriors.See(gm->WarriorsList);
    if (gm->IsGameEndedForever) Finish();
}

void GameOverSummary::Finish() {
    _survived = static_cast<float>(time().gameTime() - _start);
    const Spawner* spawner = Spawner::Instance.get();
    const GameManager* gm = GameManager::Instance.get();
    const int waves = spawner ? spawner->wave() : 0;
    const int killed = spawner && gm ? spawner->spawnedCount() - static_cast<int>(gm->EnemiesList.size()) : 0;

    KeyValueStore& store = engine().store();
    const int seconds = static_cast<int>(std::floor(_survived));
    const int best = store.Read(bestKey, 0, std::numeric_limits<int>::max(), 0);
    const bool beaten = seconds > best;
    if (beaten) store.Set(bestKey, seconds);

    if (Text* t = timeText.get()) t->text = Clock(_survived);
    if (Text* t = wavesText.get()) t->text = std::to_string(waves);
    if (Text* t = killsText.get()) t->text = std::to_string(killed);
    if (Text* t = warriorsText.get()) t->text = std::to_string(warriorsMade());
    if (Text* t = bestText.get()) t->text = Clock(beaten ? seconds : best);
    if (SceneObject* b = newBest.get()) b->SetActive(beaten && best > 0);
}
