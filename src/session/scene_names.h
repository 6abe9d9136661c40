#pragma once

#include <string_view>

namespace game {

// The scenes of the game's flow. A scene is loaded by the name of its value; nothing relies on
// the numbers.
enum class Scenes { SplashScreen, MainMenu, LevelSelection, PlayerSelection, GamePlay };

// The scene name for a value ("LevelSelection" for Scenes::LevelSelection).
std::string_view SceneName(Scenes scene);

}  // namespace game
