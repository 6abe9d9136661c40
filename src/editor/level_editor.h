#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "editor/edit_history.h"
#include "editor/level_document.h"

namespace game {

// The level editor's tools on one level: place an entry of any kind the level file knows,
// select one, move, rotate, scale, duplicate or delete it, set any field, undo and redo. Every
// change is checked as the game would load the level; a change that would make the level
// unplayable is not made and says why, so the document always opens in the game.
class LevelEditor {
  public:
    explicit LevelEditor(LevelDocument document) : document_(std::move(document)) {}

    const LevelDocument& document() const { return document_; }
    // The selected entry as a JSON pointer ("/pieces/3"), empty when nothing is selected.
    const std::string& selection() const { return selection_; }
    // Changed since it was opened or last saved.
    bool modified() const { return modified_; }
    // Positions land on this grid when above 0 (metres); rotations on `angleStep` degrees.
    float gridStep = 0.0f;
    float angleStep = 0.0f;

    // The kinds `Place` takes: the shapes ("box", "ramp", "cylinder", "sphere", "megaRamp",
    // "hurdle"), the volumes ("checkpoint", "fail", "finish"), pickups ("coin", "magnetCoin",
    // "nitro"), props ("hammer", "windmill"), roads ("road" and the presets "loop",
    // "bankedTurn", "halfPipe", "tube", "jump"), active pieces ("boostPad", "movingPlatform",
    // "seesaw"), "route" (a waypoint of the autopilot) and "start" (moves the start).
    static std::vector<std::string_view> Kinds();

    // Each returns false with the reason in `error` (when given) and changes nothing.
    bool Place(std::string_view kind, glm::vec3 at, std::string* error = nullptr);
    bool Select(const std::string& pointer, std::string* error = nullptr);
    bool Move(glm::vec3 delta, std::string* error = nullptr);
    bool Rotate(glm::vec3 degrees, std::string* error = nullptr);
    bool Scale(glm::vec3 factor, std::string* error = nullptr);
    bool Duplicate(std::string* error = nullptr);
    bool Delete(std::string* error = nullptr);
    // Sets the value at `pointer` ("/Minutes", "/pieces/2/colour"), as a properties panel does.
    bool Set(const std::string& pointer, const platform::Json& value, std::string* error = nullptr);
    bool Undo();
    bool Redo();
    std::size_t undoCount() const { return history_.undoCount(); }

    // A mouse drag: the changes made until EndGesture are shown as they come and undone as one
    // step. Each change of a gesture starts again from the level as it stood when the gesture
    // began, so a drag hands over its whole move or turn so far, never a step since the last
    // motion (which would add up rounding and snapping). A change the level refuses keeps the
    // last good one on screen.
    void BeginGesture();
    // Ends the drag; one undo step when it changed the level. Returns whether it did.
    bool EndGesture();
    bool gesturing() const { return gesture_.has_value(); }

    // The selected entry's position, when it has one.
    std::optional<glm::vec3> SelectedPosition() const;
    // Saves as a user level (see LevelDocument::SaveAs); a saved level is no longer modified.
    platform::IoStatus SaveAs(const std::string& folder, std::string_view name,
                              std::string* savedPath = nullptr);

  private:
    // Applies `edit` to the level, keeps it if the level still checks, records it for undo.
    bool Change(const std::function<bool(platform::Json&, std::string&)>& edit, std::string* error);
    platform::Json* Selected(platform::Json& root, std::string& why) const;

    LevelDocument document_;
    EditHistory history_;
    // The level as it stood when the drag in progress began.
    std::optional<platform::Json> gesture_;
    std::string selection_;
    bool modified_ = false;
};

}  // namespace game
