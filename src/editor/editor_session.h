#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "editor/level_editor.h"
#include "platform/core/engine_service.h"

namespace game {

// The editing that outlives a scene load: the level being edited, where the editor's camera
// stands, and the line the editor shows last. A test drive leaves for the gameplay scene and
// comes back to the same edit and the same view.
class EditorSession : public platform::EngineService {
  public:
    static EditorSession& Instance();

    // The level being edited, or nullptr before one is opened.
    LevelEditor* editor() { return editor_.get(); }
    // Edits `document`; one read from a file is remembered as the level edited last.
    void Edit(LevelDocument document);
    // Keeps the level edited in this run; else opens the level edited last in an earlier run
    // (when its file still loads), or a new one.
    void EditLastOrNew();
    // Remembers `path` as the level edited last, across runs (`editor.json` in the data folder).
    static void RememberLevel(const std::string& path);
    // The level edited last, or empty.
    static std::string LastLevel();
    // Turns the camera about `pivot` by these degrees, keeping its distance, looking at it.
    void Orbit(glm::vec3 pivot, float yawDegrees, float pitchDegrees);
    // A new level's number: one the career does not ship, so a test drive of it replaces nothing.
    static constexpr int kNewLevelNumber = 20;
    // Counts every change of the level, so a view rebuilds only when it moved on.
    long long revision() const { return revision_; }
    void Changed() { ++revision_; }

    // The user level's name the editor saves as.
    std::string levelName = "my-level";
    // What the editor tells the author last (saved, refused and why).
    std::string message;
    // The free camera: where it stands and where it looks (degrees).
    glm::vec3 cameraPosition{0.0f, 25.0f, -30.0f};
    float cameraYaw = 0.0f;
    float cameraPitch = 30.0f;
    // The kind a click on the level places; empty: a click selects.
    std::string placing;
    // A test drive of the edited level is running (Escape comes back).
    bool testDriving = false;
    // The game binary the editor's check runs headless: this very program, unless a test
    // (itself another program) names the game's.
    std::string checkProgram = "/proc/self/exe";

  private:
    std::unique_ptr<LevelEditor> editor_;
    long long revision_ = 0;
};

}  // namespace game
