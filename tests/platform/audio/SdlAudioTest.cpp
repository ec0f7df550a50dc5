/*
 * Covers audio from the mixer up to the device. The mixer tests need no device: they start voices
 * on constant clips and pull samples with Mix, so the expected output is plain arithmetic. The
 * device test writes real WAV files to a temporary folder and looks them up by name through
 * SdlAudio. The vibration test feeds chosen times to the rate limit, so it doesn't depend on a
 * real clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <cstdlib>

#include "platform/audio/SdlAudio.h"
#include "platform/audio/SdlVibration.h"
#include "tests/support/TempPath.h"

namespace {
std::shared_ptr<const SoundClip> Constant(float value, size_t n) {
    auto c = std::make_shared<SoundClip>();
    c->samples.assign(n, value);
    return c;
}
}  // namespace

TEST(SoundMixer, MixesVoicesClipsAndFreesThemAtTheEnd) {
    SoundMixer m(1000);
    // Gain times sample adds up over the voices: 0.25 x 1 + 0.5 x 0.5 = 0.5 for the first four
    // samples, then 0.25 from the long clip alone.
    m.Start(Constant(0.25f, 10), 1.0f);
    m.Start(Constant(0.5f, 4), 0.5f);
    float out[8];
    m.Mix(out, 8);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[3], 0.5f);
    EXPECT_FLOAT_EQ(out[4], 0.25f) << "the short clip ended";
    EXPECT_EQ(m.activeVoices(), 1);
    // Two of the long clip's ten samples are left, so the rest of this buffer has to be written as
    // silence, and the voice is freed.
    m.Mix(out, 8);
    EXPECT_FLOAT_EQ(out[1], 0.25f);
    EXPECT_FLOAT_EQ(out[2], 0.0f);
    EXPECT_EQ(m.activeVoices(), 0);
    // Loud voices together are clipped, never wrapped.
    for (int i = 0; i < 4; ++i) m.Start(Constant(0.9f, 4), 1.0f);
    m.Mix(out, 2);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
}

TEST(SoundMixer, BusyVoicesGiveWayToTheNewestSound) {
    SoundMixer m(1000);
    for (int i = 0; i < SoundMixer::kVoices; ++i) m.Start(Constant(0.01f, 100), 1.0f);
    // With every voice taken, the new sound replaces one quiet voice, so the sum is one 0.01 short
    // and has 0.5 added.
    m.Start(Constant(0.5f, 100), 1.0f);
    EXPECT_EQ(m.activeVoices(), SoundMixer::kVoices);
    float out[1];
    m.Mix(out, 1);
    EXPECT_NEAR(out[0], 0.01f * (SoundMixer::kVoices - 1) + 0.5f, 1e-5f);
    m.Start(nullptr, 1.0f);  // ignored
    EXPECT_EQ(m.activeVoices(), SoundMixer::kVoices);
}

TEST(SoundMixer, FeedbackSoundsAreShortAudibleAndEndQuietly) {
    const auto sounds = SynthesizeFeedbackSounds(44100);
    for (const char* name : {"chop", "pickup", "coin", "cash", "fail"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(sounds.count(name));
        const auto& s = sounds.at(name)->samples;
        // At 44100 samples a second these bounds are 2205 and 22050 samples, or 50 ms and half a
        // second.
        EXPECT_GT(s.size(), 44100u / 20);
        EXPECT_LT(s.size(), 44100u / 2);
        float peak = 0;
        for (float v : s) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.1f);
        EXPECT_LE(peak, 1.0f);
        EXPECT_LT(std::fabs(s.back()), 0.01f) << "no click at the end";
        EXPECT_LT(std::fabs(s.front()), 0.01f) << "no click at the start";
    }
}

namespace {
// A mono 16-bit WAV file of `samples` at `rate`.
void WriteWav(const std::filesystem::path& path, int rate, const std::vector<int16_t>& samples) {
    std::ofstream f(path, std::ios::binary);
    // Writes the integer's bytes as they lie in memory, which matches the little-endian WAV layout
    // on a little-endian machine.
    const auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    f.write("RIFF", 4);
    // The size field leaves out its own four bytes and the four before it, so the 44-byte header
    // adds 36.
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * 2));
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    f.write(reinterpret_cast<const char*>(samples.data()), bytes);
}
}  // namespace

TEST(SdlAudio, ReadsWavFilesIntoTheMixersFormatAndRefusesBadNames) {
    // The dummy driver gives a device without a sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto root = TempPath("audio_assets");
    std::filesystem::create_directories(root / "sounds");
    // 2205 samples at 22050 a second last 0.1 s, and 16384 of 32768 is half of full scale.
    WriteWav(root / "sounds" / "thud.wav", 22050, std::vector<int16_t>(2205, 16384));
    std::ofstream(root / "sounds" / "broken.wav") << "not a wav";
    {
        // The inner scope ends the audio object before the driver setting and the files are
        // removed.
        SdlAudio audio(root.string());
        if (!audio.hasDevice()) GTEST_SKIP() << "no audio device, not even the dummy one";
        auto clip = audio.Find("thud");
        ASSERT_TRUE(clip);
        // 0.1 s at the mixer's rate, half of full scale.
        EXPECT_NEAR(static_cast<double>(clip->samples.size()), audio.sampleRate() * 0.1, audio.sampleRate() * 0.002);
        // Read from the middle, away from the ends, where rate conversion can disturb a constant
        // signal.
        EXPECT_NEAR(clip->samples[clip->samples.size() / 2], 0.5f, 0.01f);
        EXPECT_TRUE(audio.Find("coin")) << "built-in sounds come first";
        EXPECT_FALSE(audio.Find("broken"));
        EXPECT_FALSE(audio.Find("missing"));
        // The path leads to a file that exists, so it is the form of the name that gets refused.
        EXPECT_FALSE(audio.Find("../sounds/thud"));
        audio.Play("thud");
        audio.SetMuted(true);
        EXPECT_TRUE(audio.muted());
        audio.Play("coin");
    }
    unsetenv("SDL_AUDIODRIVER");
    std::filesystem::remove_all(root);
}

TEST(SdlVibration, RateLimitDropsRequestsCloseTogether) {
    uint32_t last = 0;
    bool any = false;
    struct Step {
        uint32_t now;
        bool allowed;
    };
    // The request at 80 passes because the limit counts from the last allowed one, at 0. Had the
    // refused request at 79 moved that mark, 80 would be refused as well. The one at 100 is then
    // only 20 after 80.
    for (const Step s : {Step{0, true}, Step{30, false}, Step{79, false}, Step{80, true}, Step{100, false}, Step{500, true}})
        EXPECT_EQ(SdlVibration::Allow(s.now, last, any, 80), s.allowed) << "at " << s.now;
    // No vibrator here: requests are accepted and do nothing.
    SdlVibration v;
    v.Vibrate(20);
    v.Vibrate(-5);
}
