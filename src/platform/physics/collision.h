#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace platform {

class Collider;
class GameObject;
class RigidBody;

struct ContactPoint {
    glm::vec3 point{0.0f};    // world space
    glm::vec3 normal{0.0f};   // world space, pointing away from the other collider
    float separation = 0.0f;  // metres; negative while the shapes overlap
};

// What OnCollisionEnter tells a behaviour about the other side of a new contact.
struct Collision {
    // The other side's body object when it has a body, else the other collider's object.
    GameObject* gameObject = nullptr;
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;
    // The other side's velocity minus this side's, just before the step that made the contact.
    glm::vec3 relativeVelocity{0.0f};
    std::vector<ContactPoint> contacts;
};

}  // namespace platform
