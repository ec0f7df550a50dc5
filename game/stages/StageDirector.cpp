/*
 * Runs one stage from setup to result. Creation picks the stage and folds its values into the
 * spawners' and pads' fields; each frame then advances the clock, pays for kills and cleared
 * waves, and checks for loss before victory. Winning writes the stars, the best time and the next
 * stage's gold to the store. Changing stage reloads the scene, so the store is what carries the
 * choice and that gold across.
 */
#include "game/stages/StageDirector.h"

#include <algorithm>
#include <cmath>

#include "game/combat/GuardController.h"
#include "game/combat/Spawner.h"
#include "game/common/Character.h"
#include "game/common/EventArguments.h"
#include "game/common/Instance.h"
#include "game/economy/SpawnArea.h"
#include "game/economy/SpawnAreasParent.h"
#include "game/flow/FeedbackManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/PlayerDatabase.h"
#include "game/flow/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/storage/KeyValueStore.h"

void Stage::Fields(FieldVisitor& f) {
    BD_FIELDS(f, name, waves, period, firstWave, growth, spawnPoints, enemyHealth, runnersFrom, runnerShare, brutesFrom,
              bruteShare, boss, bossHealth, warriorType, killGold, waveGold, winGold);
    f.Range("waves", waves, 1, 10000);
    f.Range("period", period, 0.01f, 100);
    f.Range("growth", growth, 0, 100);
    f.Range("spawnPoints", spawnPoints, 0, 10000);
    f.Range("enemyHealth", enemyHealth, 0.01f, 1000);
    f.Range("runnerShare", runnerShare, 0, 1);
    f.Range("bruteShare", bruteShare, 0, 1);
    f.Range("boss", boss, -1, 2);
    f.Range("bossHealth", bossHealth, 0.01f, 1000);
    f.Range("warriorType", warriorType, 0, 2);
    f.Range("killGold", killGold, 0, 1000000);
    f.Range("waveGold", waveGold, 0, 1000000);
    f.Range("winGold", winGold, 0, 1000000);
}

void StageDirector::Fields(FieldVisitor& f) {
    BD_FIELDS(f, stages, showTitle, healthStar, lossStar);
    f.Field("stage", _stage);
    // The start time is not listed here because the first frame works it out again from the
    // elapsed time.
    BD_FIELDS(f, _applied, _title, _won, _lost, _stars, _healthy, _fewLost, _elapsed, _paidKills, _paidWave);
    f.Field("_warriorsMade", _warriors.made);
    f.Range("healthStar", healthStar, 0, 1);
    f.Range("lossStar", lossStar, 0, 1);
}

std::string StageDirector::StarsKey(int stage) { return "stage_stars_" + std::to_string(stage); }
std::string StageDirector::TimeKey(int stage) { return "stage_time_" + std::to_string(stage); }

KeyValueStore& StageDirector::store() const { return engine().store(); }

// Stages count from 1 and the vector from 0, so stage 3 reads index 2. Null means the number is
// outside the ladder, and callers then do nothing.
const Stage* StageDirector::current() const {
    return _stage >= 1 && _stage <= stageCount() ? &stages[static_cast<size_t>(_stage - 1)] : nullptr;
}

// The stored number may exceed a shortened ladder: 9 with 6 stages gives 6. The inner maximum
// keeps the upper bound from falling below 1, which the clamp requires.
int StageDirector::reached() const { return std::clamp(store().Get(kReached), 1, std::max(1, stageCount())); }
int StageDirector::bestStars(int stage) const { return store().Get(StarsKey(stage)); }
int StageDirector::bestTime(int stage) const { return store().Get(TimeKey(stage)); }

bool StageDirector::stageOver() const {
    return _won || (GameManager::Instance && GameManager::Instance->IsGameEndedForever);
}

int StageDirector::kills() const {
    const Spawner* spawner = Spawner::Instance.get();
    const GameManager* gm = GameManager::Instance.get();
    // Enemies leave the roster only by dying.
    return spawner && gm ? spawner->spawnedCount() - static_cast<int>(gm->EnemiesList.size()) : 0;
}

// Made minus still listed: 8 made with 6 on the roster is 2 lost.
int StageDirector::warriorsLost() const {
    const GameManager* gm = GameManager::Instance.get();
    return warriorsMade() - (gm ? static_cast<int>(gm->WarriorsList.size()) : 0);
}

void StageDirector::OnCreate() {
    // An empty ladder has to leave here, since the clamp below needs at least one stage.
    if (!ClaimInstance(Instance, *this) || stages.empty()) return;
    // The stage comes from the scene (the command line puts it there) or from the store, and
    // is kept for the next start: a retry plays it again, a new start of the program goes on.
    if (_stage <= 0) _stage = store().Get(kSelected);
    // With nothing stored the number is 0 and becomes stage 1.
    _stage = std::clamp(_stage, 1, stageCount());
    store().Set(kSelected, _stage);
    // Only ever raised, so replaying an early stage keeps the later ones reached.
    if (store().Get(kReached) < _stage) store().Set(kReached, _stage);
    // Before any first frame, which is where the spawner and the pads read their values; once
    // only, so a dump of a stage loads back as it was.
    if (!_applied) Apply(*current());
    _applied = true;
}

// Several fields are scaled or added to in place, so a second run would compound them: a delay of
// 40 with factor 0.5 becomes 20, then 10.
void StageDirector::Apply(const Stage& s) {
    for (Spawner* sp : scene().FindAll<Spawner>(true)) {
        // The floor is applied after the factor, so a short period cannot push the delay below the
        // minimum.
        sp->WaveStartDelay = std::max(kMinRepeatPeriod, sp->WaveStartDelay * s.period);
        sp->beginMobSpawnCount += s.firstWave;
        sp->waveGrowth *= s.growth;
        if (s.spawnPoints > 0) sp->pointsInUse = s.spawnPoints;
        sp->enemyHealth *= s.enemyHealth;
        // From here to the boss type the stage's values replace the level's own, zeros included.
        sp->runnersFrom = s.runnersFrom;
        sp->runnerShare = s.runnerShare;
        sp->brutesFrom = s.brutesFrom;
        sp->bruteShare = s.bruteShare;
        sp->lastWave = s.waves;
        sp->bossType = s.boss;
        sp->bossHealth *= s.bossHealth;
    }
    // The warrior pad is the pads' first child.
    for (SpawnAreasParent* pads : scene().FindAll<SpawnAreasParent>(true))
        if (pads->transform().childCount() > 0)
            if (SpawnArea* pad = pads->transform().child(0).object().Get<SpawnArea>()) pad->warriorType = s.warriorType;
}

void StageDirector::OnFirstFrame() {
    if (!current()) return;
    // The game manager cleared the progress when it was created; the level number now says
    // which stage this is.
    if (PlayerDatabase* db = PlayerDatabase::Instance.get()) db->IncreaseLevel(_stage - db->GetLevel());
    // Backdated by the time already played: resuming 30 seconds in at game time 2 gives a start of
    // -28, so the clock goes on from 30.
    _start = time().gameTime() - _elapsed;
    if (GameManager::Instance && scene().restored()) _warriors.Know(GameManager::Instance->WarriorsList);
    if (const int gold = store().Get(kHeadStart); gold > 0) {
        // Removed before paying, so starting the stage again does not pay the same gold twice.
        store().Delete(kHeadStart);
        Pay(gold);
    }
    if (showTitle) _title = true;
}

void StageDirector::Pay(int gold) {
    if (gold > 0 && PlayerDatabase::Instance) PlayerDatabase::Instance->IncreaseCoin(gold);
}

void StageDirector::OnFrame() {
    const Stage* s = current();
    if (!s) return;
    if (_title) {
        // The level waits; the game manager's first frame set the clock going.
        engine().time().SetTimeScale(0);
        return;
    }
    // Past either ending the elapsed time stays frozen and no more gold is paid.
    if (_won || _lost) return;
    _elapsed = time().gameTime() - _start;
    // The character fell in this frame's steps: the stage's clock stops here.
    if (stageOver()) {
        _lost = true;
        return;
    }
    const GameManager* gm = GameManager::Instance.get();
    const Spawner* spawner = Spawner::Instance.get();
    if (!gm || !spawner) return;
    _warriors.See(gm->WarriorsList);

    // Pays only kills not yet paid: 7 kills with 5 paid at 3 gold gives 6.
    if (const int k = kills(); k > _paidKills) {
        Pay((k - _paidKills) * s->killGold);
        _paidKills = k;
    }
    // Waves that overlap are paid together once the field is empty: wave 4 with 2 paid at 10 gold
    // gives 20.
    if (spawner->wave() > _paidWave && gm->EnemiesList.empty()) {
        Pay((spawner->wave() - _paidWave) * s->waveGold);
        _paidWave = spawner->wave();
    }
    const Character* player = Character::Instance.get();
    // Checked after the payments, so the last kill and the last wave are paid before the stage
    // closes.
    if (spawner->finished() && gm->EnemiesList.empty() && player && player->alive()) Win();
}

// Expects a live character and a current stage, both checked by OnFrame.
void StageDirector::Win() {
    _won = true;
    const Character& player = *Character::Instance;
    _healthy = static_cast<float>(player.hitPoints()) >= healthStar * static_cast<float>(player.maxHp());
    // The limit itself still earns the star: 2 lost of 8 at 0.25 passes. With no warriors made, 0
    // against 0 passes too.
    _fewLost = static_cast<float>(warriorsLost()) <= lossStar * static_cast<float>(warriorsMade());
    _stars = 1 + (_healthy ? 1 : 0) + (_fewLost ? 1 : 0);

    KeyValueStore& kv = store();
    if (kv.Get(StarsKey(_stage)) < _stars) kv.Set(StarsKey(_stage), _stars);
    // Rounded up, so 61.2 seconds is kept as 62. The minimum of 1 keeps a real time apart from 0,
    // which means none is stored.
    const int seconds = std::max(1, static_cast<int>(std::ceil(_elapsed)));
    if (const int best = kv.Get(TimeKey(_stage)); best <= 0 || seconds < best) kv.Set(TimeKey(_stage), seconds);
    // On the last stage this is the stage itself, so the reached number stays within the ladder.
    const int next = std::min(_stage + 1, stageCount());
    if (kv.Get(kReached) < next) kv.Set(kReached, next);
    // Paid by the next level start, whichever stage that is: 50 gold at 3 stars leaves 150.
    if (const int gold = current()->winGold * _stars; gold > 0) kv.Set(kHeadStart, gold);

    engine().events().Tell("stage_won", {{"stage", static_cast<double>(_stage)},
                                         {"time", std::round(_elapsed * 1000) / 1000},
                                         {"stars", static_cast<double>(_stars)}});
    Character::Instance->AnimWin(true);
    if (FeedbackManager::Instance) FeedbackManager::Instance->Win().play(player.transform());
    if (UIManager* ui = UIManager::Instance.get()) {
        // The stage is over: an open shop closes under the card.
        if (ui->upgradePanel && ui->upgradePanel->activeSelf()) ui->UpgradePanelActive(false);
        if (ui->WinPanel) ui->WinPanel->SetActive(true);
    }
}

// Another stage reloads the scene at any time; the current one only lifts the title, and does
// nothing once that is gone.
void StageDirector::Play(int stage) {
    if (!current()) return;
    stage = std::clamp(stage, 1, stageCount());
    if (stage != _stage) {
        StartAgain(stage);
        return;
    }
    if (!_title) return;
    // A dump of the level from now on (a kept run) goes on in play, not at the title.
    _title = showTitle = false;
    // Undoes the zero scale that OnFrame sets while the title shows; the title flag is already
    // cleared, so it is not set again.
    engine().time().SetTimeScale(1);
}

void StageDirector::Next() {
    if (_won) StartAgain(std::min(_stage + 1, stageCount()));
}

// The choice must be stored before the reload, because the new level's director reads it on
// creation.
void StageDirector::StartAgain(int stage) {
    store().Set(kSelected, stage);
    engine().ReloadActiveScene();
}

// True means the action is known, even when its argument was refused with a warning.
bool StageDirector::Invoke(const std::string& action, const std::string& argument) {
    if (action == "Next") {
        Next();
        return true;
    }
    if (action == "Play") {
        // Without an argument this stays the current stage, so a plain Play just lifts the title.
        int n = _stage;
        if (!argument.empty() && !EventArguments(argument).Whole(0, n))
            WarnBadArgument(object().path(), action, argument, "a stage number");
        else
            Play(n);
        return true;
    }
    return false;
}
