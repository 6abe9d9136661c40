#pragma once

#include "platform/core/behaviour.h"

namespace game {

// Shows the on-screen driving buttons (its object's children) only while they are in use, and
// leaves them see-through otherwise: a desktop player on the keyboard or a pad does not need
// them over the road. See-through, not hidden, so the first press of the mouse or a finger on
// one both drives and brings them back.
class TouchControlsLook : public platform::Behaviour {
  public:
    void OnEnable() override;
    void LateUpdate() override;

  private:
    void Apply(bool shown);
    bool shown_ = true;
};

}  // namespace game
