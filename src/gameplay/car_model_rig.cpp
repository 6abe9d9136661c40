/*
 * Keeps the visible wheels on the pose of their physics wheels, paired by index, and sets the
 * brake lights.
 */
#include "gameplay/car_model_rig.h"

#include "platform/core/game_object.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/physics/wheel_collider.h"

namespace game {

void CarModelRig::LateUpdate() {
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        if (!wheels[i] || !wheelModels[i])
            continue;
        glm::vec3 position;
        glm::quat rotation;
        wheels[i]->GetWorldPose(&position, &rotation);
        wheelModels[i]->SetPosition(position);
        wheelModels[i]->SetRotation(rotation);
    }
    if (brakeLights) {
        // Needs control as well as the pedal, so the lights fall back to kBrakeOff once the finish
        // takes canControl away.
        const bool braking = vehicle && vehicle->canControl && vehicle->brakeInput > 0.05f;
        const float k = braking ? kBrakeOn : kBrakeOff;
        brakeLights->material.color = glm::vec4(k, k, k, brakeLights->material.color.a);
    }
}

}  // namespace game
