#pragma once

#include <optional>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/frame_view.h"

namespace game {

// Where a watched replay is seen from: the game's own chase camera, trackside cameras that
// stand by the road ahead of the car and switch once it has gone by, or a camera that orbits
// the car and that the player turns and pulls in or out.
class TheatreCamera {
  public:
    enum class View { Chase, Trackside, Orbit };

    View view() const { return view_; }
    std::string_view name() const;
    void Next();
    // Forgets the trackside post, after a seek has moved the car.
    void Reset() { post_.reset(); }

    // A drag of the pointer over the view (window pixels) turns the orbit about the car and
    // tilts it; the mouse wheel (steps, away from the player positive) pulls it in. After a
    // drag the orbit stays where the player left it instead of drifting round.
    void Drag(glm::vec2 pixels);
    void Zoom(float wheelSteps);

    // The viewpoint for the car's pose; nullopt for the chase view (the scene's camera).
    // `turn` and `zoom` (-1 to 1) steer the orbit, over `realSeconds`.
    std::optional<platform::CameraView> Place(glm::vec3 car, glm::quat carRotation,
                                              float realSeconds, float turn, float zoom);

  private:
    platform::CameraView Trackside(glm::vec3 car, glm::quat carRotation);
    platform::CameraView Orbit(glm::vec3 car, float realSeconds, float turn, float zoom);

    View view_ = View::Chase;
    std::optional<glm::vec3> post_;
    float yaw_ = 0.0f;     // radians about the car
    float pitch_ = 0.34f;  // radians above the car's level
    float distance_ = 9.0f;
    bool held_ = false;  // the player has turned the orbit by hand
};

}  // namespace game
