#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"

namespace platform {
class GameObject;
class RectTransform;
class Text;
class VehicleController;
}  // namespace platform

namespace game {

class GhostRun;

// The driving read-outs: speed, checkpoints passed of all, the time to beat and the best time,
// a small top-down map with the car and the next gate, and a "wrong way" hint when the car
// drives away from that gate. It lives on an object the director shows when play starts and
// shows its widgets (`panel`) only while it is live. Texts are rewritten in place, so a steady
// frame allocates nothing.
class DrivingHud : public platform::Behaviour {
  public:
    platform::VehicleController* car = nullptr;
    // The level's checkpoints in route order, each with where its gate stands; the contact rules
    // hide a checkpoint when it is passed.
    struct Gate {
        platform::GameObject* checkpoint = nullptr;
        glm::vec3 at{0.0f};
    };
    std::vector<Gate> checkpoints;
    // Where the route ends: the last finish.
    glm::vec3 finish{0.0f};
    // Finish within this many seconds for the best reward band; below 0 when the level has none.
    float medalSeconds = -1.0f;
    // The best race time the records keep for this level and mode, the one the level-complete
    // dialog shows; below 0 when there is none. Shown while a ghost races: the ghost's own
    // duration counts from when the car answers, not from when the race clock starts.
    float bestSeconds = -1.0f;
    GhostRun* ghost = nullptr;

    platform::GameObject* panel = nullptr;
    platform::Text* speedText = nullptr;
    platform::Text* checkpointText = nullptr;
    platform::Text* timesText = nullptr;
    platform::GameObject* wrongWay = nullptr;
    // Shown for a moment when a gate is passed.
    platform::GameObject* checkpointFlash = nullptr;
    float flashSeconds = 0.8f;
    // The map: world X and Z inside [mapMin, mapMax] fill `mapSize` pixels from the map's bottom
    // left corner.
    platform::RectTransform* carDot = nullptr;
    platform::RectTransform* targetDot = nullptr;
    glm::vec2 mapMin{0.0f};
    glm::vec2 mapMax{1.0f};
    glm::vec2 mapSize{100.0f};
    // Seconds of driving away from the next gate before the hint shows.
    float wrongWaySeconds = 1.0f;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    int passed() const;
    // The next gate, or the finish once every gate is passed.
    glm::vec3 target() const;
    // A map position, in pixels from the map's bottom left, for a world point.
    glm::vec2 MapPoint(glm::vec3 world) const;

  private:
    void WriteTexts();
    void CheckHeading(float dt);
    void FlashOnGate(float dt);

    float awaySeconds_ = 0.0f;
    int lastPassed_ = 0;
    float flashLeft_ = 0.0f;
};

}  // namespace game
