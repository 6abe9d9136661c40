#include "scenes/game_scenes.h"

#include <functional>
#include <string>

#include "platform/core/scene_manager.h"
#include "scenes/consent_builder.h"
#include "scenes/game_content.h"
#include "scenes/gameplay_scene.h"
#include "scenes/main_menu_builder.h"
#include "scenes/splash_builder.h"
#include "session/scenes.h"

namespace game {

namespace {

void RegisterOnce(platform::SceneRegistry& registry, std::string name,
                  platform::SceneBuilder builder) {
    if (registry.IndexOf(name) < 0)
        registry.Register(std::move(name), std::move(builder));
}

}  // namespace

void RegisterGameScenes(platform::SceneRegistry& registry) {
    RegisterOnce(registry, kConsentScene, [] { BuildConsentScene(); });
    RegisterOnce(registry, std::string(SceneName(Scenes::SplashScreen)),
                 [] { BuildSplashScene(); });
    RegisterOnce(registry, std::string(SceneName(Scenes::MainMenu)),
                 [] { BuildMainMenuScene(GameContent::Instance()); });
    RegisterOnce(registry, std::string(SceneName(Scenes::GamePlay)),
                 [] { BuildGamePlayScene(GameContent::Instance()); });
}

}  // namespace game
