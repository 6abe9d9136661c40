#pragma once

#include <array>
#include <cstddef>
#include <functional>

#include "platform/core/behaviour.h"
#include "session/player_options.h"

namespace platform {
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace platform

namespace game {

// The options screen, over the main menu or the paused level: the window (size, full screen,
// vsync), the graphics quality, the field of view, the music and effects volumes, the sound
// switch and the control scheme on one page; every remappable action's keys and gamepad
// buttons on the other. Each change is kept at once (PlayerOptions, the session's sound and
// scheme) and the window carries out what is its to do; bindings go through the input board
// (platform::InputBindings), which the window answers.
class OptionsScreen : public platform::Behaviour {
  public:
    static constexpr std::size_t kRows = 12;
    // Per row: keyboard slots 1 and 2, then gamepad slots 1 and 2.
    static constexpr std::size_t kSlotsPerRow = 4;
    struct BindingRow {
        platform::GameObject* row = nullptr;
        platform::Text* label = nullptr;
        std::array<platform::Text*, kSlotsPerRow> slots{};
    };

    platform::GameObject* generalPage = nullptr;
    platform::GameObject* controlsPage = nullptr;
    // The values shown: the captions of the buttons that change them, or the labels beside
    // the sliders.
    platform::Text* resolution = nullptr;
    platform::Text* fullscreen = nullptr;
    platform::Text* vsync = nullptr;
    platform::Text* quality = nullptr;
    platform::Text* fieldOfView = nullptr;
    platform::Text* music = nullptr;
    platform::Text* effects = nullptr;
    platform::Text* sound = nullptr;
    platform::Text* scheme = nullptr;
    platform::Slider* fieldOfViewSlider = nullptr;
    platform::Slider* musicSlider = nullptr;
    platform::Slider* effectsSlider = nullptr;
    std::array<BindingRow, kRows> rows{};
    platform::Text* message = nullptr;
    // Called after the screen hid itself (the pause dialog comes back).
    std::function<void()> onClose;

    void Open();
    void Close();
    void ShowControls(bool controls);

    void NextResolution();
    void ToggleFullscreen();
    void ToggleVSync();
    void NextQuality();
    void SetFieldOfView(float degrees);
    void SetMusicVolume(float volume);    // 0..1
    void SetEffectsVolume(float volume);  // 0..1
    void ToggleSound();
    void NextScheme();
    // Waits for the next key (slots 0, 1) or gamepad button (2, 3) for the row's action.
    void Capture(std::size_t row, std::size_t slot);
    void RestoreDefaults();

    void Update() override;
    void OnDisable() override;

  private:
    // What the labels were last drawn from; they are rewritten only when it changes.
    struct Shown {
        OptionsRecord record;
        bool soundOff = false;
        int musicPercent = 0;
        ControlScheme scheme = ControlScheme::Buttons;
        int bindings = -1;
        bool operator==(const Shown&) const = default;
    };
    static Shown Now();
    void Change(const std::function<void(OptionsRecord&)>& edit);
    void Refresh();
    void RefreshBindings();
    bool drawn_ = false;
    Shown shown_;
};

}  // namespace game
