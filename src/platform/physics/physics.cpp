/*
 * Forwards ray queries and gravity to the PhysicsWorld that Service returns at the time of the
 * call; nothing is cached here, so no state outlives a call.
 */
#include "platform/physics/physics.h"

#include "platform/core/service_registry.h"
#include "platform/physics/physics_world.h"

namespace platform {

std::optional<RaycastHit> Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                           int layerMask) {
    return Service<PhysicsWorld>().Raycast(origin, direction, maxDistance, layerMask);
}

glm::vec3 Physics::gravity() {
    return Service<PhysicsWorld>().gravity();
}

void Physics::SetGravity(glm::vec3 g) {
    Service<PhysicsWorld>().SetGravity(g);
}

}  // namespace platform
