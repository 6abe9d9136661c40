#include "scenes/game_scenes.h"

#include <functional>
#include <string>

#include "platform/core/scene_manager.h"
#include "scenes/consent_builder.h"
#include "scenes/game_content.h"
#include "scenes/gameplay_scene.h"
#include "scenes/level_selection_builder.h"
#include "scenes/main_menu_builder.h"
#include "scenes/player_selection_builder.h"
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
    if (registry.IndexOf(SceneName(Scenes::LevelSelection)) < 0)
        RegisterLevelSelectionScene(registry);
    if (registry.IndexOf(SceneName(Scenes::PlayerSelection)) < 0)
        RegisterPlayerSelectionScene(registry);
    if (registry.IndexOf(SceneName(Scenes::GamePlay)) < 0) {
        // Reading the content files is the first share of the loading bar (the catalogue is
        // read once per process, so later loads pass it at once); the scene itself the rest.
        registry.RegisterInSteps(
            std::string(SceneName(Scenes::GamePlay)), [](platform::SceneBuildPlan& plan) {
                plan.Step(1.0f, [] { GameContent::Instance(); });
                plan.Step(3.0f, [] { BuildGamePlayScene(GameContent::Instance()); });
            });
    }
}

}  // namespace game
