/*
 * Forwards ray queries and gravity to the physics world of Engine::Current(), asked for anew on
 * each call, so no world pointer is kept between calls.
 */
#include "platform/physics.h"

#include "platform/engine.h"
#include "platform/physics_world.h"

namespace platform {

std::optional<RaycastHit> Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                           int layerMask) {
    return Engine::Current().physics().Raycast(origin, direction, maxDistance, layerMask);
}

glm::vec3 Physics::gravity() {
    return Engine::Current().physics().gravity();
}

void Physics::SetGravity(glm::vec3 g) {
    Engine::Current().physics().SetGravity(g);
}

}  // namespace platform
