#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/frame_view.h"

namespace desktop {

constexpr int kMixRate = 48000;

// A clip's samples (mono, -1..1, kMixRate a second). We have no recorded sound, so each clip
// is made from tones and noise chosen by its name: the engine a rough hum that loops, music
// and the radio a looping tune, the countdown beeps, crashes noise bursts, pickups chirps.
struct SynthClip {
    std::vector<float> samples;
    bool loopable = false;  // made so that its end joins its start
};
SynthClip SynthesiseClip(const std::string& name, float seconds);

// Plays the frame view's audio commands. The device is SDL's; with none, the mixer stays
// silent (one log line says so) and the game runs on. Mix() is what the device calls, on its
// own thread; every other call is on the main thread.
class SoundMixer {
  public:
    SoundMixer();
    ~SoundMixer();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    // Opens the default device; false (logged once) when there is none.
    bool Open();
    bool open() const { return device_ != 0; }
    void Apply(const platform::AudioView& audio);
    // Window focus: sound pauses with game time.
    void SetSuspended(bool suspended);
    // Adds `frames` stereo frames into `out` (interleaved, cleared by the caller).
    void Mix(float* out, int frames);
    // Voices playing; takes the device lock, as the audio thread drops finished ones.
    int voiceCount() const;

  private:
    struct Voice {
        std::shared_ptr<const SynthClip> clip;
        double position = 0.0;  // in samples
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
    };
    std::shared_ptr<const SynthClip> Clip(const std::string& name, float seconds);
    void Lock() const;
    void Unlock() const;

    std::uint32_t device_ = 0;
    std::map<std::string, std::shared_ptr<const SynthClip>> clips_;
    // Sources' voices by id, and one-shots that play out on their own.
    std::map<std::uintptr_t, Voice> voices_;
    std::vector<Voice> oneShots_;
    bool paused_ = false;
    bool suspended_ = false;
    float master_ = 1.0f;
};

}  // namespace desktop
