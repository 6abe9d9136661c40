#pragma once

#include "platform/core/component.h"

namespace platform {

class ParticleSystem : public Component {
  public:
    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }

  private:
    bool playing_ = false;
};

}  // namespace platform
