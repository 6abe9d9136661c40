#pragma once

#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <glm/glm.hpp>

#include "editor/level_list.h"
#include "platform/core/child_process.h"
#include "platform/render/frame_view.h"
#include "platform/storage/json.h"
#include "window/editor_gizmo.h"

namespace desktop {

// The level editor in the window: a tools panel (Dear ImGui) with the palette of every kind of
// entry, the selected entry's fields, undo, redo, saving and the test drive; a click on the
// level places the chosen kind on the surface under the pointer (or selects what is there);
// handles at the selection move it along an axis or on a plane, turn it, or drag its road's
// control points, each drag one undo step. The right mouse button looks around, WASD (Shift:
// faster), Q and E move the free camera; the middle button (or Alt and the right one) orbits
// about the selection. F5 test-drives the level, Escape comes back to the same edit and view.
class EditorPanel {
  public:
    EditorPanel() = default;
    EditorPanel(const EditorPanel&) = delete;
    EditorPanel& operator=(const EditorPanel&) = delete;
    ~EditorPanel();

    // Whether the editor's scene is the active one.
    static bool Active();
    // Takes the events the editor needs while it is shown (or while a test drive runs);
    // true when the event is the editor's and the game should not see it.
    bool HandleEvent(const SDL_Event& event, int windowWidth, int windowHeight);
    // Moves the camera with the held keys and draws the panel, inside the frame's ImGui frame.
    void Draw(const platform::FrameView& view, int pixelWidth, int pixelHeight);

  private:
    void DrawTools();
    void DrawPalette();
    void DrawSelection();
    // A road point's width and bank, shown even where the point leaves them to the road.
    void DrawPointFields(const std::string& pointer, const platform::Json& point);
    void DrawEntries();
    void DrawLevels();
    // The check: the autopilot plays the level in a process of its own, the game's binary run
    // headless on a copy of the level with a data folder of its own; polled each frame.
    void StartCheck();
    void PollCheck();
    void Open(const game::LevelList::Entry& level);
    void BackToMenu();
    void Click(glm::vec2 windowPoint, int windowWidth, int windowHeight);
    void OnMouseButton(const SDL_MouseButtonEvent& button);
    // Handles at the selection: what they stand on, which one the pointer rests on; a drag
    // begins on one (false when none is under the pointer), follows the pointer once a frame
    // and ends as one undo step.
    void ShowHandles();
    bool StartDrag(glm::vec2 windowPoint, bool vertical);
    void FollowDrag();
    void EndDrag();
    // The orbit's centre: the selection, or a point ahead of the camera.
    glm::vec3 OrbitPivot() const;
    void MoveCamera(float seconds);
    void TestDrive();
    // Plays a level file from its start; Escape comes back to the editor.
    void Drive(const std::string& path, const std::string& failure);
    void Say(const std::string& line);

    platform::CameraView camera_;
    glm::vec2 windowSize_{0.0f};
    glm::vec2 mouse_{0.0f};  // the pointer, in window coordinates
    EditorGizmo gizmo_;
    bool dragging_ = false;
    bool dragMoved_ = false;  // the pointer moved since the drag last followed it
    bool orbiting_ = false;
    glm::vec3 orbitPivot_{0.0f};
    bool looking_ = false;
    glm::vec2 lastMouse_{0.0f};
    float scroll_ = 0.0f;
    // The open list, read again now and then so a level saved elsewhere shows up.
    std::vector<game::LevelList::Entry> levels_;
    Uint32 levelsReadAt_ = 0;
    bool levelsRead_ = false;
    platform::ChildProcess check_;
    std::string checkFolder_;  // the check's level, data and output; removed when it ends
};

}  // namespace desktop
