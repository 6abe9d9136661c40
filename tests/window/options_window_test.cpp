/*
 * Drives the options screen through a live window and checks what ends up on disk. MenuWindow
 * joins a scene and a window on one data folder; its click and press helpers queue SDL events and
 * then run frames, so the screen has had time to answer before a test reads a label or a binding.
 * The first test changes bindings and settings, closes that game and opens a second one on the
 * same folder to read them back. The second changes one binding and undoes it with the defaults
 * button. Both skip without a display.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <SDL2/SDL.h>

#include "content/game_scenes.h"
#include "open_window.h"
#include "platform/core/scene_manager.h"
#include "platform/input/input.h"
#include "platform/input/input_bindings.h"
#include "platform/render/render_settings.h"
#include "platform/storage/json.h"
#include "platform/storage/player_prefs.h"
#include "platform/storage/storage.h"
#include "session/player_options.h"
#include "support/data_folder.h"
#include "support/test_scene.h"
#include "window/desktop_app.h"

namespace {

using game::PlayerOptions;
using testing_support::TestScene;

// The main menu in a window whose prefs and controls file live in `folder`, as a game started
// again on the same folders would find them.
class MenuWindow {
    // Static, because it runs in the constructor's initializer list to build scene_, before the
    // object is complete.
    static platform::EngineConfig Config(const std::string& folder) {
        platform::EngineConfig config;
        config.persistentDataPath = folder;
        return config;
    }
    // Before the window, which goes first.
    TestScene scene_;

  public:
    // The scenes are registered before "MainMenu" is loaded by name, and the window opens on the
    // engine that already has it. A failed open is only recorded here: a constructor cannot use
    // ASSERT, so each test must assert `opened` before it touches the window.
    explicit MenuWindow(const std::string& folder) : scene_(Config(folder)) {
        game::RegisterGameScenes(scene_.engine().scenes());
        platform::SceneManager::LoadScene("MainMenu");
        desktop::DesktopOptions options;
        options.windowed = true;
        options.controlsPath = platform::PathJoin(folder, "controls.json");
        app = std::make_unique<desktop::DesktopApp>(scene_.engine(), options);
        std::string error;
        opened = app->Open(&error);
        EXPECT_TRUE(opened) << error;
        // Sixty frames of 1/60 s give the menu one second of game time before the first click.
        if (opened)
            Frames(60);
    }

    // A failed ASSERT leaves this helper only, not the test that called it; the test is still
    // marked as failed.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(app->Frame(1.0f / 60.0f));
    }
    void Push(SDL_Event e) {
        // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a
        // negative number on error, so only 1 passes.
        e.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // The widget's rectangle is in canvas units, and canvasScale turns its centre into the window
    // position a mouse event carries. Press and release are both queued before the next frame
    // runs. The rectangle comes from the current view, so the widget has to be on the screen
    // already.
    void Click(const std::string& path) {
        const platform::WidgetView* w = platform::FindWidget(app->view(), path);
        ASSERT_NE(w, nullptr) << path << " is not on the screen";
        const glm::vec2 at = w->rect.center() * app->canvasScale();
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(at.x);
            e.button.y = static_cast<int>(at.y);
            Push(e);
        }
        Frames(3);
    }
    void Tap(SDL_Keycode key) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = key;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            Push(e);
        }
        Frames(3);
    }
    // The event is made by hand, so no pad has to be plugged in.
    void PadButton(SDL_GameControllerButton button) {
        for (Uint32 type : {SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.cbutton.button = static_cast<Uint8>(button);
            e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            Push(e);
        }
        Frames(3);
    }
    bool Shown(const std::string& path) {
        return platform::FindWidget(app->view(), path) != nullptr;
    }
    std::string Text(const std::string& path) {
        const platform::WidgetView* w = platform::FindWidget(app->view(), path);
        return w ? w->text : "(not shown)";
    }
    // Counts from 0 while the rows on the screen count from 1: row "Binding5" is Binding(4). An
    // index past the end throws from at().
    const platform::ActionBinding& Binding(std::size_t i) {
        return platform::InputBindings::Current().actions.at(i);
    }
    const TestScene& scene() const { return scene_; }

    bool opened = false;
    std::unique_ptr<desktop::DesktopApp> app;
};

const std::string kControls = "Canvas/Options/Controls/";
const std::string kGeneral = "Canvas/Options/General/";

// Bindings changed by key and pad presses on the options screen, the presses it refuses, and
// the general settings, all read back by a game started again on the same folders.
TEST(OptionsWindow, BindingsAndSettingsChangedOnTheScreenSurviveARestart) {
    if (!window_test::HaveDisplay())
        GTEST_SKIP() << window_test::kNoDisplay;
    // Declared outside the inner block so that the folder outlives the first game and is still
    // there for the second.
    testing_support::DataFolder folder;
    {
        // The block ends this game, window first and then scene, before the controls file is read
        // and the second game starts.
        MenuWindow game(folder.path());
        ASSERT_TRUE(game.opened);
        game.Click("Canvas/OptionsButton");
        ASSERT_TRUE(game.Shown(kGeneral + "VSync"));
        EXPECT_EQ(game.Text(kGeneral + "Fullscreen/Label"), "Off");  // the window as it opened

        game.Click("Canvas/Options/ControlsTab");
        // The click only arms the slot, which shows "..." until a press arrives; the next key
        // becomes the binding.
        game.Click(kControls + "Binding1/Key2");  // throttle's second key
        EXPECT_EQ(game.Text(kControls + "Binding1/Key2/Label"), "...");
        game.Tap(SDLK_i);
        EXPECT_EQ(game.Text(kControls + "Binding1/Key2/Label"), "I");
        EXPECT_EQ(game.Text(kControls + "Message"), "I now does Throttle");

        // Refused: a key another action holds, a reserved key, a pad button taken.
        const struct {
            // A row with SDLK_UNKNOWN sends its pad button, any other row its key. The last row
            // presses a button that the same action, nitro, already holds in that slot, so its
            // message does not ask for another.
            const char* slot;
            SDL_Keycode key;
            SDL_GameControllerButton button;
            const char* said;
        } refused[] = {
            {"Binding2/Key1", SDLK_i, SDL_CONTROLLER_BUTTON_INVALID,
             "I is already bound to Throttle; choose another"},
            {"Binding2/Key1", SDLK_F12, SDL_CONTROLLER_BUTTON_INVALID,
             "F12 is kept for screenshots; choose another key"},
            {"Binding2/Key2", SDLK_F11, SDL_CONTROLLER_BUTTON_INVALID,
             "F11 is kept for full screen; choose another key"},
            {"Binding5/Pad2", SDLK_UNKNOWN, SDL_CONTROLLER_BUTTON_Y,
             "Pad y is already bound to Restart; choose another"},
            {"Binding5/Pad1", SDLK_UNKNOWN, SDL_CONTROLLER_BUTTON_X,
             "Pad x is already bound to Nitro"},
        };
        for (const auto& r : refused) {
            SCOPED_TRACE(r.slot);
            game.Click(kControls + r.slot);
            if (r.key != SDLK_UNKNOWN)
                game.Tap(r.key);
            else
                game.PadButton(r.button);
            EXPECT_EQ(game.Text(kControls + "Message"), r.said);
            EXPECT_TRUE(game.Shown(kControls + "Binding1"));  // the screen stays open
        }
        // Row 2 was the target of three refused presses and still has both of its keys.
        EXPECT_EQ(game.Binding(1).keys, (std::vector<std::string>{"Down", "S"}));
        // F12 was pressed while a slot was waiting, so the refusal must also keep it from taking a
        // screenshot.
        EXPECT_FALSE(platform::FileExists(platform::PathJoin(folder.path(), "screenshots")));
        // Escape while waiting gives up, and the screen stays.
        game.Click(kControls + "Binding3/Key2");
        game.Tap(SDLK_ESCAPE);
        EXPECT_EQ(game.Text(kControls + "Message"), "Nothing changed");
        EXPECT_TRUE(game.Shown(kControls + "Binding3"));

        game.Click(kControls + "Binding5/Pad2");  // nitro's second pad button
        // Fills the second pad slot and leaves "x" in the first; the order in the list is the
        // order of the slots.
        game.PadButton(SDL_CONTROLLER_BUTTON_LEFTSTICK);
        EXPECT_EQ(game.Binding(4).buttons, (std::vector<std::string>{"x", "leftstick"}));

        game.Click("Canvas/Options/GeneralTab");
        game.Click(kGeneral + "VSync");
        game.Click(kGeneral + "Quality");  // medium to high, at once
        // Read inside the running game, so the new quality has to apply without a restart.
        EXPECT_EQ(platform::RenderSettings::quality().level, platform::Quality::High);
        game.Click(kGeneral + "Resolution");  // 1280 x 720 to the next size up
        int w = 0;
        int h = 0;
        // Asks SDL for the size, so the window itself must have changed and not just the stored
        // option.
        SDL_GetWindowSize(game.app->window(), &w, &h);
        EXPECT_EQ(w, 1366);
        EXPECT_EQ(h, 768);
        // Further frames after the resize, before Click takes the slider's rectangle from the
        // view.
        game.Frames(5);
        // Click aims at the centre of the widget, which on a slider picks the middle of its range,
        // here 75. The two bytes after the number are the degree sign in UTF-8.
        game.Click(kGeneral + "FieldOfView");  // the slider's middle
        EXPECT_EQ(game.Text(kGeneral + "FieldOfViewValue"), "75\xc2\xb0");
        game.Click(kGeneral + "FieldOfViewMore");  // the keyboard's way: a step of 5 degrees
        EXPECT_EQ(game.Text(kGeneral + "FieldOfViewValue"), "80\xc2\xb0");
        game.Tap(SDLK_ESCAPE);
        EXPECT_FALSE(game.Shown("Canvas/Options"));
    }
    auto file = platform::ParseJson(
        *platform::ReadFile(platform::PathJoin(folder.path(), "controls.json")));
    ASSERT_TRUE(file);
    // Only the second slot was changed, so "Up" stays first and "I" follows it.
    EXPECT_EQ((*file)["keyboard"]["throttle"], platform::Json::parse(R"(["Up", "I"])"));

    MenuWindow again(folder.path());
    ASSERT_TRUE(again.opened);
    EXPECT_EQ(again.Binding(0).keys, (std::vector<std::string>{"Up", "I"}));
    EXPECT_EQ(again.Binding(4).buttons, (std::vector<std::string>{"x", "leftstick"}));
    const game::OptionsRecord& kept = PlayerOptions::Current().record();
    EXPECT_FALSE(kept.vsync);
    // The record keeps quality as a number, and 2 goes with the High level checked below.
    EXPECT_EQ(kept.quality, 2);
    EXPECT_EQ(kept.fieldOfView, 80);
    EXPECT_EQ(kept.width, 1366);
    EXPECT_EQ(platform::RenderSettings::quality().level, platform::Quality::High);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(again.app->window(), &w, &h);
    EXPECT_EQ(w, 1366);
    EXPECT_EQ(again.scene().CountLogPrefix(platform::LogLevel::Warning, ""), 0);
    // The new key drives: I holds the throttle's game key.
    SDL_Event e{};
    // Only the key-down is sent, so the key is still held when GetKey is asked after one frame;
    // Tap would have let it go again.
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_i;
    again.Push(e);
    again.Frames(1);
    EXPECT_TRUE(platform::Input::GetKey(platform::KeyCode::UpArrow));
}

// The defaults button puts every binding back and writes them.
TEST(OptionsWindow, DefaultsRestoreEveryBinding) {
    if (!window_test::HaveDisplay())
        GTEST_SKIP() << window_test::kNoDisplay;
    testing_support::DataFolder folder;
    MenuWindow game(folder.path());
    ASSERT_TRUE(game.opened);
    game.Click("Canvas/OptionsButton");
    game.Click("Canvas/Options/ControlsTab");
    // By default this action has one key, "C", so the press adds a second entry and the reset has
    // to shorten the list again, not just replace a name.
    game.Click(kControls + "Binding11/Key2");  // camera's second key
    game.Tap(SDLK_v);
    // Fatal, because without the change the checks after the reset would prove nothing.
    ASSERT_EQ(game.Binding(10).keys, (std::vector<std::string>{"C", "V"}));
    game.Click(kControls + "Defaults");
    EXPECT_EQ(game.Binding(10).keys, (std::vector<std::string>{"C"}));
    EXPECT_EQ(game.Text(kControls + "Message"), "Default controls restored");
    // Compares the whole file as text, so one leftover binding anywhere in it fails the test.
    EXPECT_EQ(*platform::ReadFile(platform::PathJoin(folder.path(), "controls.json")),
              desktop::ControlsConfig::Defaults().ToJson());
}

}  // namespace
