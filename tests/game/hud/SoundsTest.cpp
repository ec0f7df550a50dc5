#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "game/flow/FeedbackManager.h"
#include "game/hud/SoundCue.h"
#include "game/hud/WaveAlert.h"
#include "platform/audio/SdlAudio.h"
#include "tests/support/TestWorld.h"

namespace {

// Every sound the stock level names is there to play: a built-in one or a file under
// assets/sounds. A misspelt name or a lost file would only go silent.
TEST(Sounds, EverySoundTheStockLevelNamesCanBePlayed) {
    TestWorld world;
    world.LoadScene("Level1");
    world.Step();
    std::set<std::string> names;
    FeedbackManager& hub = *FeedbackManager::Instance;
    for (FeedbackPlayer* p : {&hub.MobDie(), &hub.Loot(), &hub.GunShot(), &hub.ColorChange(), &hub.Fail(), &hub.Win(),
                              &hub.Wood(), &hub.MapOpen(), &hub.CashOut(), &hub.ArrowShot()})
        if (!p->sound.empty()) names.insert(p->sound);
    const WaveAlert& alert = *world.scene().FindFirst<WaveAlert>();
    names.insert({alert.waveSound, alert.deathSound, alert.tickSound});
    // The effects that carry a cue of their own.
    for (const char* effect : {"ShootEffect", "TakeDamage_0", "TakeDamage_1"}) {
        SceneObject& made = world.scene().Instantiate(*world.engine().assets().Get<Template>(effect));
        const SoundCue* cue = made.Get<SoundCue>();
        ASSERT_NE(cue, nullptr) << effect;
        names.insert(cue->sound);
    }
    EXPECT_GE(names.count("game_over"), 1u);

    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        SdlAudio audio(BD_ASSET_DIR);
        if (!audio.hasDevice()) GTEST_SKIP() << "no audio device, not even the dummy one";
        for (const std::string& name : names) {
            const auto clip = audio.Find(name);
            ASSERT_TRUE(clip) << name;
            // Short: a cue, not music.
            EXPECT_GT(clip->samples.size(), 0u) << name;
            EXPECT_LT(clip->samples.size(), static_cast<size_t>(audio.sampleRate() * 1.5)) << name;
        }
    }
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
