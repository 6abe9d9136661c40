#include "gameplay/autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gameplay/game_play_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/mobile_controls.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/physics/wheel_collider.h"
#include "platform/ui/button.h"

namespace game {

namespace {

glm::vec2 Flat(glm::vec3 v) {
    return {v.x, v.z};
}

// Signed angle in radians from `from` to `to` on the ground plane; positive turns right (from
// +z toward +x).
float SignedAngle(glm::vec2 from, glm::vec2 to) {
    const float cross = from.y * to.x - from.x * to.y;
    const float dot = from.x * to.x + from.y * to.y;
    return std::atan2(cross, dot);
}

// How far the car is from a waypoint: on the ground plane, or in space for a road's point.
glm::vec3 Toward(const AutopilotWaypoint& point, glm::vec3 position) {
    glm::vec3 d = point.position - position;
    if (!point.alongRoad)
        d.y = 0.0f;
    return d;
}

void Rest() {
    platform::MobileControls::SetAnalog({});
}

}  // namespace

int RouteFollower::Resync(const std::vector<AutopilotWaypoint>& route, glm::vec3 position) const {
    // The waypoint nearest the car, or the one after it when the car is already past it.
    int best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < route.size(); ++i) {
        const float d = glm::length(Toward(route[i], position));
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    if (best + 1 < static_cast<int>(route.size())) {
        const AutopilotWaypoint& at = route[static_cast<std::size_t>(best)];
        const glm::vec3 segment = -Toward(at, route[static_cast<std::size_t>(best) + 1].position);
        if (glm::dot(segment, -Toward(at, position)) > 0.0f)
            ++best;
    }
    return best;
}

platform::VehicleInput RouteFollower::Drive(const std::vector<AutopilotWaypoint>& route,
                                            glm::vec3 position, glm::vec3 forward, float speedKmh,
                                            float dt, glm::vec3 up) {
    // A jump of the car's place (a revive at the last checkpoint, or the first frame with
    // control) picks the route up again from where the car now stands.
    if (!hadControl_ || glm::distance(position, lastPosition_) > 8.0f) {
        target_ = Resync(route, position);
        stuckSeconds_ = 0.0f;
        reverseSeconds_ = 0.0f;
    }
    hadControl_ = true;
    lastPosition_ = position;

    const int last = static_cast<int>(route.size()) - 1;
    while (target_ < last) {
        const AutopilotWaypoint& point = route[static_cast<std::size_t>(target_)];
        const AutopilotWaypoint& next = route[static_cast<std::size_t>(target_) + 1];
        const glm::vec3 toPoint = Toward(point, position);
        // Reached, or already beside or past it along the way to the next one.
        const bool reached = glm::length(toPoint) < reachMetres;
        const bool passed = glm::dot(-Toward(point, next.position), -toPoint) > 0.0f &&
                            glm::length(toPoint) < 3.0f * reachMetres;
        if (!reached && !passed)
            break;
        ++target_;
    }
    const AutopilotWaypoint& goal = route[static_cast<std::size_t>(target_)];

    float angle = 0.0f;
    if (goal.alongRoad) {
        // Across the car's own right-hand side, which holds upside down in a loop too.
        const glm::vec3 toGoal = goal.position - position;
        const glm::vec3 right = glm::cross(up, forward);
        if (glm::length(toGoal) > 1e-3f)
            angle = std::atan2(glm::dot(toGoal, right), glm::dot(toGoal, forward));
    } else {
        const glm::vec2 heading = Flat(forward);
        const glm::vec2 toGoal = Flat(goal.position) - Flat(position);
        if (glm::length(heading) > 1e-3f && glm::length(toGoal) > 1e-3f)
            angle = SignedAngle(heading, toGoal);
    }
    float steer = std::clamp(glm::degrees(angle) / fullLockDegrees, -1.0f, 1.0f);

    // Hold the waypoint's speed, slower while the wheels are turned hard.
    const float wanted = goal.speedKmh * (1.0f - 0.35f * std::abs(steer));
    platform::VehicleInput input;
    if (speedKmh < wanted - 1.0f) {
        input.throttle = std::clamp((wanted - speedKmh) / 8.0f, 0.35f, 1.0f);
    } else if (speedKmh > wanted + 6.0f) {
        input.brake = std::clamp((speedKmh - wanted) / 25.0f, 0.1f, 1.0f);
    } else {
        input.throttle = 0.25f;
    }

    // Stuck against something while asking for speed: back up for a moment, wheels the other
    // way.
    if (reverseSeconds_ > 0.0f) {
        reverseSeconds_ -= dt;
        input = {};
        input.brake = 1.0f;
        steer = -steer;
    } else if (input.throttle > 0.3f && speedKmh < 2.0f) {
        stuckSeconds_ += dt;
        if (stuckSeconds_ > 2.5f) {
            stuckSeconds_ = 0.0f;
            reverseSeconds_ = 1.2f;
        }
    } else {
        stuckSeconds_ = 0.0f;
    }
    input.steer = steer;
    return input;
}

namespace {

bool Airborne(const platform::VehicleController& vehicle) {
    for (const platform::WheelCollider* wheel : vehicle.wheels) {
        if (!wheel || wheel->isGrounded())
            return false;
    }
    return true;
}

}  // namespace

void Autopilot::Update() {
    platform::GameObject* car = GP ? GP->PlayerCar : nullptr;
    auto* vehicle = car ? car->GetComponent<platform::VehicleController>() : nullptr;
    if (!vehicle || !car->activeInHierarchy() || !vehicle->canControl || route.empty()) {
        follower.LoseControl();
        Rest();
        return;
    }
    platform::Transform& body = car->transform();
    // Forward speed, km/h: negative while rolling backwards.
    auto* rigidBody = car->GetComponent<platform::RigidBody>();
    const float speed =
        rigidBody ? glm::dot(rigidBody->velocity(), body.forward()) * 3.6f : vehicle->speed();
    platform::VehicleInput input = follower.Drive(route, body.position(), body.forward(), speed,
                                                  platform::Time::deltaTime(), body.up());
    // Hands off in the air: the pedals and the wheel would turn the car (air control), and the
    // route is driven on the ground.
    if (Airborne(*vehicle))
        input = {};
    platform::MobileControls::SetAnalog(input);

    if (route[static_cast<std::size_t>(follower.target())].nitro) {
        for (platform::GameObject* holder : GP->nitroBtn) {
            auto* button = holder ? holder->GetComponent<platform::Button>() : nullptr;
            if (button && button->interactable && button->Tap())
                break;
        }
    }
}

void Autopilot::OnDisable() {
    follower.LoseControl();
    Rest();
}

}  // namespace game
