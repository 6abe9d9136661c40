#include "menus/conscent_scene.h"

#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/storage/player_prefs.h"
#include "services/external_links.h"
#include "services/game_config.h"

namespace game {

namespace {
constexpr const char* kConsentKey = "LinkTrue";
constexpr const char* kSplashScene = "SplashScreen";
}  // namespace

void ConscentScene::Start() {
    if (platform::PlayerPrefs::HasKey(kConsentKey)) {
        platform::SceneManager::LoadScene(kSplashScene);
        return;
    }
    if (Panel)
        Panel->SetActive(true);
}

void ConscentScene::Accept() {
    // The store writes the key to disk at once, so the choice holds even if the game is closed
    // before the splash screen has come up.
    platform::PlayerPrefs::SetInt(kConsentKey, 1);
    platform::SceneManager::LoadScene(kSplashScene);
}

void ConscentScene::PrivacyLink() {
    ExternalLinks::OpenWebPage(GameConfig::Instance().links.privacyPolicy, "privacy policy");
}

}  // namespace game
