#pragma once

#include "platform/core/component.h"

namespace platform {

// An authored pop or scale animation; Restart plays it again from the start.
class Tween : public Component {
  public:
    float durationSeconds = 0.3f;  // real time
    void Restart() { ++restarts_; }
    int restarts() const { return restarts_; }

  private:
    int restarts_ = 0;
};

}  // namespace platform
