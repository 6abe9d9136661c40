#include "scenes/game_scenes.h"

#include "platform/core/scene_manager.h"
#include "scenes/game_content.h"
#include "scenes/gameplay_scene.h"
#include "session/scenes.h"

namespace game {

void RegisterGameScenes(platform::SceneRegistry& registry) {
    if (registry.IndexOf(SceneName(Scenes::GamePlay)) < 0) {
        registry.Register(std::string(SceneName(Scenes::GamePlay)),
                          [] { BuildGamePlayScene(GameContent::Instance()); });
    }
}

}  // namespace game
