#pragma once

#include "platform/core/behaviour.h"

namespace platform {

class GameObject;

// Third-person chase camera for a car: every LateUpdate it moves toward a point behind and
// above the target and looks at it. The camera is this object (its Camera, if any, is on it or
// on a child).
class VehicleCamera : public Behaviour {
  public:
    // Third-person auto-focus: on SetTarget fit `distance` and `height` to the target's size.
    bool TPSAutoFocus = true;
    float distance = 6.0f;         // metres behind the target
    float height = 2.0f;           // metres above the target
    float positionDamping = 5.0f;  // per second (game time)
    float rotationDamping = 5.0f;  // per second (game time)

    // Puts the camera at its chase placement behind `target` at once; nullptr stops following.
    void SetTarget(GameObject* target);
    GameObject* target() const { return target_; }

    void LateUpdate() override;

  private:
    void Place(float moveT, float turnT);
    GameObject* target_ = nullptr;
};

}  // namespace platform
