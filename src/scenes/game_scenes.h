#pragma once

namespace platform {
class SceneRegistry;
}

namespace game {

// Registers the builders of the game's scenes by their names, so that
// SceneManager::LoadScene("GamePlay") builds the gameplay scene from the content folder.
void RegisterGameScenes(platform::SceneRegistry& registry);

}  // namespace game
