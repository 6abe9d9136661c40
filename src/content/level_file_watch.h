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

// Reads the played level's file again when another program (an editor, a script) changes it,
// within a second. What the car drives on (the pieces and roads) is rebuilt in place, so the
// run goes on from where the car is; the clock, checkpoints, pickups and finish stay as the
// run began. A file that no longer loads leaves the level as it is and shows the loader's
// error until the file loads again.
class LevelFileWatch : public platform::Behaviour {
  public:
    std::string path;
    platform::GameObject* level = nullptr;  // the played level's root
    platform::Text* notice = nullptr;       // where the loader's error shows

    void Start() override;
    void Update() override;

  private:
    void Reload();

    std::filesystem::file_time_type seen_{};
    float sinceCheck_ = 0.0f;
    // The level the rebuilt geometry was made from (the roads' meshes are made from it).
    std::optional<LevelFile> loaded_;
};

}  // namespace game
