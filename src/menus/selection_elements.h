#pragma once

namespace platform {
class Button;
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace platform

namespace game {

// The car selection screen's widgets.
struct Selection_Elements {
    // Hidden at start-up, shown when the player goes on.
    platform::GameObject* LoadingScreen = nullptr;
    // The loading bar, 0 to 1.
    platform::Slider* FillBar = nullptr;
    platform::Image* Strength_Bar = nullptr;
    platform::Image* Speed_Bar = nullptr;
    platform::Image* Combo_Bar = nullptr;
    platform::Image* Stamina_Bar = nullptr;
    // Not written by the screen.
    platform::Text* InfoText = nullptr;
    platform::Button* PlayBtn = nullptr;
    platform::GameObject* NextBtn = nullptr;
    platform::GameObject* PrevBtn = nullptr;
};

}  // namespace game
