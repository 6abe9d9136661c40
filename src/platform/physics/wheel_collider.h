#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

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
    // Where the wheel is drawn after the last physics step: its centre, the suspension's
    // current length below the object, and its turn, the steering about the object's up axis
    // and then the roll about its axle, which grows by the distance rolled over the radius
    // (positive rolling forward). A wheel of a car that is not driving hangs at the rest
    // length, straight and unrolled.
    void GetWorldPose(glm::vec3* position, glm::quat* rotation) const;

  private:
    friend class VehicleController;
    VehicleController* vehicle_ = nullptr;
    int index_ = -1;
};

}  // namespace platform
