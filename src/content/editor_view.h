#pragma once

#include <filesystem>

#include "platform/core/behaviour.h"

namespace platform {
class GameObject;
}

namespace game {

class GameContent;

// Shows the level being edited as the game builds it, with markers for what the game does not
// draw (the start, the finishes, the autopilot's route), and rebuilds it whenever the edit
// moves on. Its camera follows the editor session's free camera. A level file changed on disk
// by another program is read again within a second (kept as it was, with the loader's error
// shown, when it no longer loads), unless the editor holds changes of its own.
class EditorView : public platform::Behaviour {
  public:
    GameContent* content = nullptr;
    platform::GameObject* lens = nullptr;

    void Update() override;
    // The built level's root (nullptr while the edited level does not check).
    platform::GameObject* level() const { return level_; }

  private:
    void Rebuild();
    void ReloadIfChanged();

    platform::GameObject* level_ = nullptr;
    long long shown_ = -1;
    float sinceCheck_ = 0.0f;
    std::filesystem::file_time_type seen_{};
};

}  // namespace game
