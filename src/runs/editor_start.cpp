/*
 * Opens the file's level, or starts a new one, before handing it to the session; a file that fails
 * to load returns before the session's name or level is set here.
 */
#include "runs/editor_start.h"

#include <filesystem>
#include <optional>

#include "editor/editor_session.h"
#include "platform/storage/storage.h"
#include "session/session_bootstrap.h"

namespace game {

bool PrepareEditorStart(const std::string& file, std::string* error) {
    RunSessionBootstrap();
    EditorSession& session = EditorSession::Instance();
    std::optional<LevelDocument> doc;
    if (platform::FileExists(file)) {
        doc = LevelDocument::Open(file, error);
        if (!doc)
            return false;
    } else {
        doc = LevelDocument::New(EditorSession::kNewLevelNumber);
    }
    const std::string stem = std::filesystem::path(file).stem().string();
    // A stem that is no level name leaves `levelName` as it was.
    if (LevelDocument::IsLevelName(stem))
        session.levelName = stem;
    session.Edit(std::move(*doc));
    return true;
}

}  // namespace game
