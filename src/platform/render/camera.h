/*
 * Holds a camera's on/off flag, field of view and clip distances as a component, with CameraView's
 * lens defaults.
 */
#pragma once

#include "platform/core/component.h"
#include "platform/core/component_slot.h"

namespace platform {

class Camera : public Component {
  public:
    static constexpr ComponentSlot kSlot = ComponentSlot::Camera;
    bool enabled = true;
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
};

}  // namespace platform
