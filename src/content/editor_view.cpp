/*
 * Shows the level being edited and keeps the view in step with EditorSession, the state it shares
 * with the editing tools. Each Update places the camera from the session, looks at the level's
 * file about twice a second, and rebuilds the geometry when the session's revision is not the one
 * last shown. The file check comes before the revision check, so a level read again can appear in
 * the same frame.
 */
#include "content/editor_view.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "content/game_content.h"
#include "content/gameplay_scene.h"
#include "content/world_pieces.h"
#include "editor/editor_session.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/render/mesh_renderer.h"

namespace game {

using pieces::Look;
using pieces::Object;
using pieces::Place;

namespace {

// A marker of `size` at `at`, drawn see-through so what it marks shows inside it.
void Marker(const std::string& name, platform::GameObject* root, glm::vec3 at, glm::vec3 size,
            glm::vec4 colour, platform::MeshShape shape = platform::MeshShape::Box) {
    platform::GameObject* o = Object(name, root);
    o->transform().SetLocalPosition(at);
    Look(o, shape, size, colour);
}

// All markers hang under the level's root, so they go when Rebuild destroys it. A finish box takes
// the volume's own placement and size, while start and route markers have fixed sizes.
void Markers(const LevelFile& level, platform::GameObject* root) {
    Marker("StartMarker", root, level.start.position, {2.0f, 1.0f, 4.0f}, {0.2f, 0.6f, 1.0f, 0.6f});
    for (std::size_t i = 0; i < level.objectives.size(); ++i) {
        const Volume& finish = level.objectives[i].finish;
        platform::GameObject* o = Object("FinishMarker" + std::to_string(i), root);
        Place(o, finish.placement);
        Look(o, platform::MeshShape::Box, finish.size, {1.0f, 1.0f, 1.0f, 0.45f});
    }
    for (std::size_t i = 0; i < level.route.size(); ++i) {
        Marker("RouteMarker" + std::to_string(i), root, level.route[i].position, glm::vec3(0.6f),
               {1.0f, 0.4f, 0.8f, 0.7f}, platform::MeshShape::Sphere);
    }
}

}  // namespace

void EditorView::Update() {
    EditorSession& session = EditorSession::Instance();
    if (lens) {
        // Pitch turns first and yaw then turns the result about the vertical axis, which keeps the
        // horizon level; swapped, looking aside while pitched would roll the view.
        const glm::quat turn =
            glm::angleAxis(glm::radians(session.cameraYaw), glm::vec3(0, 1, 0)) *
            glm::angleAxis(glm::radians(session.cameraPitch), glm::vec3(1, 0, 0));
        lens->transform().SetPosition(session.cameraPosition);
        lens->transform().SetRotation(turn);
    }
    // Unscaled time keeps the check running whatever the time scale is.
    sinceCheck_ += platform::Time::unscaledDeltaTime();
    if (sinceCheck_ >= 0.5f) {
        sinceCheck_ = 0.0f;
        ReloadIfChanged();
    }
    if (session.revision() != shown_)
        Rebuild();
}

void EditorView::ReloadIfChanged() {
    EditorSession& session = EditorSession::Instance();
    LevelEditor* editor = session.editor();
    if (!editor || editor->document().source().empty())
        return;
    std::error_code ec;
    const auto stamp = std::filesystem::last_write_time(editor->document().source(), ec);
    // With the error_code form a file that is missing for a moment does not throw; `seen_` stays
    // as it was and the next check tries again.
    if (ec || stamp == seen_)
        return;
    // A default stamp means none was taken yet, so the first check only records one to compare
    // with. Unsaved edits also win over a changed file.
    const bool first = seen_ == std::filesystem::file_time_type{};
    seen_ = stamp;
    if (first || editor->modified())
        return;
    std::string why;
    std::optional<LevelDocument> fresh = LevelDocument::Open(editor->document().source(), &why);
    // The stamp is already stored, so a broken file is reported once per change and the open
    // document stays.
    if (!fresh) {
        session.message = "The file changed but does not load: " + why;
        return;
    }
    session.Edit(std::move(*fresh));
    session.message = "Read again: " + session.editor()->document().source();
}

void EditorView::Rebuild() {
    EditorSession& session = EditorSession::Instance();
    // Stored before anything can fail, so a level that does not pass Check is not tried again
    // every frame.
    shown_ = session.revision();
    if (level_)
        platform::GameObject::DestroyImmediate(level_);
    // Cleared at once, since the returns below would otherwise leave a pointer to the destroyed
    // level for the next Rebuild.
    level_ = nullptr;
    LevelEditor* editor = session.editor();
    if (!editor || !content)
        return;
    std::string why;
    std::optional<LevelFile> level = editor->document().Check(&why);
    if (!level) {
        session.message = why;
        return;
    }
    level_ = BuildLevelGeometry(*level, *content);
    Markers(*level, level_);
}

}  // namespace game
