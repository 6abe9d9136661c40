#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <SDL2/SDL.h>

#include "content/editor_scene.h"
#include "content/game_scenes.h"
#include "editor/editor_session.h"
#include "open_window.h"
#include "platform/core/scene_manager.h"
#include "support/test_scene.h"
#include "window/desktop_app.h"

namespace {

using game::EditorSession;
using testing_support::TestScene;

// The editor in a real window: a click with a kind chosen in the palette places that kind on
// the surface under the pointer, and the piece shows where the click was.
TEST(EditorWindow, AClickPlacesTheChosenPieceWhereThePointerIs) {
    if (!window_test::HaveDisplay())
        GTEST_SKIP() << window_test::kNoDisplay;
    TestScene scene;
    game::RegisterGameScenes(scene.engine().scenes());
    EditorSession& session = EditorSession::Instance();
    session.Edit(game::LevelDocument::New(20));
    // Straight down on the floor, so the pointer's point on the window is easy to tell.
    session.cameraPosition = {0.0f, 30.0f, 40.0f};
    session.cameraPitch = 89.0f;
    platform::SceneManager::LoadScene(game::kEditorScene);
    std::string error;
    std::unique_ptr<desktop::DesktopApp> app = window_test::OpenWindow(scene, &error);
    ASSERT_TRUE(app) << error;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(app->Frame(1.0f / 60.0f));

    int w = 0, h = 0;
    auto colourAt = [&](int x, int y) {
        std::vector<unsigned char> p = app->ReadPixels(&w, &h);
        const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
        return glm::ivec3(p[i], p[i + 1], p[i + 2]);
    };
    // Right of the floor (12 m wide, 30 m below): sky before the click.
    const int x = 1000, y = 360;
    const glm::ivec3 before = colourAt(x, y);
    session.placing = "box";
    for (bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.windowID = SDL_GetWindowID(app->window());
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        ASSERT_TRUE(app->Frame(1.0f / 60.0f));
    }
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(app->Frame(1.0f / 60.0f));
    const glm::ivec3 after = colourAt(x, y);
    if (const char* keep = std::getenv("STUNTYARD_KEEP_SCREENSHOTS"))
        app->SaveScreenshot(std::string(keep) + "/editor_placed.png");

    ASSERT_EQ(session.editor()->document().root()["pieces"].size(), 2u) << session.message;
    EXPECT_EQ(session.editor()->selection(), "/pieces/1");
    EXPECT_GT(glm::length(glm::vec3(after - before)), 60.0f)
        << before.x << "," << before.y << "," << before.z << " -> " << after.x << "," << after.y
        << "," << after.z;
}

// "Check" runs the autopilot on the edited level in a process of its own while the window goes
// on drawing, and the panel then says the autopilot won and what the run's clock showed.
TEST(EditorWindow, CheckRunsTheAutopilotBesideTheWindowAndSaysHowItWent) {
    if (!window_test::HaveDisplay())
        GTEST_SKIP() << window_test::kNoDisplay;
    TestScene scene;
    game::RegisterGameScenes(scene.engine().scenes());
    EditorSession& session = EditorSession::Instance();
    session.Edit(game::LevelDocument::New(20));
    session.checkProgram = STUNTYARD_BINARY;
    session.message.clear();
    platform::SceneManager::LoadScene(game::kEditorScene);
    std::string error;
    std::unique_ptr<desktop::DesktopApp> app = window_test::OpenWindow(scene, &error);
    ASSERT_TRUE(app) << error;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(app->Frame(1.0f / 60.0f));

    // The "Check" button of the panel's top rows.
    const int x = 271, y = 124;
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = SDL_GetWindowID(app->window());
    move.motion.x = x;
    move.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&move), 1);
    ASSERT_TRUE(app->Frame(1.0f / 60.0f));
    for (bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.windowID = SDL_GetWindowID(app->window());
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        ASSERT_TRUE(app->Frame(1.0f / 60.0f));
    }
    EXPECT_NE(session.message.find("Checking"), std::string::npos) << session.message;
    // A bound for a slow machine, not a measure: the run itself takes a few seconds.
    for (int i = 0; i < 20000 && session.message.find("Check") != session.message.find("Check:");
         ++i) {
        ASSERT_TRUE(app->Frame(1.0f / 60.0f));
        SDL_Delay(5);
    }
    EXPECT_NE(session.message.find("the autopilot wins"), std::string::npos) << session.message;
    // The run's own line follows: the level, how it ended, and the clock (none on this track).
    EXPECT_NE(session.message.find("Level 20: won, no clock"), std::string::npos)
        << session.message;
    session.checkProgram = "/proc/self/exe";
}

}  // namespace
