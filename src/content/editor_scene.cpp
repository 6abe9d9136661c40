#include "content/editor_scene.h"

#include "content/editor_view.h"
#include "content/game_content.h"
#include "content/world_pieces.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"

namespace game {

EditorView* BuildEditorScene(GameContent& content) {
    // The editor looks at a level that is not being played: nothing in it runs the clock.
    platform::Time::SetTimeScale(1.0f);
    platform::GameObject* lens = pieces::Object("Editor Camera");
    auto* camera = lens->AddComponent<platform::Camera>();
    camera->farClip = 2000.0f;
    if (const platform::Sky* sky = content.Sky(0))
        platform::RenderSettings::SetSkybox(sky);
    auto* view = pieces::Object("Editor")->AddComponent<EditorView>();
    view->content = &content;
    view->lens = lens;
    return view;
}

}  // namespace game
