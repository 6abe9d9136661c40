#pragma once

#include "platform/core/engine_service.h"

namespace platform {

struct AudioState : EngineService {
    bool paused = false;
    float volume = 1.0f;
    // The two buses' levels, 0..1: music sources (AudioSource::music) and everything else.
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
};

// The global audio switch: while paused, no source is heard. The bus levels scale every
// source of their bus, on top of the source's own volume and the listener's.
class AudioListener {
  public:
    static bool pause();
    static void SetPause(bool paused);
    static float volume();
    static void SetVolume(float volume);
    static float musicVolume();
    // Kept within 0..1; not a number reads as silence.
    static void SetMusicVolume(float volume);
    static float effectsVolume();
    static void SetEffectsVolume(float volume);
};

}  // namespace platform
