/*
 * Eases the camera toward a point offset from its target, then turns it to face the target, at
 * once or gradually. The move comes first, so the view direction is taken from the new position.
 */
#include "gameplay/camera_follow.h"

#include <algorithm>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace game {

void CameraFollow::Update() {
    if (!target)
        return;
    const float dt = platform::Time::deltaTime();
    platform::Transform& self = transform();

    const glm::vec3 wanted =
        target->TransformPoint(glm::vec3(0.0f, height, followBehind ? -distance : distance));
    // The clamp stops a long frame from overshooting: damping 5 at 0.02 s covers a tenth of the
    // gap, at 0.5 s all of it.
    const float moveT = std::clamp(dt * damping, 0.0f, 1.0f);
    self.SetPosition(self.position() + (wanted - self.position()) * moveT);

    if (!smoothRotation) {
        self.LookAt(target->position(), target->up());
        return;
    }
    const glm::vec3 toTarget = target->position() - self.position();
    // Normalizing a zero vector would put NaN into the rotation.
    if (glm::length(toTarget) < 1e-6f)
        return;  // on top of the target: no direction to look along
    const glm::quat wantedRotation = glm::quatLookAtLH(glm::normalize(toTarget), target->up());
    const float turnT = std::clamp(dt * rotationDamping, 0.0f, 1.0f);
    self.SetRotation(glm::slerp(self.rotation(), wantedRotation, turnT));
}

}  // namespace game
