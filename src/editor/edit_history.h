#pragma once

#include <cstddef>
#include <deque>

#include "platform/storage/json.h"

namespace game {

// The level editor's undo and redo: whole copies of the level as it stood before each change.
// Levels are a few kilobytes, so copies are cheaper to get right than inverse operations, and
// an undo can never leave a half-restored level.
class EditHistory {
  public:
    // More than any session of editing needs to walk back; the oldest step goes first.
    static constexpr std::size_t kSteps = 200;

    // Call before changing `current`: the change becomes undoable and the redo list ends.
    void Record(const platform::Json& current);
    // Puts the level back one step (or forward one step), keeping `current` for the way back.
    bool Undo(platform::Json& current);
    bool Redo(platform::Json& current);
    std::size_t undoCount() const { return undo_.size(); }
    std::size_t redoCount() const { return redo_.size(); }

  private:
    std::deque<platform::Json> undo_;
    std::deque<platform::Json> redo_;
};

}  // namespace game
