/*
 * Warns the player of danger from what the spawner and the game manager hold in each frame. The
 * banner, the ticks and the death sounds arise from comparing a value with the one kept from the
 * frame before, not from events, so each step must store its value after the comparison. The arrow
 * step also publishes the margins of the clear view for the scene. Sounds go through the scene's
 * CueLimiter.
 */
#include "game/hud/WaveAlert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/combat/Enemy.h"
#include "game/combat/GuardController.h"
#include "game/combat/Spawner.h"
#include "game/common/ScreenPoint.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "game/hud/SoundCue.h"
#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {
constexpr Color kCalm{1, 1, 1, 1};
constexpr Color kUrgent{1, 0.42f, 0.35f, 1};
}  // namespace

void WaveAlert::Fields(FieldVisitor& f) {
    BD_FIELDS(f, countdownText, countdownChip, banner, bannerText, arrows, bannerTime, urgentTime, waveSound,
              deathSound, tickSound, edgeMargin, topBand, keepClear);
}

std::string WaveAlert::CountdownText(int wave, double seconds) {
    // Rounding up keeps the clock at 0:01 until the time is out, and the 1e-6 absorbs a tiny
    // excess over a whole second. 44.2 gives 0:45, 65 gives 1:05 and a negative time gives 0:00.
    const int s = std::max(0, static_cast<int>(std::ceil(seconds - 1e-6)));
    char out[48];
    std::snprintf(out, sizeof out, "Wave %d in %d:%02d", wave, s / 60, s % 60);
    return out;
}

void WaveAlert::OnFrame() {
    Countdown();
    Banner();
    EdgeArrows();
    Deaths();
}

void WaveAlert::Countdown() {
    const Spawner* spawner = Spawner::Instance.get();
    const bool over = GameManager::Instance && GameManager::Instance->IsGameEndedForever;
    // A negative nextWaveTime counts as no wave to wait for, which hides the chip.
    const bool waiting = spawner && spawner->nextWaveTime() >= 0 && !over;
    if (Transform* chip = countdownChip.get()) chip->object().SetActive(waiting);
    if (!waiting) return;
    const double left = spawner->nextWaveTime() - time().gameTime();
    Text* text = countdownText.get();
    if (text) text->text = CountdownText(spawner->wave() + 1, left);
    const bool urgent = left <= urgentTime;
    if (text) text->color = urgent ? kUrgent : kCalm;
    if (Transform* chip = countdownChip.get()) {
        // In the last seconds the chip beats once a second.
        const double phase = left - std::floor(left);
        // The fraction of the second falls from 1 to 0, so the chip is largest just after a whole
        // second and is back at size 1 after 0.3 s. At 5.85 s left the fraction is 0.85, half of
        // the beat remains and the scale is 1.06.
        const float s = urgent ? 1 + 0.12f * static_cast<float>(std::max(0.0, (phase - 0.7) / 0.3)) : 1;
        chip->SetLocalScale(Vec3(s, s, 1));
    }
    const int second = static_cast<int>(std::ceil(left));
    // The tick sounds once for each of 3, 2 and 1, on the frame where the rounded second changes.
    if (urgent && second != lastSecond && second > 0 && second <= 3)
        scene().System<CueLimiter>().Play(tickSound, 0.6f, 0.5f);
    lastSecond = second;
}

void WaveAlert::Banner() {
    const Spawner* spawner = Spawner::Instance.get();
    const int wave = spawner ? spawner->wave() : 0;
    // lastWave starts at -1, so the first frame only records the wave and raises no banner.
    // Passing this test means the wave is at least 1, hence spawner is not null where finished()
    // is read.
    if (lastWave >= 0 && wave > lastWave) {
        bannerLeft = bannerTime;
        if (Text* t = bannerText.get())
            t->text = wave == 1              ? "Enemies incoming!"
                      : spawner->finished() ? "Last wave!"
                                            : "Wave " + std::to_string(wave) + "!";
        scene().System<CueLimiter>().Play(waveSound, 0.9f, 1);
        engine().vibration().Vibrate(60);
    }
    lastWave = wave;
    // The banner runs on unscaled time but stands still while the time scale is 0. One long frame
    // takes at most 0.1 s from it, so a hitch cannot swallow it.
    bannerLeft -= std::min(0.1f, time().unscaledFrameTime()) * (time().timeScale() > 0 ? 1.0f : 0.0f);
    SceneObject* b = banner.get();
    if (!b) return;
    b->SetActive(bannerLeft > 0);
    if (bannerLeft > 0) {
        // Grows in, holds, and shrinks away.
        const float age = bannerTime - bannerLeft;
        const float in = std::clamp(age / 0.25f, 0.0f, 1.0f), out = std::clamp(bannerLeft / 0.3f, 0.0f, 1.0f);
        // With 2.6 s to show, the scale starts at 0.6, is 0.8 after 0.125 s and 1 from 0.25 s on.
        // With 0.15 s left it is down to 0.9.
        const float s = (0.6f + 0.4f * in) * (0.8f + 0.2f * out);
        b->transform().SetLocalScale(Vec3(s, s, 1));
    }
}

void WaveAlert::EdgeArrows() {
    const GameManager* gm = GameManager::Instance.get();
    size_t used = 0;
    const UIManager* ui = UIManager::Instance.get();
    const bool shop = ui && ui->upgradePanel && ui->upgradePanel->activeSelf();
    // What the arrows keep outside of is what the player sees uncovered (shots are judged by it).
    const float scale = !arrows.empty() && arrows[0] ? screenpoint::Scale(*arrows[0]) : 1.0f;
    // The view is written before the test for the shop and the end of the game, so it stays
    // current even when no arrow is shown.
    screenpoint::ClearView& view = scene().System<screenpoint::ClearView>();
    view.margin = edgeMargin * scale;
    view.top = topBand * scale;
    view.scale = scale;
    if (gm && !gm->IsGameEndedForever && !shop) {
        const screenpoint::Area area = screenpoint::ClearArea(scene());
        for (const Ref<Enemy>& e : gm->EnemiesList) {
            if (used >= arrows.size()) break;
            const Enemy* enemy = e.get();
            if (!enemy) continue;
            Vec2 p;
            const bool front = screenpoint::FromWorld(scene(), enemy->transform().position() + Vec3(0, 1, 0), p);
            // A point that is not in front gets an arrow even if its p falls inside the area.
            if (front && area.Contains(p)) continue;
            Transform* arrow = arrows[used++].get();
            if (!arrow) continue;
            arrow->object().SetActive(true);
            screenpoint::PlaceEdgeArrow(*arrow, area, p, !front);
            KeepClear(*arrow);
        }
    }
    // With the shop open or the game ended, used is still 0 and the whole list is hidden.
    for (size_t i = used; i < arrows.size(); ++i)
        if (Transform* a = arrows[i].get()) a->object().SetActive(false);
}

// Treats the arrow and each button as boxes that overlap when both centre distances are below the
// sums of their half sizes. The arrow moves along x only, towards the middle of the screen: on a
// screen 1080 wide, a button at x = 1000 with half widths summing to 90 sends it to 910. Later
// buttons are tested against the moved position.
void WaveAlert::KeepClear(Transform& arrow) const {
    const auto halfOf = [](const Transform& t) {
        const RectTransform* r = t.object().Get<RectTransform>();
        // Without a RectTransform the object counts as a point.
        return r ? r->sizeDelta.value() * 0.5f * std::abs(t.lossyScale().x) : Vec2(0);
    };
    const Vec2 a = halfOf(arrow);
    Vec3 p = arrow.position();
    const float middle = static_cast<float>(engine().screen().width) * 0.5f;
    for (const Ref<Transform>& k : keepClear) {
        const Transform* button = k.get();
        if (!button || !button->object().activeInHierarchy()) continue;
        const Vec2 h = halfOf(*button) + a;
        const Vec3 c = button->position();
        if (std::abs(p.x - c.x) >= h.x || std::abs(p.y - c.y) >= h.y) continue;
        p.x = c.x > middle ? c.x - h.x : c.x + h.x;
    }
    arrow.SetPosition(p);
}

void WaveAlert::Deaths() {
    const GameManager* gm = GameManager::Instance.get();
    const Spawner* spawner = Spawner::Instance.get();
    if (!gm) return;
    // Enemies leave the roster only by dying; warriors likewise.
    const int killed = spawner ? spawner->spawnedCount() - static_cast<int>(gm->EnemiesList.size()) : 0;
    // Kills are those spawned less those living, so arrivals counted on both sides change nothing:
    // 12 - 9 and 17 - 14 are both 3.
    const bool warriorFell = gm->WarriorsList.size() < lastWarriors;
    if (killed > lastKilled || warriorFell) scene().System<CueLimiter>().Play(deathSound, 0.7f, 0.15f);
    lastKilled = killed;
    lastWarriors = gm->WarriorsList.size();
    lastEnemies = gm->EnemiesList.size();
}
