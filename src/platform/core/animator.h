#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"

namespace platform {

// Animation state machine's state as game code sets it; triggers are recorded in order.
class Animator : public Component {
  public:
    bool enabled = true;
    float speed = 1.0f;

    void SetTrigger(std::string name) { triggers_.push_back(std::move(name)); }
    void Play(std::string state) { state_ = std::move(state); }
    const std::vector<std::string>& triggers() const { return triggers_; }
    const std::string& state() const { return state_; }

  private:
    std::vector<std::string> triggers_;
    std::string state_;
};

}  // namespace platform
