#pragma once

namespace platform {
class SceneRegistry;
}

namespace game {

// The scene the app opens at launch (build index 0): the consent gate.
inline constexpr const char* kConsentScene = "Consent";

// Registers the builders of the game's scenes by their names, the consent scene first (build
// index 0, so the app opens on it), then the scenes of the game's flow, so that
// SceneManager::LoadScene("GamePlay") builds the gameplay scene from the content folder. A name
// registered already (a test's own scene) is left as it is.
void RegisterGameScenes(platform::SceneRegistry& registry);

}  // namespace game
