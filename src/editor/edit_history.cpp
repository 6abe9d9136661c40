#include "editor/edit_history.h"

#include <utility>

namespace game {

void EditHistory::Record(const platform::Json& current) {
    undo_.push_back(current);
    if (undo_.size() > kSteps)
        undo_.pop_front();
    redo_.clear();
}

bool EditHistory::Undo(platform::Json& current) {
    if (undo_.empty())
        return false;
    redo_.push_back(std::move(current));
    current = std::move(undo_.back());
    undo_.pop_back();
    return true;
}

bool EditHistory::Redo(platform::Json& current) {
    if (redo_.empty())
        return false;
    undo_.push_back(std::move(current));
    current = std::move(redo_.back());
    redo_.pop_back();
    return true;
}

}  // namespace game
