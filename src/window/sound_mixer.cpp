#include "window/sound_mixer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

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
    if (Has(lower, {"engine", "motor", "idle"})) {
        // A rough hum at 55 Hz: a whole number of periods so the loop joins cleanly.
        clip.loopable = true;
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

SoundMixer::SoundMixer() = default;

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

void SoundMixer::Lock() {
    if (device_ != 0)
        SDL_LockAudioDevice(device_);
}

void SoundMixer::Unlock() {
    if (device_ != 0)
        SDL_UnlockAudioDevice(device_);
}

std::shared_ptr<const SynthClip> SoundMixer::Clip(const std::string& name, float seconds) {
    auto it = clips_.find(name);
    if (it != clips_.end())
        return it->second;
    auto made = std::make_shared<const SynthClip>(SynthesiseClip(name, seconds));
    clips_.emplace(name, made);
    return made;
}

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
    master_ = std::isfinite(audio.masterVolume) ? std::clamp(audio.masterVolume, 0.0f, 1.0f) : 0.0f;
    for (std::size_t i = 0; i < audio.commands.size(); ++i) {
        const platform::AudioCommand& c = audio.commands[i];
        switch (c.kind) {
            case platform::AudioCommandKind::Start:
                voices_[c.source] = Voice{made[i], 0.0, c.volume, c.pitch, c.loop};
                break;
            case platform::AudioCommandKind::Update:
                if (auto it = voices_.find(c.source); it != voices_.end()) {
                    it->second.volume = c.volume;
                    it->second.pitch = c.pitch;
                }
                break;
            case platform::AudioCommandKind::Stop:
                voices_.erase(c.source);
                break;
            case platform::AudioCommandKind::OneShot:
                if (oneShots_.size() >= kMaxOneShots)
                    oneShots_.erase(oneShots_.begin());
                oneShots_.push_back(Voice{made[i], 0.0, c.volume, 1.0f, false});
                break;
        }
    }
    Unlock();
}

void SoundMixer::SetSuspended(bool suspended) {
    Lock();
    suspended_ = suspended;
    Unlock();
}

int SoundMixer::voiceCount() const {
    return static_cast<int>(voices_.size() + oneShots_.size());
}

void SoundMixer::Mix(float* out, int frames) {
    if (paused_ || suspended_)
        return;
    auto play = [&](Voice& v) {
        const std::vector<float>& s = v.clip->samples;
        if (s.empty())
            return false;
        // A clip that was not made to loop still repeats when its source loops.
        double rate = std::clamp(v.pitch, 0.1f, 4.0f);
        float gain = v.volume * master_;
        for (int f = 0; f < frames; ++f) {
            auto i = static_cast<std::size_t>(v.position);
            if (i >= s.size()) {
                if (!v.loop)
                    return false;
                v.position = std::fmod(v.position, static_cast<double>(s.size()));
                i = static_cast<std::size_t>(v.position);
            }
            float sample = s[i] * gain;
            out[2 * f] += sample;
            out[2 * f + 1] += sample;
            v.position += rate;
        }
        return true;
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
