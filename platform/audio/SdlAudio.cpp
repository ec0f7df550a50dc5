/*
 * Plays short sounds through SDL. Play finds a clip by name, either synthesized at start-up or
 * loaded from a WAV file and cached, and starts a voice in the mixer. SDL's audio thread calls
 * Callback, which mixes the active voices to mono and copies the result to each output channel.
 * The two threads share the mixer, so both take mutex_ around it.
 */
#include "platform/audio/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "platform/base/AssetName.h"
#include "platform/base/Log.h"
#include "platform/base/Math.h"

namespace {
constexpr uintmax_t kMaxSoundBytes = uintmax_t{64} << 20;
}  // namespace

// Takes the first free voice. When all are busy, the one with the lowest start number, the oldest,
// is cut off and replaced.
void SoundMixer::Start(std::shared_ptr<const SoundClip> clip, float volume) {
    if (!clip || clip->samples.empty()) return;
    Voice* slot = &voices_[0];
    for (Voice& v : voices_) {
        if (!v.clip) {
            slot = &v;
            break;
        }
        if (v.started < slot->started) slot = &v;
    }
    *slot = Voice{std::move(clip), 0, std::clamp(volume, 0.0f, 1.0f), ++starts_};
}

void SoundMixer::Mix(float* out, int frames) {
    std::fill(out, out + std::max(0, frames), 0.0f);
    for (Voice& v : voices_) {
        if (!v.clip) continue;
        const auto& s = v.clip->samples;
        // The cursor is always short of the clip's end here, because empty clips are refused by
        // Start and finished voices are reset below, so the subtraction cannot wrap.
        const size_t n = std::min(static_cast<size_t>(std::max(0, frames)), s.size() - v.cursor);
        for (size_t i = 0; i < n; ++i) out[i] += s[v.cursor + i] * v.volume;
        v.cursor += n;
        // Clearing the voice frees its slot for Start and drops its share of the clip.
        if (v.cursor >= s.size()) v = Voice{};
    }
    // Overlapping voices simply add up: 0.8 and 0.6 give 1.4, which is cut to 1.
    for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

int SoundMixer::activeVoices() const {
    return static_cast<int>(std::count_if(std::begin(voices_), std::end(voices_), [](const Voice& v) { return v.clip != nullptr; }));
}

namespace {

// A clip of `seconds` whose sample at time t is f(t), under a short fade in and a decay out.
std::shared_ptr<const SoundClip> Synth(int rate, float seconds, float decay, const std::function<float(float)>& f) {
    auto clip = std::make_shared<SoundClip>();
    const int n = static_cast<int>(seconds * static_cast<float>(rate));
    clip->samples.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        // The fade in lasts 4 ms, about 176 samples at 44100 Hz, so a sound that starts loud does
        // not click.
        const float attack = std::min(1.0f, t / 0.004f);
        const float release = std::min(1.0f, (seconds - t) / 0.01f);  // no click at the end
        clip->samples[static_cast<size_t>(i)] = f(t) * attack * release * std::exp(-t * decay);
    }
    return clip;
}

// When hz itself depends on t, the pitch heard changes twice as fast as the formula suggests,
// since the phase is hz * t. For 330 - 300 * t the frequency is 330 - 600 * t, which falls to 90
// Hz at 0.4 s.
float Sine(float hz, float t) { return std::sin(2 * math::kPi * hz * t); }

}  // namespace

std::map<std::string, std::shared_ptr<const SoundClip>> SynthesizeFeedbackSounds(int rate) {
    // The fixed seed gives the same noise on each run. "chop" and "cash" draw from this one
    // sequence in turn, so a change to the length of "chop" also alters the rattle in "cash".
    uint32_t noise = 12345;
    const auto white = [&noise] {
        noise = noise * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly and are mapped to the range from -1 up to just
        // below 1.
        return static_cast<float>(noise >> 8) / static_cast<float>(1u << 24) * 2 - 1;
    };
    std::map<std::string, std::shared_ptr<const SoundClip>> out;
    // A dull knock: low thump under a burst of noise.
    out["chop"] = Synth(rate, 0.12f, 30, [&](float t) { return 0.45f * Sine(110 - 200 * t, t) + 0.25f * white(); });
    // A quick rising blip.
    out["pickup"] = Synth(rate, 0.09f, 12, [](float t) { return 0.35f * Sine(620 + 3000 * t, t); });
    // Two bright tones, the second held.
    out["coin"] = Synth(rate, 0.28f, 9, [](float t) { return 0.3f * (t < 0.06f ? Sine(988, t) : Sine(1319, t)); });
    // A bell chord with a rattle at its start.
    out["cash"] = Synth(rate, 0.4f, 7, [&](float t) {
        return 0.18f * (Sine(1568, t) + Sine(2093, t) + 0.5f * Sine(2637, t)) + (t < 0.03f ? 0.3f * white() : 0.0f);
    });
    // A falling buzz.
    out["fail"] = Synth(rate, 0.4f, 3, [](float t) {
        const float hz = 330 - 300 * t;
        // The arcsine of a sine is a triangle wave; 2 / pi scales its peaks back to 1.
        return 0.3f * (2 / math::kPi) * std::asin(Sine(hz, t));
    });
    return out;
}

// On failure device_ stays 0, which makes Play return early and leaves the destructor nothing to
// close.
SdlAudio::SdlAudio(std::string assetRoot) : assetRoot_(std::move(assetRoot)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logging::Warning(std::string("no sound: ") + SDL_GetError());
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    // The device may choose its own rate and channel count, so the code below reads them from
    // have. The sample format may not change, which is why Callback can write floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (!device_) {
        logging::Warning(std::string("no sound device: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    channels_ = std::max<int>(1, have.channels);
    mixer_ = SoundMixer(have.freq);
    clips_ = SynthesizeFeedbackSounds(have.freq);
    // SDL opens a device paused, so the callback does not run before this call. The mixer and
    // clips above can therefore be set up without the lock.
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
    if (!device_) return;
    // Closing the device ends the callbacks, which use this object's mixer and buffer, before
    // those members are destroyed.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::SetMuted(bool muted) { muted_ = muted; }

void SdlAudio::Play(const std::string& sound, float volume) {
    if (muted_ || !device_) return;
    auto clip = Find(sound);
    if (!clip) return;
    // Find has already done any file reading, so the lock is held just to start the voice and the
    // audio thread does not wait for the disk.
    std::lock_guard lock(mutex_);
    mixer_.Start(std::move(clip), volume * this->volume());
}

// Looks in the cache first, then among the known failures, and only then at the file. Returns null
// for a sound that cannot be played.
std::shared_ptr<const SoundClip> SdlAudio::Find(const std::string& sound) {
    if (auto it = clips_.find(sound); it != clips_.end()) return it->second;
    if (missing_.count(sound)) return nullptr;
    // A missing or bad sound is reported once and then stays silent.
    const auto fail = [&](const std::string& why) {
        missing_[sound] = true;
        logging::Warning("sound '" + sound + "': " + why);
        return nullptr;
    };
    // The name becomes part of a file path, so it is checked before the path is built.
    if (!IsPlainAssetName(sound)) return fail("not a plain name");
    const std::string path = assetRoot_ + "/sounds/" + sound + ".wav";
    // Bounded like every other file read (the converted copy grows several times over).
    std::error_code sizeError;
    // On an error file_size returns the largest possible value, which would look like an oversized
    // file. The sizeError test lets a missing file go on to SDL_LoadWAV, which supplies the
    // reason.
    if (std::filesystem::file_size(path, sizeError) > kMaxSoundBytes && !sizeError)
        return fail("larger than 64 MB, the most a file read here may hold");
    SDL_AudioSpec format{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &format, &data, &length)) return fail(SDL_GetError());
    SDL_AudioCVT cvt;
    // Clips are stored as mono floats at the mixer's rate, so Mix can add them sample by sample
    // without resampling.
    if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_F32SYS, 1, mixer_.sampleRate()) < 0) {
        SDL_FreeWAV(data);
        return fail(SDL_GetError());
    }
    // SDL converts in place, so the buffer must have room for the largest intermediate size,
    // len_mult times the input.
    std::vector<Uint8> buffer(static_cast<size_t>(length) * static_cast<size_t>(std::max(1, cvt.len_mult)));
    std::copy(data, data + length, buffer.begin());
    SDL_FreeWAV(data);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return fail(SDL_GetError());
    // A file already in the target format is not converted, and its original length stands.
    const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
    auto clip = std::make_shared<SoundClip>();
    clip->samples.resize(bytes / sizeof(float));
    std::copy(buffer.data(), buffer.data() + clip->samples.size() * sizeof(float), reinterpret_cast<Uint8*>(clip->samples.data()));
    // From now on the sound is served from memory; a later change to the file is not noticed.
    clips_[sound] = clip;
    return clip;
}

void SdlAudio::Callback(void* userdata, uint8_t* stream, int length) {
    auto& self = *static_cast<SdlAudio*>(userdata);
    // The length is in bytes: 4096 bytes of stereo floats are 4096 / 4 / 2 = 512 frames.
    const int frames = length / static_cast<int>(sizeof(float)) / self.channels_;
    self.scratch_.resize(static_cast<size_t>(frames));
    {
        // The lock covers the mixing alone; the copy to the device buffer below needs just
        // scratch_.
        std::lock_guard lock(self.mutex_);
        self.mixer_.Mix(self.scratch_.data(), frames);
    }
    auto* out = reinterpret_cast<float*>(stream);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < self.channels_; ++c) out[i * self.channels_ + c] = self.scratch_[static_cast<size_t>(i)];
}
