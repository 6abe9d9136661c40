#pragma once

#include "platform/core/engine_service.h"

namespace platform {

struct AudioState : EngineService {
    bool paused = false;
    float volume = 1.0f;
};

// The global audio switch: while paused, no source is heard.
class AudioListener {
  public:
    static bool pause();
    static void SetPause(bool paused);
    static float volume();
    static void SetVolume(float volume);
};

}  // namespace platform
