#pragma once

#include "platform/core/component.h"
#include "platform/core/component_slot.h"

namespace platform {

// An authored pop or scale animation; Restart plays it again from the start.
class Tween : public Component {
  public:
    static constexpr ComponentSlot kSlot = ComponentSlot::Tween;
    float durationSeconds = 0.3f;  // real time
    void Restart() { ++restarts_; }
    int restarts() const { return restarts_; }

  private:
    int restarts_ = 0;
};

}  // namespace platform
