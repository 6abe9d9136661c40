/*
 * Supplies the scene pieces that the physics tests share: a component that logs contacts, builders
 * for static boxes, ground, loose boxes and a four-wheeled car, and the step length. The builders
 * create objects in the caller's scene and hand back raw pointers to components, so a test can
 * adjust them before it steps the scene. Objects made without a RigidBody act as the static world;
 * those with one are moved by the simulation.
 */
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/physics/wheel_collider.h"
#include "support/test_scene.h"

namespace physics_test {

// One physics step per frame.
constexpr float kStep = 0.02f;

// Records the contact callbacks its object receives; `onEnter` runs inside each of them.
class ContactLog : public platform::Behaviour {
  public:
    // Names and tags are copied, so an entry stays readable whatever later happens to the object
    // it describes.
    struct Hit {
        std::string object;
        std::string tag;
        bool hasBody = false;
        glm::vec3 relativeVelocity{0.0f};
        std::size_t contactCount = 0;
    };
    std::vector<std::string> triggers;  // names of the other colliders' objects
    std::vector<Hit> collisions;
    // Called after the entry is stored, so the hook already finds the current contact in the
    // lists. It may be left empty.
    std::function<void()> onEnter;

    void OnTriggerEnter(platform::Collider& other) override {
        triggers.push_back(other.gameObject().name());
        if (onEnter)
            onEnter();
    }
    void OnCollisionEnter(const platform::Collision& c) override {
        // The braces fill Hit in the order its fields are declared, so reordering them there means
        // reordering here. A null rigidbody marks a static other side.
        collisions.push_back({c.gameObject->name(), c.gameObject->tag(), c.rigidbody != nullptr,
                              c.relativeVelocity, c.contacts.size()});
        if (onEnter)
            onEnter();
    }
};

// A static box: `size` full edges, centred at `position`.
inline platform::BoxCollider* MakeBlock(testing_support::TestScene& scene, std::string name,
                                        glm::vec3 position, glm::vec3 size) {
    platform::GameObject* o = scene.Make(std::move(name));
    o->transform().SetPosition(position);
    auto* box = o->AddComponent<platform::BoxCollider>();
    box->size = size;
    return box;
}

// Flat ground whose top face is y = 0.
inline platform::BoxCollider* MakeGround(testing_support::TestScene& scene) {
    // The centre lies half the 1 m thickness below zero: -0.5 + 0.5 = 0 for the top face.
    return MakeBlock(scene, "Ground", glm::vec3(0.0f, -0.5f, 0.0f),
                     glm::vec3(400.0f, 1.0f, 400.0f));
}

// The position is the box's centre, so a default box rests on the ground at y = 0.5.
inline platform::RigidBody* MakeBodyBox(testing_support::TestScene& scene, std::string name,
                                        glm::vec3 position, float mass = 1.0f,
                                        glm::vec3 size = glm::vec3(1.0f)) {
    platform::GameObject* o = scene.Make(std::move(name));
    o->transform().SetPosition(position);
    auto* rb = o->AddComponent<platform::RigidBody>();
    rb->mass = mass;
    o->AddComponent<platform::BoxCollider>()->size = size;
    return rb;
}

struct Car {
    platform::GameObject* object = nullptr;
    platform::RigidBody* body = nullptr;
    platform::VehicleController* controller = nullptr;
    // In the order front left, front right, rear left, rear right, so indices 0 and 1 steer and
    // index 2 is a rear wheel.
    std::array<platform::WheelCollider*, 4> wheels{};
};

// A 1200 kg car heading +Z whose wheels rest on y = 0 when its origin is at y = 0.6.
inline Car MakeCar(testing_support::TestScene& scene, glm::vec3 position = {0.0f, 0.6f, 0.0f}) {
    Car car;
    car.object = scene.Make("Car", nullptr, "Player");
    car.object->transform().SetPosition(position);
    car.body = car.object->AddComponent<platform::RigidBody>();
    car.body->mass = 1200.0f;
    auto* shell = car.object->AddComponent<platform::BoxCollider>();
    shell->size = glm::vec3(1.8f, 0.6f, 4.2f);
    // The shell runs from 0.45 - 0.3 = 0.15 to 0.75 above the origin. With the origin at 0.6, its
    // underside clears the ground by 0.75 m and the wheels carry the car.
    shell->center = glm::vec3(0.0f, 0.45f, 0.0f);
    car.controller = car.object->AddComponent<platform::VehicleController>();
    // Lets a test write throttle, brake and steering straight into the controller; with the scheme
    // on, the controller takes them from MobileControls.
    car.controller->useControlScheme = false;
    const char* names[4] = {"FL", "FR", "RL", "RR"};
    const glm::vec3 at[4] = {
        {-0.8f, 0.0f, 1.4f}, {0.8f, 0.0f, 1.4f}, {-0.8f, 0.0f, -1.4f}, {0.8f, 0.0f, -1.4f}};
    for (int i = 0; i < 4; ++i) {
        platform::GameObject* w = scene.Make(names[i], car.object);
        w->transform().SetLocalPosition(at[i]);
        car.wheels[static_cast<std::size_t>(i)] = w->AddComponent<platform::WheelCollider>();
        // The controller and the returned Car point to the same four wheels, so a change through
        // either is seen by both.
        car.controller->wheels[static_cast<std::size_t>(i)] =
            car.wheels[static_cast<std::size_t>(i)];
    }
    return car;
}

// Gives 0 to 4. Each wheel is dereferenced, so the car must come from MakeCar; a default Car holds
// null wheels.
inline int GroundedWheels(const Car& car) {
    int n = 0;
    for (auto* w : car.wheels)
        n += w->isGrounded() ? 1 : 0;
    return n;
}

}  // namespace physics_test
