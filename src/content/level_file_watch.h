#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "level/level_file.h"
#include "platform/core/behaviour.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

namespace game {

class Autopilot;
class DrivingHud;
class GameContent;
class KVT_GameController;

// Reads the played level's file again when another program (an editor, a script) changes it,
// within a second. The pieces, roads, checkpoints, fail volumes, coins and nitros are made
// again in place and the finishes and the autopilot's route follow the file, so the run goes
// on from where the car is. A checkpoint passed stays passed (by its number in the file), as
// does a coin or nitro taken; the car still goes back to the checkpoint where it passed it.
// The HUD's map is drawn again; the clock and the objectives' count stay as the run began. A
// file that no longer loads leaves the level as it is and shows the loader's error until the
// file loads again.
class LevelFileWatch : public platform::Behaviour {
  public:
    std::string path;
    platform::GameObject* level = nullptr;  // the played level's root
    platform::Text* notice = nullptr;       // where the loader's error shows
    GameContent* content = nullptr;
    KVT_GameController* controller = nullptr;  // its finishes are moved to the file's
    DrivingHud* hud = nullptr;                 // its gates are the new checkpoints
    Autopilot* autopilot = nullptr;            // drives the file's route
    // The autopilot's route speeds for the chosen car (see RouteWaypoints).
    float routeScale = 1.0f;
    float routeCapKmh = 1.0e6f;

    void Start() override;
    void Update() override;

  private:
    void Reload();
    // Swaps the level root's rebuilt children for those of a fresh build of `loaded_`.
    void Rebuild();
    void MoveFinishes();
    void FollowRoute();
    void RedrawMap();

    std::filesystem::file_time_type seen_{};
    float sinceCheck_ = 0.0f;
    // The level the rebuilt geometry was made from (the roads' meshes are made from it).
    std::optional<LevelFile> loaded_;
};

}  // namespace game
