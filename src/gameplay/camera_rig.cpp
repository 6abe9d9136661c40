#include "gameplay/camera_rig.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "gameplay/camera_follow.h"
#include "gameplay/game_play_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/render/camera.h"
#include "session/player_options.h"

namespace game {

namespace {

// How many trigger volumes (gates, pickups) a cast may pass through before it gives up.
constexpr int kMaxTriggersPassed = 8;
// The field of view settles at this rate per second.
constexpr float kFovRate = 4.0f;
constexpr float kShakeDecayPerSecond = 4.0f;

}  // namespace

void CameraRig::Next() {
    mode_ = static_cast<Mode>((static_cast<int>(mode_) + 1) % static_cast<int>(Mode::Count));
    if (!follow)
        return;
    const glm::vec2 at = mode_ == Mode::Far ? tuning.far : tuning.chase;
    follow->distance = at.x;
    follow->height = at.y;
}

void CameraRig::Update() {
    // The follow smooths from where it left the camera, not from the hood or a wall.
    if (moved_)
        transform().SetPosition(followed_);
    moved_ = false;
}

void CameraRig::LateUpdate() {
    if (!car)
        return;
    followed_ = transform().position();
    Place();
    if (mode_ != Mode::Hood)
        KeepOutOfWalls();
    moved_ = transform().position() != followed_;
    SetFieldOfView(platform::Time::deltaTime());
}

void CameraRig::Place() {
    const platform::Transform& body = car->transform();
    if (mode_ == Mode::Hood) {
        transform().SetPosition(body.TransformPoint(tuning.hood));
        transform().SetRotation(body.rotation());
    } else if (mode_ == Mode::Orbit) {
        orbitDegrees_ =
            std::fmod(orbitDegrees_ + tuning.orbit.z * platform::Time::deltaTime(), 360.0f);
        const float a = glm::radians(orbitDegrees_);
        const glm::vec3 offset(std::sin(a) * tuning.orbit.x, tuning.orbit.y,
                               -std::cos(a) * tuning.orbit.x);
        transform().SetPosition(body.position() + offset);
        transform().LookAt(body.position(), glm::vec3(0.0f, 1.0f, 0.0f));
    }
}

// Casts from the car's roof toward the camera; the first solid surface on the way pulls the
// camera in front of it. Trigger volumes are passed through.
void CameraRig::KeepOutOfWalls() {
    const glm::vec3 from = car->transform().position() + glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 to = transform().position();
    const float length = glm::length(to - from);
    if (length < 1e-3f)
        return;
    const glm::vec3 dir = (to - from) / length;
    float travelled = 0.0f;
    for (int i = 0; i < kMaxTriggersPassed && travelled < length; ++i) {
        const glm::vec3 origin = from + dir * travelled;
        std::optional<platform::RaycastHit> hit =
            platform::Physics::Raycast(origin, dir, length - travelled);
        if (!hit)
            return;
        if (hit->collider && hit->collider->isTrigger) {
            travelled += hit->distance + 0.05f;
            continue;
        }
        // Hits on the car itself (its wheels, its body seen from outside) do not count.
        if (hit->collider && hit->collider->transform().root() == car->transform().root()) {
            travelled += hit->distance + 0.05f;
            continue;
        }
        const float keep = std::max(travelled + hit->distance - wallMargin, 0.0f);
        transform().SetPosition(from + dir * keep);
        return;
    }
}

void CameraRig::SetFieldOfView(float dt) {
    if (!lens)
        return;
    const float top = std::max(car->tuning.maxSpeedKmh, 1.0f);
    const float speedShare = std::clamp(std::fabs(car->speed()) / top, 0.0f, 1.0f);
    const bool burning = director && director->useNitro;
    // The player's field of view (options) moves each car's own view by as much as it moves
    // away from the default.
    const float chosen = static_cast<float>(PlayerOptions::Current().record().fieldOfView -
                                            PlayerOptions::kDefaultFieldOfView);
    const float wanted = tuning.fieldOfView + chosen + tuning.speedFieldOfView * speedShare +
                         (burning ? tuning.nitroFieldOfView : 0.0f);
    lens->fieldOfView += (wanted - lens->fieldOfView) * std::clamp(dt * kFovRate, 0.0f, 1.0f);

    // A hard landing: the fall speed stops at once.
    float fall = 0.0f;
    if (const auto* body = car->GetComponent<platform::RigidBody>())
        fall = std::max(-body->velocity().y, 0.0f);
    if (lastFallSpeed_ - fall > tuning.landingShakeFrom)
        shake_ = std::max(shake_,
                          (lastFallSpeed_ - fall - tuning.landingShakeFrom) * tuning.landingShake);
    lastFallSpeed_ = fall;
    if (shake_ <= 0.0f || dt <= 0.0f)
        return;
    shakeClock_ += dt;
    const float wobble = shake_ * std::sin(shakeClock_ * 60.0f);
    transform().SetRotation(transform().rotation() *
                            glm::angleAxis(glm::radians(wobble), glm::vec3(1.0f, 0.0f, 0.0f)));
    shake_ = std::max(shake_ - kShakeDecayPerSecond * dt, 0.0f);
}

}  // namespace game
