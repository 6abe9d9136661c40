#include "content/game_scenes.h"
#include "content/editor_scene.h"

#include <functional>
#include <memory>
#include <string>

#include "content/consent_builder.h"
#include "content/game_content.h"
#include "content/gameplay_scene.h"
#include "content/level_selection_builder.h"
#include "content/main_menu_builder.h"
#include "content/player_selection_builder.h"
#include "content/splash_builder.h"
#include "platform/core/scene_manager.h"
#include "session/game_manager.h"
#include "session/scene_names.h"

namespace game {

namespace {

void RegisterOnce(platform::SceneRegistry& registry, std::string name,
                  platform::SceneBuilder builder) {
    if (registry.IndexOf(name) < 0)
        registry.Register(std::move(name), std::move(builder));
}

// The gameplay scene in three steps for the loading bar: the content catalogue (read once per
// process, so later loads pass this share at once), the played level's geometry, then the
// cars, widgets and the rest.
void PlanGamePlayScene(platform::SceneBuildPlan& plan) {
    auto geometry = std::make_shared<platform::GameObject*>(nullptr);
    plan.Step(1.0f, [] { GameContent::Instance(); });
    plan.Step(2.0f, [geometry] {
        GameContent& content = GameContent::Instance();
        // A track's level is the shipped one again, whatever user level was played before.
        if (!GameManager::Instance().UserLevel)
            content.RestoreShippedLevels();
        if (const LevelFile* level = content.Level(GameManager::Instance().CurrentLevel))
            *geometry = BuildLevelGeometry(*level, content);
    });
    plan.Step(2.0f, [geometry] { BuildGamePlayScene(GameContent::Instance(), *geometry); });
}

}  // namespace

void RegisterGameScenes(platform::SceneRegistry& registry) {
    RegisterOnce(registry, kConsentScene, [] { BuildConsentScene(); });
    RegisterOnce(registry, std::string(SceneName(Scenes::SplashScreen)),
                 [] { BuildSplashScene(); });
    RegisterOnce(registry, std::string(SceneName(Scenes::MainMenu)), [] {
        // Back from a user level (a dialog's Home, the editor): the tracks are the
        // shipped ones again before any screen shows them.
        GameContent::Instance().RestoreShippedLevels();
        BuildMainMenuScene(GameContent::Instance());
    });
    if (registry.IndexOf(SceneName(Scenes::LevelSelection)) < 0)
        RegisterLevelSelectionScene(registry);
    if (registry.IndexOf(SceneName(Scenes::PlayerSelection)) < 0)
        RegisterPlayerSelectionScene(registry);
    if (registry.IndexOf(SceneName(Scenes::GamePlay)) < 0)
        registry.RegisterInSteps(std::string(SceneName(Scenes::GamePlay)), PlanGamePlayScene);
    RegisterOnce(registry, kEditorScene, [] { BuildEditorScene(GameContent::Instance()); });
}

}  // namespace game
