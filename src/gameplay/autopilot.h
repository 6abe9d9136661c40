#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/input/mobile_controls.h"

namespace game {

class GamePlayManager;

// One point of a level's autopilot route.
struct AutopilotWaypoint {
    glm::vec3 position{0.0f};
    // Speed to hold on the way to this point, km/h.
    float speedKmh = 40.0f;
    // Fire the nitro on the way to this point, when the bar is ready.
    bool nitro = false;
    // A point on a road's centreline: reached and steered to in the car's own frame, in three
    // dimensions, so the route goes on through a loop or along a wall, where the ground plane
    // says nothing.
    bool alongRoad = false;
};

// What the autopilot decides each frame, apart from the car and the controls: steer to the
// next waypoint of a route and hold that point's speed, backing up for a moment when stuck.
// Anything that reads a car's place, heading and speed can follow a level's route with it (the
// autopilot through the analog controls, a test through the keys a player would press).
class RouteFollower {
  public:
    // A waypoint counts as reached within this many metres (on the ground plane).
    float reachMetres = 5.0f;
    // Full steering lock at this angle off the heading to the waypoint, degrees.
    float fullLockDegrees = 25.0f;

    // The car stopped answering to the controls: the next Drive picks the route up again from
    // wherever the car then stands.
    void LoseControl() { hadControl_ = false; }
    // The controls for a car at `position` facing `forward` (its roof toward `up`) at
    // `speedKmh` (negative backwards), `dt` game seconds after the last call. `route` must not
    // be empty.
    platform::VehicleInput Drive(const std::vector<AutopilotWaypoint>& route, glm::vec3 position,
                                 glm::vec3 forward, float speedKmh, float dt,
                                 glm::vec3 up = {0.0f, 1.0f, 0.0f});
    // The waypoint being driven to.
    int target() const { return target_; }

  private:
    // After a respawn: the first waypoint ahead of the car's new place.
    int Resync(const std::vector<AutopilotWaypoint>& route, glm::vec3 position) const;

    int target_ = 0;
    bool hadControl_ = false;
    glm::vec3 lastPosition_{0.0f};
    // Seconds the car has been stuck while asking for speed, and seconds left backing up.
    float stuckSeconds_ = 0.0f;
    float reverseSeconds_ = 0.0f;
};

// A driver for the director's car that follows the level's route through the player's own
// controls: it sets the analog throttle, brake and steering of the mobile controls (what a
// gamepad does) and taps a nitro button, so it can do nothing a player could not. While the car
// does not answer to the controls (cut scene, countdown, finish) it leaves them at rest. On the
// director's object.
class Autopilot : public platform::Behaviour {
  public:
    GamePlayManager* GP = nullptr;
    std::vector<AutopilotWaypoint> route;
    RouteFollower follower;

    // The waypoint being driven to.
    int target() const { return follower.target(); }

    void Update() override;
    void OnDisable() override;
};

}  // namespace game
