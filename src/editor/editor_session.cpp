#include "editor/editor_session.h"

#include "platform/core/service_registry.h"

namespace game {

EditorSession& EditorSession::Instance() {
    return platform::Service<EditorSession>();
}

void EditorSession::Edit(LevelDocument document) {
    editor_ = std::make_unique<LevelEditor>(std::move(document));
    Changed();
}

void EditorSession::EditLastOrNew() {
    if (!editor_)
        Edit(LevelDocument::New(kNewLevelNumber));
}

}  // namespace game
