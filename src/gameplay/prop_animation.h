#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/behaviour.h"

namespace platform {
class Animator;
}  // namespace platform

namespace game {

// The looping clip of a moving prop, played the way the Animator on the same object says: a
// hammer swings to and fro about its pivot, a windmill spins, both `speed` times as fast as
// authored while the animator is enabled and not at all while it is off. It turns the object
// every physics step, so a kinematic body on it sweeps the colliders with it. Without an
// Animator the clip plays at its authored rate.
class PropAnimation : public platform::Behaviour {
  public:
    enum class Motion { Swing, Spin };
    Motion motion = Motion::Spin;
    // Local axis the prop turns about.
    glm::vec3 axis{0.0f, 0.0f, 1.0f};
    // Spin: degrees per game second at playback speed 1.
    float degreesPerSecond = 90.0f;
    // Swing: the largest angle either side of the rest pose, degrees, and the game seconds of
    // one full swing there and back at playback speed 1.
    float swingDegrees = 60.0f;
    float periodSeconds = 2.0f;

    void Start() override;
    void FixedUpdate() override;

  private:
    platform::Animator* animator_ = nullptr;
    glm::quat rest_{1.0f, 0.0f, 0.0f, 0.0f};
    // Game seconds of clip played, scaled by the playback speed.
    float clipSeconds_ = 0.0f;
};

}  // namespace game
