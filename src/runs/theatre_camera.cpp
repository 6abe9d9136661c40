/*
 * Works out the viewpoint for a watched car in one of three views. Place picks the view: chase
 * returns nothing and so leaves the scene's camera in charge, trackside looks from a fixed post,
 * and orbit looks from a point given by yaw, pitch and distance. Drag and Zoom change those orbit
 * values between frames, and Place also steers them over time. The trackside post is kept from
 * call to call until the car is out of range, or until Next or Reset drops it.
 */
#include "runs/theatre_camera.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// A post this far ahead of the car and beside the road; the next one goes up once the car is
// farther than kPostRange from it.
constexpr float kPostAhead = 45.0f;
constexpr float kPostSide = 10.0f;
constexpr float kPostHeight = 3.5f;
// Must exceed the distance at which a post goes up, about 46 with the values above, or a new one
// would be set on every call. On a straight road a post lasts until the car is about 59 past it.
constexpr float kPostRange = 60.0f;
constexpr float kOrbitTurnPerSecond = 1.6f;  // radians, a key held
constexpr float kOrbitDriftPerSecond = 0.25f;
constexpr float kOrbitMin = 4.0f;
constexpr float kOrbitMax = 40.0f;
// A drag across a third of a 1280-pixel window turns the orbit by a little over a half turn.
constexpr float kOrbitRadiansPerPixel = 0.005f;
constexpr float kOrbitPitchMin = 0.05f;  // just above the road
// Staying below a quarter turn keeps the line of sight away from vertical, where the fixed up
// vector in Looking would give no usable rotation.
constexpr float kOrbitPitchMax = 1.4f;   // almost straight down
constexpr float kOrbitZoomPerStep = 0.15f;

platform::CameraView Looking(glm::vec3 from, glm::vec3 at) {
    platform::CameraView v;
    v.present = true;
    v.position = from;
    glm::vec3 dir = at - from;
    // Too short a direction cannot be normalised; the view then keeps its default rotation.
    if (glm::length(dir) > 1e-4f)
        v.rotation = glm::quatLookAtLH(glm::normalize(dir), glm::vec3(0.0f, 1.0f, 0.0f));
    return v;
}

}  // namespace

std::string_view TheatreCamera::name() const {
    switch (view_) {
        case View::Chase:
            return "chase";
        case View::Trackside:
            return "trackside";
        case View::Orbit:
            return "orbit";
    }
    return "chase";
}

void TheatreCamera::Drag(glm::vec2 pixels) {
    yaw_ += pixels.x * kOrbitRadiansPerPixel;
    pitch_ = std::clamp(pitch_ + pixels.y * kOrbitRadiansPerPixel, kOrbitPitchMin, kOrbitPitchMax);
    held_ = held_ || pixels != glm::vec2(0.0f);
}

void TheatreCamera::Zoom(float wheelSteps) {
    // Scaling by a power makes steps feel alike near and far and undo each other: one step in
    // takes 9 to about 7.7, one step out returns to 9.
    distance_ =
        std::clamp(distance_ * std::exp(-wheelSteps * kOrbitZoomPerStep), kOrbitMin, kOrbitMax);
}

void TheatreCamera::Next() {
    view_ = view_ == View::Chase ? View::Trackside
                                 : (view_ == View::Trackside ? View::Orbit : View::Chase);
    post_.reset();
}

std::optional<platform::CameraView> TheatreCamera::Place(glm::vec3 car, glm::quat carRotation,
                                                         float realSeconds, float turn,
                                                         float zoom) {
    switch (view_) {
        case View::Chase:
            return std::nullopt;
        case View::Trackside:
            return Trackside(car, carRotation);
        case View::Orbit:
            return Orbit(car, realSeconds, turn, zoom);
    }
    return std::nullopt;
}

platform::CameraView TheatreCamera::Trackside(glm::vec3 car, glm::quat carRotation) {
    if (!post_ || glm::length(car - *post_) > kPostRange) {
        glm::vec3 forward = carRotation * glm::vec3(0.0f, 0.0f, 1.0f);
        // Flattened so that a slope or a jump does not lift or sink the post. A car pointing
        // straight up or down has no heading left, and world z stands in.
        forward.y = 0.0f;
        forward = glm::length(forward) > 1e-3f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
        // Forward turned a quarter in the ground plane: (0, 0, 1) gives (1, 0, 0).
        const glm::vec3 side(forward.z, 0.0f, -forward.x);
        post_ = car + forward * kPostAhead + side * kPostSide + glm::vec3(0.0f, kPostHeight, 0.0f);
    }
    return Looking(*post_, car + glm::vec3(0.0f, 0.5f, 0.0f));
}

platform::CameraView TheatreCamera::Orbit(glm::vec3 car, float realSeconds, float turn,
                                          float zoom) {
    // Steering replaces the drift rather than adding to it, and still works after a drag has
    // stopped the drift.
    const float drift = held_ ? 0.0f : kOrbitDriftPerSecond;
    yaw_ += (turn != 0.0f ? turn * kOrbitTurnPerSecond : drift) * realSeconds;
    distance_ = std::clamp(distance_ * std::exp(-zoom * realSeconds), kOrbitMin, kOrbitMax);
    // Angles are in world axes, not relative to the car's heading. With yaw 0, pitch 0.34 and
    // distance 9 the camera stands about 8.5 towards negative z and 3 up.
    const float across = std::cos(pitch_) * distance_;
    const glm::vec3 offset(std::sin(yaw_) * across, std::sin(pitch_) * distance_,
                           -std::cos(yaw_) * across);
    return Looking(car + offset, car + glm::vec3(0.0f, 0.5f, 0.0f));
}

}  // namespace game
