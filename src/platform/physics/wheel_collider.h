#pragma once

#include "platform/core/component.h"

namespace platform {

class VehicleController;

// One wheel of a VehicleController's car. The object's position is the top of the
// suspension; the wheel hangs below it along the car's down axis. Read when the vehicle is
// built (the controller's first physics step while live).
class WheelCollider : public Component {
  public:
    float radius = 0.35f;             // metres
    float suspensionDistance = 0.3f;  // rest length of the suspension, metres

    // The wheel touched the ground in the last physics step.
    bool isGrounded() const;

  private:
    friend class VehicleController;
    VehicleController* vehicle_ = nullptr;
    int index_ = -1;
};

}  // namespace platform
