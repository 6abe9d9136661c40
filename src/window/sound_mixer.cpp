#include "window/sound_mixer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include <SDL2/SDL.h>

#include "platform/core/log.h"

namespace desktop {

namespace {

constexpr float kTwoPi = 6.2831853f;
// One-shots that pile up (a burst of coins) are capped so the mix does not clip for long.
constexpr std::size_t kMaxOneShots = 24;

bool Has(const std::string& lower, std::initializer_list<const char*> words) {
    for (const char* w : words) {
        if (lower.find(w) != std::string::npos)
            return true;
    }
    return false;
}

// Small deterministic noise, so that the same clip always sounds the same.
struct Noise {
    std::uint32_t state = 0x9e3779b9u;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

void Envelope(std::vector<float>& s, float attackSeconds, float decayPerSecond) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kMixRate;
        float attack = attackSeconds > 0.0f ? std::min(1.0f, t / attackSeconds) : 1.0f;
        s[i] *= attack * std::exp(-decayPerSecond * t);
    }
}

// Rubber on tarmac: a high tone that wavers, with hiss, looping on whole periods.
void SynthSqueal(SynthClip& clip, Noise& noise) {
    clip.loopable = true;
    clip.samples.assign(static_cast<std::size_t>(0.5f * kMixRate), 0.0f);
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kMixRate;
        // 1.4 kHz bent by 6 Hz: both whole in 0.5 s, so the loop joins cleanly.
        const float tone = std::sin(kTwoPi * 1400.0f * t + 3.0f * std::sin(kTwoPi * 6.0f * t));
        clip.samples[i] = 0.3f * tone + 0.08f * noise.Next();
    }
}

// Air rushing past: low-passed noise that swells and ebbs over the loop.
void SynthWind(SynthClip& clip, Noise& noise) {
    clip.loopable = true;
    clip.samples.assign(static_cast<std::size_t>(2.0f * kMixRate), 0.0f);
    float low = 0.0f;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kMixRate;
        low += 0.04f * (noise.Next() - low);
        clip.samples[i] = low * (2.2f + 0.8f * std::sin(kTwoPi * 0.5f * t));
    }
}

// A landing: a low drop in pitch with a short crunch on top.
void SynthThump(SynthClip& clip, float seconds) {
    clip.samples.assign(static_cast<std::size_t>(std::clamp(seconds, 0.1f, 0.5f) * kMixRate), 0.0f);
    float phase = 0.0f;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kMixRate;
        phase += kTwoPi * (90.0f - 50.0f * std::min(t / 0.2f, 1.0f)) / kMixRate;
        clip.samples[i] = 0.9f * std::sin(phase);
    }
    Envelope(clip.samples, 0.002f, 14.0f);
}

// A menu button: a short bright tick with a little noise on its edge.
void SynthClick(SynthClip& clip, Noise& noise) {
    clip.samples.assign(static_cast<std::size_t>(0.04f * kMixRate), 0.0f);
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kMixRate;
        clip.samples[i] = 0.45f * std::sin(kTwoPi * 1800.0f * t) + 0.15f * noise.Next();
    }
    Envelope(clip.samples, 0.001f, 120.0f);
}

// An engine's upper layer: a buzz two octaves over the hum's 55 Hz, a whole number of periods
// in the same 0.2 s so it loops with the hum.
void SynthWhine(SynthClip& clip) {
    clip.loopable = true;
    clip.samples.assign(static_cast<std::size_t>(0.2f * kMixRate), 0.0f);
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kMixRate;
        const float square = std::sin(kTwoPi * 220.0f * t) > 0.0f ? 1.0f : -1.0f;
        clip.samples[i] = 0.12f * square + 0.2f * std::sin(kTwoPi * 440.0f * t);
    }
}

float Level(float volume) {
    return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

void SDLCALL DeviceCallback(void* user, Uint8* stream, int bytes) {
    auto* out = reinterpret_cast<float*>(stream);
    int frames = bytes / static_cast<int>(2 * sizeof(float));
    std::fill(out, out + 2 * frames, 0.0f);
    static_cast<SoundMixer*>(user)->Mix(out, frames);
}

}  // namespace

SynthClip SynthesiseClip(const std::string& name, float seconds) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    SynthClip clip;
    Noise noise;
    auto length = [&](float s) {
        clip.samples.assign(static_cast<std::size_t>(std::max(0.02f, s) * kMixRate), 0.0f);
    };
    // Named exactly, before the words below ("menu" is music's).
    if (lower == kClickClip) {
        SynthClick(clip, noise);
    } else if (Has(lower, {"engine", "motor", "idle"})) {
        // A rough hum at 55 Hz: a whole number of periods so the loop joins cleanly.
        clip.loopable = true;
        clip.engine = true;
        length(0.2f);
        for (std::size_t i = 0; i < clip.samples.size(); ++i) {
            float t = static_cast<float>(i) / kMixRate;
            float saw = 2.0f * std::fmod(55.0f * t, 1.0f) - 1.0f;
            float thump = std::sin(kTwoPi * 110.0f * t) * 0.3f;
            clip.samples[i] = 0.35f * saw + thump * 0.5f + 0.04f * noise.Next();
        }
    } else if (Has(lower, {"music", "bg", "theme", "radio", "song", "menu", "loop"})) {
        // Four bars of arpeggiated chords at 120 beats a minute.
        clip.loopable = true;
        length(8.0f);
        const float roots[] = {220.0f, 174.61f, 261.63f, 196.0f};
        const float steps[] = {1.0f, 1.25f, 1.5f, 2.0f};
        float pitchShift = Has(lower, {"radio"}) ? 1.5f : 1.0f;
        for (std::size_t i = 0; i < clip.samples.size(); ++i) {
            float t = static_cast<float>(i) / kMixRate;
            int bar = static_cast<int>(t / 2.0f) % 4;
            int eighth = static_cast<int>(t * 4.0f);
            float inNote = t * 4.0f - static_cast<float>(eighth);
            float f = roots[bar] * steps[eighth % 4] * pitchShift;
            float tone = std::sin(kTwoPi * f * t) + 0.3f * std::sin(kTwoPi * 2.0f * f * t);
            float bass = std::sin(kTwoPi * roots[bar] * 0.5f * t);
            clip.samples[i] = 0.18f * tone * std::exp(-4.0f * inNote) + 0.12f * bass;
        }
    } else if (Has(lower, {"squeal", "skid"})) {
        SynthSqueal(clip, noise);
    } else if (Has(lower, {"wind", "rush"})) {
        SynthWind(clip, noise);
    } else if (Has(lower, {"thump", "land"})) {
        SynthThump(clip, seconds);
    } else if (Has(lower, {"count", "beep", "tick", "go", "start", "click", "button", "tap"})) {
        length(std::min(seconds, 0.25f));
        float f = Has(lower, {"go", "start"}) ? 1320.0f : 880.0f;
        for (std::size_t i = 0; i < clip.samples.size(); ++i)
            clip.samples[i] = 0.5f * std::sin(kTwoPi * f * static_cast<float>(i) / kMixRate);
        Envelope(clip.samples, 0.005f, 12.0f);
    } else if (Has(lower, {"crash", "hit", "fail", "explo", "bump", "lose", "break"})) {
        length(std::min(seconds, 1.0f));
        float low = 0.0f;
        for (float& s : clip.samples) {
            low += 0.15f * (noise.Next() - low);
            s = 0.9f * low;
        }
        Envelope(clip.samples, 0.002f, 5.0f);
    } else {
        // Pickups, wins and anything else: a short rising chirp whose pitch depends on the
        // name, so that different clips sound different.
        length(std::min(seconds, 0.6f));
        std::uint32_t h = 2166136261u;
        for (char c : lower)
            h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        float base = 440.0f + static_cast<float>(h % 440u);
        float phase = 0.0f;
        for (std::size_t i = 0; i < clip.samples.size(); ++i) {
            float t = static_cast<float>(i) / kMixRate;
            phase += kTwoPi * base * (1.0f + 1.5f * t) / kMixRate;
            clip.samples[i] = 0.4f * std::sin(phase);
        }
        Envelope(clip.samples, 0.005f, 6.0f);
    }
    return clip;
}

EngineLayers EngineLayersAt(float pitch) {
    // The frame view's engine pitch runs from 0.8 at idle to about 2.3 at the top of the last
    // gear.
    const float revs = std::isfinite(pitch) ? std::clamp((pitch - 0.8f) / 1.5f, 0.0f, 1.0f) : 0.0f;
    return {1.0f - 0.35f * revs, 0.6f * revs * revs};
}

std::optional<SynthClip> LoadClipFile(const std::string& folder, const std::string& name) {
    if (folder.empty() || name.empty() || !std::all_of(name.begin(), name.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
        }))
        return std::nullopt;
    const std::string path = folder + "/" + name + ".wav";
    SDL_AudioSpec spec{};
    Uint8* bytes = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &bytes, &length))
        return std::nullopt;
    SDL_AudioCVT cvt{};
    std::optional<SynthClip> clip;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, kMixRate) >=
        0) {
        std::vector<Uint8> work(static_cast<std::size_t>(length) *
                                static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
        std::copy(bytes, bytes + length, work.begin());
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) == 0) {
            clip.emplace();
            const std::size_t count = static_cast<std::size_t>(cvt.len_cvt) / sizeof(float);
            clip->samples.resize(count);
            std::memcpy(clip->samples.data(), work.data(), count * sizeof(float));
            // Recorded clips are music, written to loop.
            clip->loopable = true;
        }
    }
    SDL_FreeWAV(bytes);
    if (!clip)
        platform::Log::Warning("Sound " + path + " cannot be played; it is made instead");
    return clip;
}

SoundMixer::SoundMixer(std::string soundFolder) : soundFolder_(std::move(soundFolder)) {
    SynthClip whine;
    SynthWhine(whine);
    whine_ = std::make_shared<const SynthClip>(std::move(whine));
}

SoundMixer::~SoundMixer() {
    if (device_ != 0)
        SDL_CloseAudioDevice(device_);
}

bool SoundMixer::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        platform::Log::Info(std::string("Audio: no sound device (") + SDL_GetError() +
                            "); the game runs silent");
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kMixRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = DeviceCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        platform::Log::Info(std::string("Audio: no sound device (") + SDL_GetError() +
                            "); the game runs silent");
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SoundMixer::Lock() const {
    if (device_ != 0)
        SDL_LockAudioDevice(device_);
}

void SoundMixer::Unlock() const {
    if (device_ != 0)
        SDL_UnlockAudioDevice(device_);
}

std::shared_ptr<const SynthClip> SoundMixer::Clip(const std::string& name, float seconds) {
    auto it = clips_.find(name);
    if (it != clips_.end())
        return it->second;
    std::optional<SynthClip> recorded = LoadClipFile(soundFolder_, name);
    auto made = std::make_shared<const SynthClip>(recorded ? std::move(*recorded)
                                                           : SynthesiseClip(name, seconds));
    clips_.emplace(name, made);
    return made;
}

namespace {

// A pitch or volume that is not a number would move a voice's read position to NaN, which no
// index holds: the audio thread only ever sees values it can play.
float PlayablePitch(float pitch) {
    return std::isfinite(pitch) ? std::clamp(pitch, 0.1f, 4.0f) : 1.0f;
}

float PlayableVolume(float volume) {
    return std::isfinite(volume) ? volume : 0.0f;
}

}  // namespace

void SoundMixer::Apply(const platform::AudioView& audio) {
    // Clips are made outside the device lock; the callback never waits on synthesis.
    std::vector<std::shared_ptr<const SynthClip>> made;
    for (const platform::AudioCommand& c : audio.commands) {
        if (c.kind == platform::AudioCommandKind::Start ||
            c.kind == platform::AudioCommandKind::OneShot)
            made.push_back(Clip(c.clip, c.clipSeconds));
        else
            made.push_back(nullptr);
    }
    Lock();
    paused_ = audio.paused;
    master_ = Level(audio.masterVolume);
    music_ = Level(audio.musicVolume);
    effects_ = Level(audio.effectsVolume);
    for (std::size_t i = 0; i < audio.commands.size(); ++i) {
        const platform::AudioCommand& c = audio.commands[i];
        switch (c.kind) {
            case platform::AudioCommandKind::Start:
                voices_[c.source] =
                    Voice{made[i], 0.0,    PlayableVolume(c.volume), PlayablePitch(c.pitch),
                          c.loop,  c.music};
                break;
            case platform::AudioCommandKind::Update:
                if (auto it = voices_.find(c.source); it != voices_.end()) {
                    it->second.volume = PlayableVolume(c.volume);
                    it->second.pitch = PlayablePitch(c.pitch);
                }
                break;
            case platform::AudioCommandKind::Stop:
                voices_.erase(c.source);
                break;
            case platform::AudioCommandKind::OneShot:
                if (oneShots_.size() >= kMaxOneShots)
                    oneShots_.erase(oneShots_.begin());
                oneShots_.push_back(
                    Voice{made[i], 0.0, PlayableVolume(c.volume), 1.0f, false, c.music});
                break;
        }
    }
    Unlock();
}

void SoundMixer::Click() {
    std::shared_ptr<const SynthClip> clip = Clip(kClickClip, 0.04f);
    Lock();
    if (oneShots_.size() >= kMaxOneShots)
        oneShots_.erase(oneShots_.begin());
    oneShots_.push_back(Voice{clip, 0.0, 0.6f, 1.0f, false, false});
    Unlock();
}

void SoundMixer::SetSuspended(bool suspended) {
    Lock();
    suspended_ = suspended;
    Unlock();
}

int SoundMixer::voiceCount() const {
    Lock();
    const int count = static_cast<int>(voices_.size() + oneShots_.size());
    Unlock();
    return count;
}

bool SoundMixer::PlayVoice(Voice& v, const SynthClip& clip, float gain, float* out, int frames) {
    const std::vector<float>& s = clip.samples;
    if (s.empty())
        return false;
    // A clip that was not made to loop still repeats when its source loops.
    const double rate = std::clamp(v.pitch, 0.1f, 4.0f);
    for (int f = 0; f < frames; ++f) {
        auto i = static_cast<std::size_t>(v.position);
        if (i >= s.size()) {
            if (!v.loop)
                return false;
            v.position = std::fmod(v.position, static_cast<double>(s.size()));
            i = static_cast<std::size_t>(v.position);
        }
        const float sample = s[i] * gain;
        out[2 * f] += sample;
        out[2 * f + 1] += sample;
        v.position += rate;
    }
    return true;
}

void SoundMixer::Mix(float* out, int frames) {
    if (paused_ || suspended_)
        return;
    auto play = [&](Voice& v) {
        const float gain = v.volume * master_ * (v.music ? music_ : effects_);
        if (!v.clip->engine)
            return PlayVoice(v, *v.clip, gain, out, frames);
        // The whine rides on the hum's own position and pitch: both loop on 0.2 s.
        const EngineLayers layers = EngineLayersAt(v.pitch);
        const double at = v.position;
        PlayVoice(v, *whine_, gain * layers.whine, out, frames);
        v.position = at;
        return PlayVoice(v, *v.clip, gain * layers.body, out, frames);
    };
    for (auto it = voices_.begin(); it != voices_.end();) {
        // A finished clip stays silent until its source starts it again.
        if (!play(it->second) && !it->second.loop)
            it = voices_.erase(it);
        else
            ++it;
    }
    oneShots_.erase(
        std::remove_if(oneShots_.begin(), oneShots_.end(), [&](Voice& v) { return !play(v); }),
        oneShots_.end());
    for (int i = 0; i < 2 * frames; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace desktop
