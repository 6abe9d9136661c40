#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/component_slot.h"

namespace platform {

// A sound emitter's state; the desktop front end plays what it says.
class AudioSource : public Component {
  public:
    static constexpr ComponentSlot kSlot = ComponentSlot::AudioSource;
    bool enabled = true;
    const AudioClip* clip = nullptr;
    float volume = 1.0f;
    int priority = 128;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    // On the music bus (the menus' and the levels' music) rather than the effects bus.
    bool music = false;

    void Play();
    void Stop();
    void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1.0f);
    // Playing from Play() until Stop(), or until a non-looping clip has run its length
    // (real time).
    bool isPlaying() const;
    // Real time of the last Play(), so that a front end can tell a restart from a clip that
    // kept playing.
    double startedAtSeconds() const { return startedAt_; }
    // Clips started with PlayOneShot, newest last.
    const std::vector<const AudioClip*>& oneShots() const { return oneShots_; }

  protected:
    void EngineAwake() override;

  private:
    bool playing_ = false;
    double startedAt_ = 0.0;
    std::vector<const AudioClip*> oneShots_;
};

}  // namespace platform
