#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "game/combat/Enemy.h"
#include "game/combat/Spawner.h"
#include "game/economy/Tree.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "game/hud/GameOverSummary.h"
#include "game/hud/GameSettings.h"
#include "game/hud/PauseMenu.h"
#include "game/hud/SoundCue.h"
#include "game/player/Player.h"
#include "platform/audio/AudioOutput.h"
#include "platform/base/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/support/TestWorld.h"

namespace {

// The stock level on a screen of the given size.
class Level : public ::testing::Test {
protected:
    void Open(int width = 540, int height = 960) {
        world.engine().screen() = {width, height};
        world.LoadScene("Level1");
        world.Step();
    }
    SceneObject& Find(const std::string& path) {
        SceneObject* o = world.scene().FindByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    void Mouse(InputEvent::Kind kind, Vec2 p) { world.engine().input().Queue({kind, p, 0, {}}); }
    void Key(const char* key) {
        world.engine().input().Queue({InputEvent::Kind::KeyDown, {0, 0}, 0, key});
        world.Step();
        world.engine().input().Queue({InputEvent::Kind::KeyUp, {0, 0}, 0, key});
        world.Step();
    }
    SilentAudio& audio() { return static_cast<SilentAudio&>(world.engine().audio()); }
    TestWorld world;
};

// The knob's farthest place is the rim of the ring as drawn, whatever the screen's size and
// the interface's scale; a click within one frame leaves no stick behind.
TEST_F(Level, TheKnobStaysOnTheDrawnRingAtEveryScreenSize) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{1280, 720}, std::pair{2560, 1440}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        Open(w, h);
        Transform& ring = Find("Canvas/Stick/Ring").transform();
        const float drawn = ring.object().Get<RectTransform>()->sizeDelta->x * 0.5f * std::abs(ring.lossyScale().x);
        const Vec2 press(w * 0.5f, h * 0.5f);
        Mouse(InputEvent::Kind::MouseDown, press);
        world.Step();
        for (Vec2 to : {press + Vec2(3 * drawn, 0), press + Vec2(-drawn, 2 * drawn), press + Vec2(drawn * 0.5f, 0)}) {
            Mouse(InputEvent::Kind::MouseMove, to);
            world.Step();
            const Vec3 knob = Find("Canvas/Stick/Knob").transform().position() - ring.position();
            const float wanted = std::min(drawn, glm::length(to - press));
            EXPECT_NEAR(glm::length(Vec2(knob)), wanted, 0.5f);
        }
        Mouse(InputEvent::Kind::MouseUp, press);
        world.Step();
    }
}

TEST_F(Level, AClickWithinOneFrameLeavesNoStickOnScreen) {
    Open();
    const Vec2 at(270, 480);
    Mouse(InputEvent::Kind::MouseDown, at);
    Mouse(InputEvent::Kind::MouseUp, at);
    world.Step();
    EXPECT_FALSE(Find("Canvas/Stick/Ring").activeSelf());
    EXPECT_FALSE(Find("Canvas/Stick/Knob").activeSelf());
    world.Step(5);
    EXPECT_FALSE(Find("Canvas/Stick/Ring").activeSelf());
    // A finger's tap within one frame too.
    world.engine().input().Queue({InputEvent::Kind::TouchBegan, at, 1, {}});
    world.engine().input().Queue({InputEvent::Kind::TouchEnded, at, 1, {}});
    world.Step();
    EXPECT_FALSE(Find("Canvas/Stick/Ring").activeSelf());
}

// Settings take effect at once and are kept in the store under keys the start of a level
// leaves alone, so a retry (a new level) finds them.
TEST_F(Level, SettingsApplyAtOnceAndSurviveARetry) {
    Open();
    GameSettings& settings = *GameSettings::Instance;
    for (const char* action : {"ToggleShadows", "VolumeDown", "VolumeDown", "VolumeDown", "ToggleVibration",
                               "ToggleMute", "TogglePauseOnFocusLoss"})
        ASSERT_TRUE(settings.Invoke(action, ""));
    const auto applied = [&] {
        EXPECT_FALSE(world.scene().FindFirst<DirectionalLight>()->shadows);
        EXPECT_FLOAT_EQ(world.engine().audio().volume(), 0.7f);
        EXPECT_TRUE(world.engine().audio().muted());
        const int before = world.vibration().count;
        world.engine().vibration().Vibrate(20);
        EXPECT_EQ(world.vibration().count, before);
        EXPECT_EQ(Find("Canvas/Settings/Card/Shadows/Switch/Text").Get<Text>()->text, "OFF");
        EXPECT_EQ(Find("Canvas/Settings/Card/Volume/Bar/Text").Get<Text>()->text, "70%");
    };
    applied();

    UIManager::Instance->Retry();
    world.Step(2);
    ASSERT_NE(GameSettings::Instance.get(), &settings);
    applied();
    const GameSettings::Values kept = GameSettings::Instance->values();
    EXPECT_EQ(kept.volume, 70);
    EXPECT_FALSE(kept.pauseOnFocusLoss);
    EXPECT_FALSE(kept.vibration);

    // The volume stays within 0..100.
    for (int i = 0; i < 12; ++i) GameSettings::Instance->Invoke("VolumeDown", "");
    EXPECT_EQ(GameSettings::Instance->values().volume, 0);
    for (int i = 0; i < 12; ++i) GameSettings::Instance->Invoke("VolumeUp", "");
    EXPECT_EQ(GameSettings::Instance->values().volume, 100);
}

// The M key mutes the sound behind the settings' back: they follow it.
TEST_F(Level, TheMuteKeyIsKeptAsASetting) {
    Open();
    world.engine().audio().SetMuted(true);
    world.Step();
    EXPECT_TRUE(GameSettings::Instance->values().mute);
    EXPECT_TRUE(GameSettings::Load(world.store()).mute);
}

TEST_F(Level, EscPausesTheGameUnderItsOverlayAndResumesIt) {
    Open();
    PauseMenu& menu = *world.scene().FindFirst<PauseMenu>();
    Key("escape");
    EXPECT_TRUE(menu.paused());
    EXPECT_TRUE(Find("Canvas/Pause").activeSelf());
    EXPECT_FALSE(Find("Canvas/Hud/Pause").activeSelf());
    const double stopped = world.now();
    world.Step(30);
    EXPECT_EQ(world.now(), stopped);
    // Settings open over the pause; Esc goes back to the pause, then back to the game.
    menu.Invoke("OpenSettings", "");
    world.Step();
    EXPECT_TRUE(Find("Canvas/Settings").activeSelf());
    EXPECT_FALSE(Find("Canvas/Pause").activeSelf());
    Key("escape");
    EXPECT_TRUE(Find("Canvas/Pause").activeSelf());
    Key("escape");
    EXPECT_FALSE(menu.paused());
    EXPECT_FALSE(Find("Canvas/Pause").activeSelf());
    world.Step();
    EXPECT_GT(world.now(), stopped);
}

// Losing focus pauses as the settings say, and focus back goes on; the end of the game has a
// screen of its own; going out of sight waits for the player.
TEST_F(Level, FocusLossPausesOnlyWhenTheSettingsSaySo) {
    struct Case {
        bool setting;
        bool over;
        bool paused;
    };
    for (const Case c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
        SCOPED_TRACE(std::to_string(c.setting) + " " + std::to_string(c.over));
        Open();
        GameSettings::Values v = GameSettings::Instance->values();
        v.pauseOnFocusLoss = c.setting;
        GameSettings::Instance->Change(v);
        if (c.over) GameManager::Instance->GameOver();
        world.engine().Pause(true);
        world.Step();
        EXPECT_EQ(world.scene().FindFirst<PauseMenu>()->paused(), c.paused);
        EXPECT_EQ(Find("Canvas/Pause").activeSelf(), c.paused);
        EXPECT_EQ(world.engine().time().timeScale(), c.paused ? 0.0f : 1.0f);
        world.engine().Pause(false);
        world.Step();
        EXPECT_FALSE(world.scene().FindFirst<PauseMenu>()->paused());
        EXPECT_EQ(world.engine().time().timeScale(), 1.0f);
    }
    // A pause the player chose outlasts a loss of focus and its return.
    Open();
    PauseMenu& menu = *world.scene().FindFirst<PauseMenu>();
    menu.Pause();
    world.engine().Pause(true);
    world.engine().Pause(false);
    world.Step();
    EXPECT_TRUE(menu.paused());

    // Out of sight (a hidden tab, a call) the game stays paused when it comes back, until Resume.
    Open();
    PauseMenu& away = *world.scene().FindFirst<PauseMenu>();
    world.engine().Pause(true, true);
    world.engine().Pause(false);
    world.Step();
    EXPECT_TRUE(away.paused());
    EXPECT_EQ(world.engine().time().timeScale(), 0.0f);
    away.Invoke("Resume", "");
    world.Step();
    EXPECT_EQ(world.engine().time().timeScale(), 1.0f);
}

// A wave is seen coming: its banner and sound, and arrows at the screen's edge towards the
// enemies out of view (here the character stands far south, out of their reach, so the view
// does not widen to them), each on the border of the area the arrows keep to.
TEST_F(Level, AWaveStartsWithABannerASoundAndArrowsTowardsEnemiesOutOfView) {
    Open();
    Find("Player").transform().SetPosition({0, 0, -30});
    Spawner::Instance->pointsInUse = 14;  // the far points only
    const double delay = Spawner::Instance->WaveStartDelay;
    world.StepSeconds(delay - 10);
    EXPECT_EQ(Find("Canvas/Hud/Wave/Text").Get<Text>()->text, "Wave 1 in 0:10");
    EXPECT_FALSE(Find("Canvas/Banner").activeSelf());
    world.StepSeconds(10.2);
    EXPECT_TRUE(Find("Canvas/Banner").activeSelf());
    EXPECT_EQ(Find("Canvas/Banner/Text").Get<Text>()->text, "Enemies incoming!");
    int shown = 0;
    const Screen screen = world.engine().screen();
    for (int i = 0; i < 6; ++i) {
        SceneObject& arrow = Find("Canvas/EnemyArrows/Arrow" + std::to_string(i));
        if (!arrow.activeSelf()) continue;
        ++shown;
        const Vec3 p = arrow.transform().position();
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x, screen.width);
        EXPECT_GE(p.y, 0);
        EXPECT_LT(p.y, screen.height);
    }
    // The enemies come out far to the north of the character.
    EXPECT_GT(shown, 0);
    EXPECT_LE(shown, static_cast<int>(GameManager::Instance->EnemiesList.size()));
    world.StepSeconds(3);
    EXPECT_FALSE(Find("Canvas/Banner").activeSelf());
}

// An arrow towards enemies up and to the right, where the pause and zoom buttons stand, moves
// beside them instead of over them, at every screen size.
TEST_F(Level, EdgeArrowsKeepOffThePauseAndZoomButtons) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        Open(w, h);
        Find("Player").transform().SetPosition({-34, 0, -26});
        world.StepSeconds(Spawner::Instance->WaveStartDelay + 0.5);
        auto box = [&](const char* path) {
            const Transform& t = Find(path).transform();
            const Vec2 half = Find(path).Get<RectTransform>()->sizeDelta.value() * 0.5f * std::abs(t.lossyScale().x);
            return std::pair{Vec2(t.position()) - half, Vec2(t.position()) + half};
        };
        int shown = 0;
        for (int i = 0; i < 6; ++i) {
            const std::string arrow = "Canvas/EnemyArrows/Arrow" + std::to_string(i);
            if (!Find(arrow).activeSelf()) continue;
            ++shown;
            const auto [alo, ahi] = box(arrow.c_str());
            for (const char* button : {"Canvas/Hud/Pause", "Canvas/Hud/ZoomOut", "Canvas/Hud/ZoomIn"}) {
                const auto [blo, bhi] = box(button);
                const bool overlap = alo.x < bhi.x && blo.x < ahi.x && alo.y < bhi.y && blo.y < ahi.y;
                EXPECT_FALSE(overlap) << arrow << " over " << button;
            }
        }
        EXPECT_GT(shown, 0);
    }
}

// The zoom buttons act at once, from the first view too: out shows more than that view, in
// comes close to the character.
TEST_F(Level, TheZoomButtonsActAtOnceFromTheOpeningView) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        for (const char* button : {"Canvas/Hud/ZoomOut", "Canvas/Hud/ZoomIn"}) {
            SCOPED_TRACE(button);
            Open(w, h);
            world.StepSeconds(1.5);
            const Camera* camera = Camera::Main(world.scene());
            // Height above the ground stands for how much a view looking down shows.
            auto height = [&] { return camera->transform().position().y; };
            const float opening = height();
            const Vec2 at(Find(button).transform().position());
            Mouse(InputEvent::Kind::MouseDown, at);
            world.Step();
            Mouse(InputEvent::Kind::MouseUp, at);
            world.StepSeconds(1.5);
            if (std::string(button).find("Out") != std::string::npos) EXPECT_GT(height(), opening * 1.1f);
            else EXPECT_LT(height(), opening * 0.9f);
        }
    }
}

// While a card is up the hints and marks under it keep out of sight, and the cards come after
// them in drawing order.
TEST_F(Level, NothingShowsThroughACard) {
    Open();
    PauseMenu& menu = *world.scene().FindFirst<PauseMenu>();
    const auto hidden = [&](const char* path) { return Find(path).Get<CanvasGroup>()->alpha == 0; };
    world.Step();
    EXPECT_FALSE(hidden("Canvas/Guide"));
    menu.Pause();
    menu.Invoke("OpenSettings", "");
    world.Step();
    EXPECT_TRUE(hidden("Canvas/Guide"));
    EXPECT_TRUE(hidden("Canvas/EnemyArrows"));
    menu.Invoke("CloseSettings", "");
    menu.Resume();
    world.Step();
    EXPECT_FALSE(hidden("Canvas/Guide"));
    for (const char* card : {"Canvas/Upgrades", "Canvas/GameOver", "Canvas/Pause", "Canvas/Settings"})
        for (const char* mark : {"Canvas/Hud", "Canvas/Guide", "Canvas/EnemyArrows", "Canvas/Banner", "Canvas/HitEdge"})
            EXPECT_GT(Find(card).transform().siblingIndex(), Find(mark).transform().siblingIndex()) << card << " " << mark;
}

// Before the first drag the view holds the base, the nearest tree and, on a tall screen, where
// the enemies come in, clear of the chips; a wide screen is too short for that and keeps the
// base whole instead.
TEST_F(Level, TheOpeningViewShowsTheBaseTheNearestTreeAndTheWayInBelowTheChips) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        Open(w, h);
        world.StepSeconds(2);  // the rig's blend is over
        const Camera* camera = Camera::Main(world.scene());
        ASSERT_NE(camera, nullptr);
        const Screen screen{w, h};
        auto onScreen = [&](const Vec3& p, float top) {
            const Vec3 at = camera->WorldToScreenPoint(p, screen);
            return at.z > 0 && at.x > 0 && at.x < w && at.y > 0 && at.y < top;
        };
        const Transform& pill = Find("Canvas/Hud/Wave").transform();
        const float chipsBottom = pill.position().y - 42 * std::abs(pill.lossyScale().y);
        for (const char* place : {"SellArea", "CollectArea", "Player"})
            EXPECT_TRUE(onScreen(Find(place).transform().position(), chipsBottom)) << place;
        const Vec3 player = Find("Player").transform().position();
        const Tree* nearest = nullptr;
        for (const Tree* t : world.scene().FindAll<Tree>())
            if (!nearest || glm::distance(t->transform().position(), player) <
                                glm::distance(nearest->transform().position(), player))
                nearest = t;
        ASSERT_NE(nearest, nullptr);
        EXPECT_TRUE(onScreen(nearest->transform().position(), static_cast<float>(h)));
        if (w > h) continue;
        for (const Transform* point : Find("EnemySpawns").transform().children())
            EXPECT_TRUE(onScreen(point->position(), chipsBottom)) << point->object().name();
    }
}

// The game-over card keeps the best time in the store: a longer run replaces it and says so, a
// shorter one leaves it and shows it.
TEST_F(Level, TheBestTimeIsKeptAndOnlyALongerRunReplacesIt) {
    struct Case {
        int best;  // seconds stored before the run
        bool beaten;
    };
    for (const Case c : {Case{500, false}, Case{10, true}}) {
        SCOPED_TRACE(c.best);
        world.store().Set("best_time_survived", c.best);
        Open();
        world.StepSeconds(Spawner::Instance->WaveStartDelay + 15);
        ASSERT_TRUE(GameManager::Instance->IsGameEndedForever);
        const int stored = world.store().Get("best_time_survived");
        EXPECT_EQ(stored > c.best, c.beaten);
        EXPECT_EQ(Find("Canvas/GameOver/Card/Best/New").activeSelf(), c.beaten);
        char clock[16];
        std::snprintf(clock, sizeof clock, "%d:%02d", stored / 60, stored % 60);
        EXPECT_EQ(Find("Canvas/GameOver/Card/Best/Value").Get<Text>()->text, clock);
        // The progress keys go with the next level; this one stays.
        UIManager::Instance->Retry();
        world.Step(2);
        EXPECT_EQ(world.store().Get("best_time_survived"), stored);
    }
}

// The card tells what shot the character down, the wave it fell in and the waves it survived,
// counted as the run's report counts them (the wave it fell in does not count), and gives a hint
// from the run.
TEST_F(Level, TheGameOverCardNamesTheAttackerAndCountsTheWavesSurvived) {
    Open();
    world.StepSeconds(Spawner::Instance->WaveStartDelay + 15);
    ASSERT_TRUE(GameManager::Instance->IsGameEndedForever);
    EXPECT_EQ(Spawner::Instance->wave(), 1);
    EXPECT_EQ(Find("Canvas/GameOver/Card/Waves/Value").Get<Text>()->text, "1");
    EXPECT_EQ(Find("Canvas/GameOver/Card/Waves/Label").Get<Text>()->text, "Fell in wave");
    EXPECT_EQ(Find("Canvas/GameOver/Card/Survived/Value").Get<Text>()->text, "0");
    EXPECT_EQ(Find("Canvas/GameOver/Card/Survived/Label").Get<Text>()->text, "Waves survived");
    EXPECT_EQ(Find("Canvas/GameOver/Card/Subtitle").Get<Text>()->text, "Shot down by an enemy");
    // No warrior stood when the wave came.
    EXPECT_EQ(Find("Canvas/GameOver/Card/Hint/Text").Get<Text>()->text, "Build warriors before the wave");
}

// A hit is felt: the edge glows, the device vibrates, the damage rises over the character and the
// view shakes, unless the player asked for less motion. A fallen enemy pops.
TEST_F(Level, AHitIsFeltAndLessMotionKeepsTheViewStill) {
    for (const bool still : {false, true}) {
        SCOPED_TRACE(still);
        Open();
        GameSettings::Values v = GameSettings::Instance->values();
        v.reduceMotion = still;
        GameSettings::Instance->Change(v);
        world.Step(5);
        const Camera* camera = Camera::Main(world.scene());
        const Vec3 before = camera->poseOffset();
        const int buzz = world.vibration().count;
        Player::Instance->TakeHit(2, "enemy", true);
        world.Step(2);
        EXPECT_TRUE(Find("Canvas/HitEdge").activeSelf());
        EXPECT_GT(Find("Canvas/HitEdge").Get<Image>()->color.a, 0.3f);
        EXPECT_EQ(world.vibration().count, buzz + 1);
        const SceneObject* number = world.scene().FindByPath("DamageText");
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->GetInChildren<Text>()->text, "-2");
        EXPECT_EQ(glm::distance(camera->poseOffset(), before) > 0.01f, !still);
        world.StepSeconds(1);
        EXPECT_FALSE(Find("Canvas/HitEdge").activeSelf());
        EXPECT_LT(glm::distance(camera->poseOffset(), before), 0.01f);
    }
    SceneObject& made = world.scene().Instantiate(*world.engine().assets().Get<Template>("Enemy"), Vec3(0, 0, 5), Quat{1, 0, 0, 0});
    Enemy& enemy = *made.Get<Enemy>();
    enemy.StartEnemy(0);
    GameManager::Instance->EnemySpawned(enemy);
    world.Step();
    enemy.TakeDamage(100);
    world.StepSeconds(0.06);
    EXPECT_NE(world.scene().FindByPath("KillPop"), nullptr);
    EXPECT_GT(made.transform().localScale().x, 1.1f);
    world.StepSeconds(0.5);
    EXPECT_NEAR(made.transform().localScale().x, 1.0f, 1e-3f);
}

TEST(GameOverSummary, TheHintFollowsWhatTheRunLacked) {
    using Run = GameOverSummary::Run;
    struct Case {
        Run run;
        const char* hint;
    };
    const Case cases[] = {
        {Run{0, 3, 1, 0, false, 100, 5}, "Build warriors before the wave"},
        {Run{2, 2, 0, 0, false, 100, 5}, "Buy health in the shop"},
        {Run{2, 2, 0, 0, false, 3, 5}, "Raise barriers to shield your warriors"},
        {Run{2, 4, 1, 2, true, 500, 25}, "Keep behind your warriors when a wave comes"},
        {Run{2, 4, 1, 1, false, 30, 10}, "Buy health in the shop"},
    };
    for (const Case& c : cases) EXPECT_EQ(GameOverSummary::Hint(c.run), c.hint);
    EXPECT_EQ(GameOverSummary::Cause("enemy"), "Shot down by an enemy");
    EXPECT_EQ(GameOverSummary::Cause("big_brute"), "Shot down by a big brute");
    EXPECT_EQ(GameOverSummary::Cause(""), "");
}

// Settings stored outside their ranges (a hand-edited store) are neither clamped nor read as
// "on": each key's default holds, with one warning naming it.
TEST(GameSettings, StoredValuesOutsideTheirRangeGiveTheDefaults) {
    MemoryStore store;
    store.Set("settings_volume", 150);
    store.Set("settings_mute", 2);
    store.Set("settings_shadows", -1);
    store.Set("settings_vibration", 0);
    logging::Capture log;
    GameSettings::Values expected;
    expected.vibration = false;
    EXPECT_EQ(GameSettings::Load(store), expected);
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_TRUE(log.Contains("stored settings_mute: 2 is out of range (0 to 1); the default 0 is used"));
}

// Sounds from many sources at once start once: a big fight does not roar.
TEST(CueLimiter, StartsASoundAgainOnlyAfterItsInterval) {
    TestWorld world;
    world.Step();
    CueLimiter& cues = world.scene().System<CueLimiter>();
    auto& audio = static_cast<SilentAudio&>(world.engine().audio());
    const int before = audio.played;
    EXPECT_TRUE(cues.Play("shot", 1, 0.1f));
    EXPECT_FALSE(cues.Play("shot", 1, 0.1f));
    EXPECT_TRUE(cues.Play("hit", 1, 0.1f));  // another sound has its own clock
    world.StepSeconds(0.05);
    EXPECT_FALSE(cues.Play("shot", 1, 0.1f));
    world.StepSeconds(0.06);
    EXPECT_TRUE(cues.Play("shot", 1, 0.1f));
    EXPECT_EQ(audio.played - before, 3);

    // The shot effect carries its cue: three shots in one frame are heard once.
    const auto flash = world.scene().engine().assets().Get<Template>("ShootEffect");
    world.StepSeconds(1);
    const int heard = audio.played;
    for (int i = 0; i < 3; ++i) world.scene().Instantiate(*flash);
    world.Step();
    EXPECT_EQ(audio.played - heard, 1);
    EXPECT_EQ(audio.last, "shot");
}

}  // namespace
