#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "window/editor_lens.h"

struct ImDrawList;

namespace desktop {

// The handles the editor draws at the selection: three axis arrows (x red, y green, z blue)
// and a square for each plane between two of them to move it, a ring about the vertical to
// turn it, and a dot at each control point of its road to drag that point over the ground
// (or up and down). Handles keep one size on the window, drawn over the level.
class EditorGizmo {
  public:
    enum class Handle { None, AxisX, AxisY, AxisZ, PlaneYZ, PlaneXZ, PlaneXY, Ring, Point };
    struct Hit {
        Handle handle = Handle::None;
        int point = -1;  // the control point, for Handle::Point
        explicit operator bool() const { return handle != Handle::None; }
    };
    // What a drag has done so far: a move (metres) or a turn about the vertical (degrees).
    struct Drag {
        glm::vec3 move{0.0f};
        float turnDegrees = 0.0f;
    };

    // What the handles stand on: the selection's position (none: no arrows or ring), whether it
    // turns, and the control points of the selected road (or of the road the selected point
    // belongs to).
    void Show(std::optional<glm::vec3> at, bool turns, std::vector<glm::vec3> points);
    // The handle under a window point; the arrows first, then the planes, the ring, the points.
    Hit Pick(const EditorLens& lens, glm::vec2 point) const;
    // Starts dragging `hit` from a window point. `vertical`: a control point moves up and down
    // instead of over the ground.
    void Begin(Hit hit, const EditorLens& lens, glm::vec2 point, bool vertical);
    // The drag from where it began to a window point; the turn lands on `snapDegrees` (0: free).
    std::optional<Drag> Follow(const EditorLens& lens, glm::vec2 point, float snapDegrees) const;
    void End() { active_ = {}; }
    const Hit& active() const { return active_; }
    // The handle the pointer rests on, drawn brighter.
    void Hover(Hit hit) { hover_ = hit; }
    // Draws the handles; `pixelsPerPoint` turns window coordinates into the draw list's pixels.
    void Draw(ImDrawList& list, const EditorLens& lens, float pixelsPerPoint) const;

    // Handle sizes on the window, in window pixels.
    static constexpr float kArrowPixels = 90.0f;
    static constexpr float kRingPixels = 110.0f;
    static constexpr float kGrabPixels = 8.0f;

  private:
    // Where the pointer's ray meets the dragged handle's line or plane; nullopt when that line
    // points at the camera or the plane is seen edge on.
    std::optional<glm::vec3> Grab(const EditorLens& lens, glm::vec2 point) const;
    glm::vec3 Anchor() const;

    std::optional<glm::vec3> at_;
    bool turns_ = false;
    std::vector<glm::vec3> points_;
    Hit active_;
    Hit hover_;
    bool vertical_ = false;
    glm::vec3 origin_{0.0f};  // the handle's place when the drag began
    glm::vec3 start_{0.0f};   // where the drag first met its line or plane
};

}  // namespace desktop
