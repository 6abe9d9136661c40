#include "gameplay/car_effects.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include <glm/glm.hpp>

#include "gameplay/game_play_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"

namespace game {

namespace {

constexpr float kMarkAlpha = 0.7f;
// A flight shorter than this is a bump: no puff, no thump.
constexpr float kFlightSeconds = 0.3f;
constexpr float kPuffSeconds = 0.35f;
// Falling this fast, m/s, gives the loudest thump.
constexpr float kLoudestFall = 12.0f;
// Braking this hard at this speed locks the wheels into a skid as well.
constexpr float kLockBrake = 0.6f;
constexpr float kLockKmh = 40.0f;
constexpr float kSparkSeconds = 0.25f;
constexpr float kSparkleSeconds = 0.4f;
// A hit this hard, m/s, knocks at full volume.
constexpr float kLoudestImpact = 15.0f;

// The dust a surface of this texture raises, or none for a hard one (asphalt, concrete, metal,
// wood); alpha is how thick it hangs.
std::optional<glm::vec4> DustOf(std::string_view texture) {
    if (texture == "dirt")
        return glm::vec4(0.48f, 0.36f, 0.24f, 0.6f);
    if (texture == "sand")
        return glm::vec4(0.86f, 0.76f, 0.56f, 0.55f);
    if (texture == "snow")
        return glm::vec4(0.95f, 0.97f, 1.0f, 0.65f);
    if (texture == "grass")
        return glm::vec4(0.5f, 0.45f, 0.3f, 0.35f);
    return std::nullopt;
}

// Stops `system` once `seconds` has run down.
void RunDown(platform::ParticleSystem* system, float& seconds, float dt) {
    if (seconds <= 0.0f)
        return;
    seconds -= dt;
    if (seconds <= 0.0f && system)
        system->Stop();
}

}  // namespace

void CarEffects::Start() {
    vehicle_ = gameObject().GetComponent<platform::VehicleController>();
    rigid_ = gameObject().GetComponent<platform::RigidBody>();
    markAge_.assign(skidMarks.size(), skidSeconds);
    for (platform::MeshRenderer* mark : skidMarks) {
        if (mark)
            mark->enabled = false;
    }
    for (platform::AudioSource* loop : {squeal, wind}) {
        if (loop) {
            loop->volume = 0.0f;
            loop->Play();
        }
    }
}

int CarEffects::GroundedWheels() const {
    int n = 0;
    if (vehicle_) {
        for (const platform::WheelCollider* wheel : vehicle_->wheels)
            n += wheel && wheel->isGrounded() ? 1 : 0;
    }
    return n;
}

void CarEffects::Update() {
    if (!vehicle_ || !rigid_)
        return;
    const float dt = platform::Time::deltaTime();
    const int grounded = GroundedWheels();
    const glm::vec3 velocity = rigid_->velocity();
    slip_ = std::fabs(glm::dot(velocity, transform().right()));
    const float kmh = std::fabs(vehicle_->speed());
    const bool locked = vehicle_->brakeInput > kLockBrake && kmh > kLockKmh;
    sliding_ = grounded >= 2 && (slip_ > slipFrom || locked);
    Slide(dt);
    RaiseDust(kmh);
    FadeMarks(dt);
    Land(dt, grounded > 0);
    Flashes(dt);
    if (squeal) {
        // Rising with the slip; a locked skid squeals at half volume whatever the slip.
        const float bySlip = std::clamp((slip_ - slipFrom) / 6.0f, 0.0f, 1.0f) * 0.8f;
        squeal->volume = grounded >= 2 ? std::max(bySlip, locked ? 0.4f : 0.0f) : 0.0f;
    }
    if (wind)
        wind->volume = std::clamp(kmh / windFullKmh, 0.0f, 1.0f) * 0.6f;
}

void CarEffects::Slide(float dt) {
    for (platform::ParticleSystem* puff : smoke) {
        if (!puff)
            continue;
        if (sliding_ && !puff->isPlaying())
            puff->Play();
        else if (!sliding_ && puff->isPlaying())
            puff->Stop();
    }
    sinceMark_ += dt;
    if (sliding_ && sinceMark_ >= skidEvery) {
        sinceMark_ = 0.0f;
        LayMarks();
    }
}

// Each rear wheel on a loose surface at speed trails dust of that surface's colour; a slide
// smokes instead.
void CarEffects::RaiseDust(float kmh) {
    for (std::size_t i = 0; i < dust.size(); ++i) {
        platform::ParticleSystem* trail = dust[i];
        if (!trail)
            continue;
        const platform::WheelCollider* wheel =
            vehicle_->wheels[platform::VehicleController::RearLeft + i];
        std::optional<glm::vec4> colour;
        if (wheel && wheel->isGrounded() && kmh >= dustFromKmh && !sliding_) {
            const float reach = wheel->suspensionDistance + wheel->radius + 0.5f;
            std::optional<platform::RaycastHit> ground =
                platform::Physics::Raycast(wheel->transform().position(), -transform().up(), reach);
            if (ground && ground->collider && !ground->collider->isTrigger) {
                if (const auto* look =
                        ground->collider->gameObject().GetComponent<platform::MeshRenderer>())
                    colour = DustOf(look->material.texture);
            }
        }
        if (colour) {
            trail->startColor = *colour;
            trail->endColor = glm::vec4(glm::vec3(*colour), 0.0f);
            if (!trail->isPlaying())
                trail->Play();
        } else if (trail->isPlaying()) {
            trail->Stop();
        }
    }
}

// One dark strip under each rear wheel, taken from the pool oldest first.
void CarEffects::LayMarks() {
    if (skidMarks.empty())
        return;
    for (int w : {platform::VehicleController::RearLeft, platform::VehicleController::RearRight}) {
        const platform::WheelCollider* wheel = vehicle_->wheels[static_cast<std::size_t>(w)];
        if (!wheel || !wheel->isGrounded())
            continue;
        // On the surface under the wheel, whatever the suspension is doing.
        const float reach = wheel->suspensionDistance + wheel->radius + 0.5f;
        std::optional<platform::RaycastHit> ground =
            platform::Physics::Raycast(wheel->transform().position(), -transform().up(), reach);
        if (!ground || (ground->collider && ground->collider->isTrigger))
            continue;
        platform::MeshRenderer* mark = skidMarks[nextMark_];
        markAge_[nextMark_] = 0.0f;
        nextMark_ = (nextMark_ + 1) % skidMarks.size();
        if (!mark)
            continue;
        mark->transform().SetPosition(ground->point + ground->normal * 0.02f);
        mark->transform().SetRotation(transform().rotation());
        // Long enough to join the next mark, so a skid reads as one stripe.
        mark->size.z = std::max(glm::length(rigid_->velocity()) * skidEvery + 0.1f, 0.3f);
        mark->material.color.a = kMarkAlpha;
        mark->enabled = true;
    }
}

void CarEffects::FadeMarks(float dt) {
    for (std::size_t i = 0; i < skidMarks.size(); ++i) {
        platform::MeshRenderer* mark = skidMarks[i];
        if (!mark || !mark->enabled)
            continue;
        markAge_[i] += dt;
        const float left = 1.0f - markAge_[i] / skidSeconds;
        mark->material.color.a = kMarkAlpha * std::max(left, 0.0f);
        mark->enabled = left > 0.0f;
    }
}

void CarEffects::Flashes(float dt) {
    RunDown(sparks, sparkSeconds_, dt);
    RunDown(coinSparkle, sparkleSeconds_, dt);
    const bool burning = director && director->useNitro;
    for (platform::ParticleSystem* streak : streaks) {
        if (streak && streak->isPlaying() != burning)
            burning ? streak->Play() : streak->Stop();
    }
}

// A coin sparkles where it was; any other hit of the body sparks and knocks by its strength.
void CarEffects::OnCollisionEnter(const platform::Collision& collision) {
    if (collision.gameObject && collision.gameObject->CompareTag("Coin")) {
        if (coinSparkle) {
            coinSparkle->transform().SetPosition(collision.gameObject->transform().position());
            coinSparkle->Play();
            sparkleSeconds_ = kSparkleSeconds;
        }
        return;
    }
    const float impact = glm::length(collision.relativeVelocity);
    if (impact < impactFrom)
        return;
    if (sparks) {
        if (!collision.contacts.empty())
            sparks->transform().SetPosition(collision.contacts.front().point);
        sparks->Play();
        sparkSeconds_ = kSparkSeconds;
    }
    if (body && knock)
        body->PlayOneShot(knock, std::clamp(impact / kLoudestImpact, 0.2f, 1.0f));
}

// After a real flight the first wheel down puffs dust and thumps, louder the faster it fell.
void CarEffects::Land(float dt, bool grounded) {
    if (!grounded) {
        airSeconds_ += dt;
        fallSpeed_ = std::max(-rigid_->velocity().y, 0.0f);
    } else {
        if (airSeconds_ >= kFlightSeconds) {
            if (landingPuff)
                landingPuff->Play();
            puffSeconds_ = kPuffSeconds;
            if (body && thump)
                body->PlayOneShot(thump, std::clamp(fallSpeed_ / kLoudestFall, 0.2f, 1.0f));
        }
        airSeconds_ = 0.0f;
    }
    if (puffSeconds_ > 0.0f) {
        puffSeconds_ -= dt;
        if (puffSeconds_ <= 0.0f && landingPuff)
            landingPuff->Stop();
    }
}

}  // namespace game
