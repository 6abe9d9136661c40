#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "content/editor_scene.h"
#include "content/game_scenes.h"
#include "editor/editor_session.h"
#include "open_window.h"
#include "platform/core/scene_manager.h"
#include "support/test_scene.h"
#include "window/desktop_app.h"
#include "window/editor_gizmo.h"
#include "window/editor_lens.h"

namespace {

using game::EditorSession;
using platform::Json;
using testing_support::TestScene;

// The editor in a real window on a new level, its camera where a test puts it first.
class EditorWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!window_test::HaveDisplay())
            GTEST_SKIP() << window_test::kNoDisplay;
        game::RegisterGameScenes(scene.engine().scenes());
        session().Edit(game::LevelDocument::New(20));
        session().message.clear();
    }
    static EditorSession& session() { return EditorSession::Instance(); }
    game::LevelEditor& editor() { return *session().editor(); }

    void Open() {
        platform::SceneManager::LoadScene(game::kEditorScene);
        std::string error;
        app = window_test::OpenWindow(scene, &error);
        ASSERT_TRUE(app) << error;
        Frames(3);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(app->Frame(1.0f / 60.0f));
    }
    // One mouse event at a window point (a motion `by` so much), then a frame for it to be seen.
    void Mouse(Uint32 type, glm::vec2 at, Uint8 button = SDL_BUTTON_LEFT, glm::vec2 by = {}) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(app->window());
            e.motion.x = static_cast<int>(at.x);
            e.motion.y = static_cast<int>(at.y);
            e.motion.xrel = static_cast<int>(by.x);
            e.motion.yrel = static_cast<int>(by.y);
        } else {
            e.button.type = type;
            e.button.button = button;
            e.button.windowID = SDL_GetWindowID(app->window());
            e.button.x = static_cast<int>(at.x);
            e.button.y = static_cast<int>(at.y);
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        Frames(1);
    }
    // The pointer goes to `at`, presses and lets go, as a hand would.
    void Click(glm::vec2 at) {
        Mouse(SDL_MOUSEMOTION, at);
        Mouse(SDL_MOUSEBUTTONDOWN, at);
        Mouse(SDL_MOUSEBUTTONUP, at);
    }
    // Presses at `from`, moves to `to` in a few steps, one frame each, and lets go there.
    void Drag(glm::vec2 from, glm::vec2 to) {
        Mouse(SDL_MOUSEMOTION, from);
        Mouse(SDL_MOUSEBUTTONDOWN, from);
        for (int i = 1; i <= 6; ++i)
            Mouse(SDL_MOUSEMOTION, from + (to - from) * (static_cast<float>(i) / 6.0f));
        Mouse(SDL_MOUSEBUTTONUP, to);
    }
    desktop::EditorLens Lens() const {
        return desktop::EditorLens(app->view().camera, {1280, 720});
    }
    glm::ivec3 ColourAt(glm::vec2 at) {
        int w = 0, h = 0;
        std::vector<unsigned char> p = app->ReadPixels(&w, &h);
        const std::size_t i = (static_cast<std::size_t>(at.y) * static_cast<std::size_t>(w) +
                               static_cast<std::size_t>(at.x)) *
                              4;
        return glm::ivec3(p[i], p[i + 1], p[i + 2]);
    }
    void Keep(const char* name) {
        if (const char* keep = std::getenv("STUNTYARD_KEEP_SCREENSHOTS"))
            app->SaveScreenshot(std::string(keep) + "/" + name + ".png");
    }

    TestScene scene;
    std::unique_ptr<desktop::DesktopApp> app;
};

// A click with a kind chosen in the palette places that kind on the surface under the pointer,
// and the piece shows where the click was.
TEST_F(EditorWindow, AClickPlacesTheChosenPieceWhereThePointerIs) {
    // Straight down on the floor, so the pointer's point on the window is easy to tell.
    session().cameraPosition = {0.0f, 30.0f, 40.0f};
    session().cameraPitch = 89.0f;
    Open();
    // Right of the floor (12 m wide, 30 m below): sky before the click.
    const glm::vec2 at(1000.0f, 360.0f);
    const glm::ivec3 before = ColourAt(at);
    session().placing = "box";
    Mouse(SDL_MOUSEBUTTONDOWN, at);
    Mouse(SDL_MOUSEBUTTONUP, at);
    Frames(3);
    const glm::ivec3 after = ColourAt(at);
    Keep("editor_placed");

    ASSERT_EQ(editor().document().root()["pieces"].size(), 2u) << session().message;
    EXPECT_EQ(editor().selection(), "/pieces/1");
    EXPECT_GT(glm::length(glm::vec3(after - before)), 60.0f)
        << before.x << "," << before.y << "," << before.z << " -> " << after.x << "," << after.y
        << "," << after.z;
    session().placing.clear();
}

// The selection's x arrow, dragged with the mouse, moves the piece along x alone; the drag is
// one step that the panel's Undo takes back.
TEST_F(EditorWindow, DraggingTheXArrowMovesThePieceAlongXAndUndoPutsItBack) {
    std::string error;
    ASSERT_TRUE(editor().Place("box", {0.0f, 0.5f, 20.0f}, &error)) << error;
    session().cameraPosition = {0.0f, 14.0f, 5.0f};
    session().cameraYaw = 0.0f;
    session().cameraPitch = 35.0f;
    Open();
    const glm::vec3 at(0.0f, 0.5f, 20.0f);
    const desktop::EditorLens lens = Lens();
    const float arrow = desktop::EditorGizmo::kArrowPixels * lens.MetresPerPixel(at);
    const std::optional<glm::vec2> grip = lens.Project(at + glm::vec3(0.6f * arrow, 0.0f, 0.0f));
    ASSERT_TRUE(grip);
    const glm::ivec3 red = ColourAt(*grip);
    EXPECT_TRUE(red.r > 170 && red.g < 130 && red.b < 130)
        << "no x arrow drawn at the grip: " << red.r << "," << red.g << "," << red.b;
    Keep("editor_handles");
    const std::size_t steps = editor().undoCount();

    Drag(*grip, *grip + glm::vec2(150.0f, 0.0f));
    Keep("editor_dragged");
    const std::optional<glm::vec3> moved = editor().SelectedPosition();
    ASSERT_TRUE(moved);
    EXPECT_GT(moved->x, 2.0f) << session().message;
    EXPECT_EQ(moved->y, 0.5f);
    EXPECT_EQ(moved->z, 20.0f);
    EXPECT_EQ(editor().undoCount(), steps + 1);

    Click({88.0f, 156.0f});  // the panel's "Undo (Ctrl+Z)"
    EXPECT_EQ(editor().SelectedPosition(), at);
}

// The ring about the selection turns it about the vertical in steps of 15 degrees (no angle
// snap is set): a quarter of the ring dragged from its +x side to its +z side is -90 degrees.
TEST_F(EditorWindow, DraggingTheRingTurnsThePieceInSnappedSteps) {
    std::string error;
    ASSERT_TRUE(editor().Place("box", {0.0f, 0.5f, 20.0f}, &error)) << error;
    session().cameraPosition = {0.0f, 16.0f, 6.0f};
    session().cameraYaw = 0.0f;
    session().cameraPitch = 45.0f;
    Open();
    const glm::vec3 at(0.0f, 0.5f, 20.0f);
    const desktop::EditorLens lens = Lens();
    const float radius = desktop::EditorGizmo::kRingPixels * lens.MetresPerPixel(at);
    std::vector<glm::vec2> path;
    for (int i = 0; i <= 6; ++i) {
        const float a = glm::radians(90.0f - 15.0f * static_cast<float>(i));
        const std::optional<glm::vec2> p =
            lens.Project(at + radius * glm::vec3(std::sin(a), 0.0f, std::cos(a)));
        ASSERT_TRUE(p);
        path.push_back(*p);
    }
    Mouse(SDL_MOUSEMOTION, path.front());
    Mouse(SDL_MOUSEBUTTONDOWN, path.front());
    for (const glm::vec2& p : path)
        Mouse(SDL_MOUSEMOTION, p);
    Mouse(SDL_MOUSEBUTTONUP, path.back());
    Keep("editor_turned");
    EXPECT_EQ(editor().document().root()["pieces"][1]["rotation"], Json::array({0, 270, 0}))
        << session().message;
    EXPECT_EQ(editor().SelectedPosition(), at);
}

// A road's control point, dragged by its dot, moves over the ground (its height kept); the
// point is then the selection, with its own fields, and the drag is one undo step.
TEST_F(EditorWindow, DraggingARoadsControlPointMovesItOverTheGround) {
    std::string error;
    ASSERT_TRUE(editor().Place("road", {-10.0f, 0.2f, 30.0f}, &error)) << error;
    ASSERT_EQ(editor().selection(), "/pieces/1");
    session().cameraPosition = {0.0f, 14.0f, 5.0f};
    session().cameraYaw = 0.0f;
    session().cameraPitch = 30.0f;
    Open();
    const std::optional<glm::vec2> dot = Lens().Project({-10.0f, 0.2f, 70.0f});
    ASSERT_TRUE(dot);
    const std::size_t steps = editor().undoCount();

    Drag(*dot, *dot + glm::vec2(90.0f, 0.0f));
    Keep("editor_road_point");
    EXPECT_EQ(editor().selection(), "/pieces/1/points/1");
    const Json point = editor().document().root()["pieces"][1]["points"][1]["position"];
    EXPECT_GT(point[0].get<float>(), -8.0f) << session().message;
    EXPECT_EQ(point[1].get<float>(), 0.2f);
    EXPECT_EQ(editor().document().root()["pieces"][1]["points"][0]["position"],
              Json::array({-10.0f, 0.2f, 30.0f}));
    EXPECT_EQ(editor().undoCount(), steps + 1);
}

// A drag with the middle button orbits the camera about the selection: it keeps its distance
// and ends looking at the piece from another side.
TEST_F(EditorWindow, AMiddleDragOrbitsTheCameraAboutTheSelection) {
    std::string error;
    const glm::vec3 at(0.0f, 0.5f, 20.0f);
    ASSERT_TRUE(editor().Place("box", at, &error)) << error;
    session().cameraPosition = {0.0f, 10.0f, 0.0f};
    Open();
    const float distance = glm::length(session().cameraPosition - at);
    const glm::vec2 from(900.0f, 400.0f);
    Mouse(SDL_MOUSEMOTION, from);
    Mouse(SDL_MOUSEBUTTONDOWN, from, SDL_BUTTON_MIDDLE);
    for (int i = 1; i <= 6; ++i)  // 360 pixels at a quarter degree each: a quarter turn
        Mouse(SDL_MOUSEMOTION, from + glm::vec2(60.0f * static_cast<float>(i), 0.0f),
              SDL_BUTTON_LEFT, {60.0f, 0.0f});
    Mouse(SDL_MOUSEBUTTONUP, from + glm::vec2(360.0f, 0.0f), SDL_BUTTON_MIDDLE);
    Keep("editor_orbited");
    EXPECT_NEAR(glm::length(session().cameraPosition - at), distance, 0.01f);
    EXPECT_NEAR(session().cameraPosition.x,
                at.x - distance * std::cos(glm::radians(session().cameraPitch)),
                0.05f);  // beside the piece, on its -x side, looking along +x
    EXPECT_NEAR(session().cameraYaw, 90.0f, 0.01f);
    EXPECT_EQ(editor().SelectedPosition(), at);  // orbiting moves nothing of the level
}

// "Check" runs the autopilot on the edited level in a process of its own while the window goes
// on drawing, and the panel then says the autopilot won and what the run's clock showed.
TEST_F(EditorWindow, CheckRunsTheAutopilotBesideTheWindowAndSaysHowItWent) {
    session().checkProgram = STUNTYARD_BINARY;
    Open();
    Click({271.0f, 124.0f});  // the "Check" button of the panel's top rows
    EXPECT_NE(session().message.find("Checking"), std::string::npos) << session().message;
    // A bound for a slow machine, not a measure: the run itself takes a few seconds.
    for (int i = 0;
         i < 20000 && session().message.find("Check") != session().message.find("Check:"); ++i) {
        ASSERT_TRUE(app->Frame(1.0f / 60.0f));
        SDL_Delay(5);
    }
    EXPECT_NE(session().message.find("the autopilot wins"), std::string::npos) << session().message;
    // The run's own line follows: the level, how it ended, and the clock (none on this track).
    EXPECT_NE(session().message.find("Level 20: won, no clock"), std::string::npos)
        << session().message;
    session().checkProgram = "/proc/self/exe";
}

}  // namespace
