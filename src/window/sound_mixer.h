#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/frame_view.h"

namespace desktop {

constexpr int kMixRate = 48000;
// The tick of a menu button, which the window plays on the effects bus.
constexpr const char* kClickClip = "menu_click";

// A clip's samples (mono, -1..1, kMixRate a second). We have no recorded sound, so each clip
// is made from tones and noise chosen by its name: the engine a rough hum that loops, music
// and the radio a looping tune, the countdown beeps, crashes noise bursts, pickups chirps.
struct SynthClip {
    std::vector<float> samples;
    bool loopable = false;  // made so that its end joins its start
    bool engine = false;    // a car's engine: the mixer layers a whine over it by its revs
};
SynthClip SynthesiseClip(const std::string& name, float seconds);
// The clip recorded in `<folder>/<name>.wav` (the music scripts/make_music.py writes), made
// mono at kMixRate, or nullopt when there is none or it cannot be read. Only a plain name
// (letters, digits, '_' and '-') is looked up: a clip named by a level file never reads a
// file outside the folder.
std::optional<SynthClip> LoadClipFile(const std::string& folder, const std::string& name);

// How loud an engine's two layers play at a pitch (the revs through the gears, as the frame
// view reports them): the low body of the hum fades a little as the revs climb, and the whine
// above it rises, so a gear change is heard as the whine falling away.
struct EngineLayers {
    float body = 1.0f;
    float whine = 0.0f;
};
EngineLayers EngineLayersAt(float pitch);

// Plays the frame view's audio commands. The device is SDL's; with none, the mixer stays
// silent (one log line says so) and the game runs on. Mix() is what the device calls, on its
// own thread; every other call is on the main thread.
class SoundMixer {
  public:
    // `soundFolder`: where recorded clips are looked for first; empty: every clip is made.
    explicit SoundMixer(std::string soundFolder = {});
    ~SoundMixer();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    // Opens the default device; false (logged once) when there is none.
    bool Open();
    bool open() const { return device_ != 0; }
    void Apply(const platform::AudioView& audio);
    // A button was tapped: a short tick on the effects bus (silent while the sound is off).
    void Click();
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
        bool music = false;  // on the music bus
    };
    // Plays `v` into `out` at `gain`; false once a clip that does not loop has ended.
    static bool PlayVoice(Voice& v, const SynthClip& clip, float gain, float* out, int frames);
    std::shared_ptr<const SynthClip> Clip(const std::string& name, float seconds);
    void Lock() const;
    void Unlock() const;

    std::string soundFolder_;
    std::uint32_t device_ = 0;
    std::map<std::string, std::shared_ptr<const SynthClip>> clips_;
    // Sources' voices by id, and one-shots that play out on their own.
    std::map<std::uintptr_t, Voice> voices_;
    std::vector<Voice> oneShots_;
    bool paused_ = false;
    bool suspended_ = false;
    float master_ = 1.0f;
    float music_ = 1.0f;
    float effects_ = 1.0f;
    // The engines' upper layer, read at each engine voice's own position and pitch.
    std::shared_ptr<const SynthClip> whine_;
};

}  // namespace desktop
