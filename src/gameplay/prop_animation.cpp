/*
 * Advances a clip clock each physics step and computes the whole rotation from it and the rest
 * pose, so rounding does not build up in the transform.
 */
#include "gameplay/prop_animation.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/core/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace game {

void PropAnimation::Start() {
    animator_ = GetComponent<platform::Animator>();
    rest_ = transform().localRotation();
}

void PropAnimation::FixedUpdate() {
    if (animator_ && !animator_->enabled)
        return;
    const float speed = animator_ ? animator_->speed : 1.0f;
    // Scaling each step, not the total, lets the speed change without a jump in the pose.
    clipSeconds_ += platform::Time::deltaTime() * speed;
    if (glm::length(axis) < 1e-6f)
        return;
    float degrees = 0.0f;
    if (motion == Motion::Spin) {
        degrees = std::fmod(clipSeconds_ * degreesPerSecond, 360.0f);
    } else if (periodSeconds > 0.0f) {
        // With a period of 2 s and 60 degrees, the prop is at +60 after 0.5 s and at -60 after 1.5
        // s.
        degrees = swingDegrees * std::sin(clipSeconds_ / periodSeconds * 2.0f * glm::pi<float>());
    }
    transform().SetLocalRotation(rest_ *
                                 glm::angleAxis(glm::radians(degrees), glm::normalize(axis)));
}

}  // namespace game
