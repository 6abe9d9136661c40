#include "content/splash_builder.h"

#include "content/widget_builder.h"
#include "menus/kvt_splash_screen.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/ui/text.h"
#include "services/analytics_events.h"
#include "services/game_config.h"

namespace game {

namespace {
// Game seconds the studio's picture stays.
constexpr float kSplashSeconds = 2.0f;
}  // namespace

KVT_SplashScreen* BuildSplashScene() {
    widgets::Object("Main Camera")->AddComponent<platform::Camera>();
    platform::GameObject* canvas = widgets::Canvas();
    widgets::Label("Title", canvas, "STUNTYARD", {0.5f, 0.5f}, {0.0f, 40.0f}, {600.0f, 80.0f})
        ->fontSize = 64;
    widgets::Label("Loading", canvas, "Loading...", {0.5f, 0.0f}, {0.0f, 60.0f});
    // The first scene that every launch passes through starts the analytics SDK.
    widgets::Object("Analytics")->AddComponent<AnalyticsEvents>();
    auto* splash = widgets::Object("SplashScreen")->AddComponent<KVT_SplashScreen>();
    splash->NextScene = Scenes::MainMenu;
    splash->WaitTime = kSplashSeconds;
    const AdsConfig& ads = GameConfig::Instance().ads;
    splash->_gameId = ads.placementGameId;
    splash->_testMode = ads.testMode;
    return splash;
}

}  // namespace game
