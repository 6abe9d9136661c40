/*
 * Turns a scene value into its name with a switch; a value outside the enum gives an empty name. A
 * new scene needs its case here.
 */
#include "session/scene_names.h"

namespace game {

std::string_view SceneName(Scenes scene) {
    switch (scene) {
        case Scenes::SplashScreen:
            return "SplashScreen";
        case Scenes::MainMenu:
            return "MainMenu";
        case Scenes::LevelSelection:
            return "LevelSelection";
        case Scenes::PlayerSelection:
            return "PlayerSelection";
        case Scenes::GamePlay:
            return "GamePlay";
    }
    return "";
}

}  // namespace game
