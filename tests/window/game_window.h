#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <SDL2/SDL.h>

#include "content/game_scenes.h"
#include "open_window.h"
#include "platform/core/scene_manager.h"
#include "platform/engine/engine.h"
#include "platform/render/frame_view.h"
#include "platform/storage/storage.h"
#include "support/test_scene.h"
#include "window/desktop_app.h"

namespace window_test {

// The shipped game in a window on a fresh data folder, started at the consent screen and run
// at a fixed 1/60 s a frame. Skips without a display (scripts/test.sh runs it under xvfb-run).
class GameWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!HaveDisplay())
            GTEST_SKIP() << kNoDisplay;
        game::RegisterGameScenes(scene.engine().scenes());
        platform::SceneManager::LoadScene(game::kConsentScene);
        std::string error;
        app = OpenWindow(scene, &error);
        ASSERT_TRUE(app) << error;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(app->Frame(1.0f / 60.0f));
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f)); }
    void Push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // Clicks the middle of the widget at `path`, as a player would.
    void Click(const std::string& path) {
        const platform::WidgetView* w = platform::FindWidget(app->view(), path);
        ASSERT_NE(w, nullptr) << path << " is not on the screen";
        glm::vec2 at = w->rect.center() * app->canvasScale();
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(at.x);
            e.button.y = static_cast<int>(at.y);
            Push(e);
        }
        Seconds(0.1f);
    }
    void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        Push(e);
    }
    // A key pressed and let go within one frame, then a few frames for the screen to answer.
    void Tap(SDL_Keycode key) {
        Key(key, true);
        Key(key, false);
        Frames(3);
    }
    // Writes what the window shows to $STUNTYARD_KEEP_SCREENSHOTS/<name>.png when that is set.
    void Keep(const char* name) {
        if (const char* keep = std::getenv("STUNTYARD_KEEP_SCREENSHOTS"))
            app->SaveScreenshot(std::string(keep) + "/" + name + ".png");
    }
    bool Shown(const std::string& path) {
        return platform::FindWidget(app->view(), path) != nullptr;
    }
    const std::string& SceneName() { return scene.engine().activeScene().name(); }
    // Frames until the active scene is `name`, at most `limit` seconds.
    bool WaitForScene(const std::string& name, float limit) {
        for (int i = 0; i < static_cast<int>(limit * 60.0f) && SceneName() != name; ++i) {
            if (!app->Frame(1.0f / 60.0f))
                return false;
        }
        return SceneName() == name;
    }
    // Frames until the widget at `path` is on the screen, at most `limit` seconds.
    bool WaitForWidget(const std::string& path, float limit) {
        for (int i = 0; i < static_cast<int>(limit * 60.0f) && !Shown(path); ++i) {
            if (!app->Frame(1.0f / 60.0f))
                return false;
        }
        return Shown(path);
    }

    testing_support::TestScene scene;
    std::unique_ptr<desktop::DesktopApp> app;
};

}  // namespace window_test
