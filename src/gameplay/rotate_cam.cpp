/*
 * Turns the object each frame about the target's current position, by an angle scaled with frame
 * time; without a target it stays put.
 */
#include "gameplay/rotate_cam.h"

#include <glm/glm.hpp>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace game {

void RotateCam::Update() {
    if (!target)
        return;
    transform().RotateAround(target->position(), glm::vec3(0.0f, -1.0f, 0.0f),
                             speed * platform::Time::deltaTime());
}

}  // namespace game
