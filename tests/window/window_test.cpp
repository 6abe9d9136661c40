#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <SDL2/SDL.h>

#include "open_window.h"
#include "platform/core/time.h"
#include "platform/engine/engine.h"
#include "platform/input/mobile_controls.h"
#include "platform/render/frame_view.h"
#include "platform/storage/storage.h"
#include "support/test_scene.h"
#include "window/desktop_app.h"
#include "window_test_track.h"

namespace {

using desktop::DesktopApp;
using testing_support::TestScene;
using window_test::TestTrack;

using window_test::HaveDisplay;

#define REQUIRE_DISPLAY() \
    if (!HaveDisplay())   \
    GTEST_SKIP() << window_test::kNoDisplay

struct Picture {
    std::vector<unsigned char> rgba;
    int width = 0;
    int height = 0;
    glm::vec3 At(int x, int y) const {
        std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return glm::vec3(rgba[i], rgba[i + 1], rgba[i + 2]) / 255.0f;
    }
};

bool Close(glm::vec3 a, glm::vec3 b, float tolerance = 0.04f) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(tolerance)));
}

// A window on the test track, run at a fixed 1/60 s a frame.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!HaveDisplay())
            return;
        window_test::BuildTestTrack(track);
        std::string error;
        app = window_test::OpenWindow(scene, &error);
        ASSERT_TRUE(app) << error;
        Frames(3);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(app->Frame(1.0f / 60.0f));
    }
    Picture Snap() {
        Picture p;
        p.rgba = app->ReadPixels(&p.width, &p.height);
        return p;
    }
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.windowID = SDL_GetWindowID(app->window());
        Push(e);
    }
    void Focus(bool gained) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        e.window.windowID = SDL_GetWindowID(app->window());
        Push(e);
    }
    void Click(glm::vec2 canvas, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.windowID = SDL_GetWindowID(app->window());
        e.button.x = static_cast<int>(canvas.x * app->canvasScale());
        e.button.y = static_cast<int>(canvas.y * app->canvasScale());
        Push(e);
    }
    float CarZ() const { return track.car->transform().position().z; }

    TestScene scene;
    TestTrack track;
    std::unique_ptr<DesktopApp> app;
};

TEST_F(WindowTest, TheFrameShowsTheSkyTheCarAndTheWidgetsWhereTheyStand) {
    REQUIRE_DISPLAY();
    Picture p = Snap();
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);
    std::string shot = platform::PathJoin(scene.dataPath(), "track.png");
    ASSERT_TRUE(app->SaveScreenshot(shot));
    if (const char* keep = std::getenv("STUNTYARD_KEEP_SCREENSHOTS"))
        std::filesystem::copy_file(shot, std::string(keep) + "/window_track.png",
                                   std::filesystem::copy_options::overwrite_existing);

    // The sky's own colour across the top rows.
    for (int x : {10, 640, 1000})
        EXPECT_TRUE(Close(p.At(x, 4), glm::vec3(window_test::kSky))) << x;

    // The car: red in the middle of the picture.
    int red = 0;
    for (int y = 300; y < 520; ++y) {
        for (int x = 500; x < 780; ++x) {
            glm::vec3 c = p.At(x, y);
            red += c.r > 0.35f && c.g < 0.15f && c.b < 0.15f;
        }
    }
    EXPECT_GT(red, 2000);

    // The green button at the top right, and the bar filled yellow on its left half only.
    const platform::FrameView& v = app->view();
    const platform::WidgetView* pause = platform::FindWidget(v, "Canvas/Pause");
    ASSERT_NE(pause, nullptr);
    glm::vec2 inButton = (pause->rect.min + glm::vec2(12, 8)) * app->canvasScale();
    EXPECT_TRUE(
        Close(p.At(int(inButton.x), int(inButton.y)), glm::vec3(window_test::kButtonGreen)));
    const platform::WidgetView* bar = platform::FindWidget(v, "Canvas/Fuel");
    ASSERT_NE(bar, nullptr);
    glm::vec2 mid = bar->rect.center();
    EXPECT_TRUE(Close(p.At(int(mid.x - 60), int(mid.y)), glm::vec3(window_test::kBarYellow)));
    EXPECT_FALSE(
        Close(p.At(int(mid.x + 60), int(mid.y)), glm::vec3(window_test::kBarYellow), 0.2f));

    // Not a blank frame: ground, ramps, pillars and text make many colours.
    std::set<unsigned> colours;
    for (std::size_t i = 0; i < p.rgba.size(); i += 4 * 97)
        colours.insert(p.rgba[i] << 16 | p.rgba[i + 1] << 8 | p.rgba[i + 2]);
    EXPECT_GT(colours.size(), 50u);
    EXPECT_LE(app->lastCost().drawCalls, 50);
}

TEST_F(WindowTest, AKeyOrTheOnScreenPedalDrivesTheCarAndAClickTapsTheButton) {
    REQUIRE_DISPLAY();
    float start = CarZ();
    Frames(10);
    EXPECT_FLOAT_EQ(CarZ(), start);
    // The desktop starts without the on-screen pedals; the keyboard keeps them away.
    EXPECT_FALSE(platform::MobileControls::onScreenInUse());
    Key(SDLK_UP, true);
    Frames(30);
    float driven = CarZ();
    EXPECT_GT(driven - start, 4.0f);  // half a second at 12 m/s
    EXPECT_FALSE(platform::MobileControls::onScreenInUse());
    Key(SDLK_UP, false);
    Frames(10);
    EXPECT_FLOAT_EQ(CarZ(), driven);
    // A key pressed and let go before the game's next frame still reaches it once.
    Key(SDLK_w, true);
    Key(SDLK_w, false);
    Frames(5);
    EXPECT_GT(CarZ(), driven);

    // The on-screen gas pedal drives while the mouse button is held on it, and only then.
    const platform::WidgetView* gas = platform::FindWidget(app->view(), "Canvas/Gas");
    ASSERT_NE(gas, nullptr);
    glm::vec2 pedal = gas->rect.center();
    float before = CarZ();
    Click(pedal, true);
    Frames(30);
    EXPECT_GT(CarZ() - before, 4.0f);
    EXPECT_TRUE(platform::MobileControls::onScreenInUse());  // the mouse brings them
    Click(pedal, false);
    Frames(2);
    before = CarZ();
    Frames(10);
    EXPECT_FLOAT_EQ(CarZ(), before);

    const platform::WidgetView* pause = platform::FindWidget(app->view(), "Canvas/Pause");
    ASSERT_NE(pause, nullptr);
    glm::vec2 at = pause->rect.center();
    Click(at, true);
    Click(at, false);
    Frames(1);
    EXPECT_EQ(track.pauseTaps, 1);
    // Pressed on the button, let go elsewhere: no tap.
    Click(at, true);
    Click({100, 360}, false);
    Frames(1);
    EXPECT_EQ(track.pauseTaps, 1);
    // Back on the keys, the pedals go again.
    Key(SDLK_LEFT, true);
    Key(SDLK_LEFT, false);
    Frames(1);
    EXPECT_FALSE(platform::MobileControls::onScreenInUse());
}

TEST_F(WindowTest, FocusLossStopsGameTimeUntilTheWindowComesBack) {
    REQUIRE_DISPLAY();
    Key(SDLK_UP, true);
    Frames(5);
    Focus(false);
    Frames(1);
    double stopped = scene.engine().time().time;
    float z = CarZ();
    Frames(20);
    EXPECT_EQ(scene.engine().time().time, stopped);
    EXPECT_EQ(CarZ(), z);
    EXPECT_FALSE(app->focused());
    Focus(true);
    Frames(10);
    EXPECT_GT(scene.engine().time().time, stopped);
    // Keys held when focus went are let go: the car does not drive off on its own.
    EXPECT_EQ(CarZ(), z);
}

// A script's clock is its frames: a frame that meets a lost focus waits for it to come back and
// then runs, so the game does not fall a frame behind the script.
TEST_F(WindowTest, AScriptedRunWaitsOutALostFocusWithoutLosingItsFrame) {
    REQUIRE_DISPLAY();
    app->scriptOwnsInput = true;
    Focus(false);
    const Uint32 window = SDL_GetWindowID(app->window());
    std::thread back([window] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        e.window.windowID = window;
        SDL_PushEvent(&e);
    });
    const double before = scene.engine().time().time;
    const bool running = app->Frame(1.0f / 60.0f);
    back.join();
    EXPECT_TRUE(running);
    EXPECT_TRUE(app->focused());
    EXPECT_GT(scene.engine().time().time, before);
}

// A dialog takes the keys and the pointer: Tab walks only its buttons, Enter taps its button,
// a click on a button behind it does nothing; closed, the screen behind answers again.
TEST_F(WindowTest, ADialogTakesTheKeysAndThePointerUntilItCloses) {
    REQUIRE_DISPLAY();
    platform::GameObject* canvas = platform::GameObject::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    platform::GameObject* dialog =
        window_test::Widget("Dialog", canvas, {0.5f, 0.5f}, {0, 0}, {600, 300});
    dialog->GetComponent<platform::RectTransform>()->modal = true;
    dialog->AddComponent<platform::Image>()->color = {0, 0, 0, 0.9f};
    int closes = 0;
    window_test::Widget("Close", dialog, {0.5f, 0.5f}, {0, -80}, {160, 60})
        ->AddComponent<platform::Button>()
        ->AddListener([&] { ++closes; });
    Frames(1);
    for (int i = 0; i < 3; ++i) {
        Key(SDLK_TAB, true);
        Key(SDLK_TAB, false);
        Frames(1);
        EXPECT_EQ(app->focusPath(), "Canvas/Dialog/Close");
    }
    Key(SDLK_RETURN, true);
    Key(SDLK_RETURN, false);
    Frames(1);
    EXPECT_EQ(closes, 1);
    const glm::vec2 pause = platform::FindWidget(app->view(), "Canvas/Pause")->rect.center();
    Click(pause, true);
    Click(pause, false);
    Frames(1);
    EXPECT_EQ(track.pauseTaps, 0);

    dialog->SetActive(false);
    Frames(1);
    EXPECT_TRUE(app->focusPath().empty());  // the focus went with the dialog
    Click(pause, true);
    Click(pause, false);
    Frames(1);
    EXPECT_EQ(track.pauseTaps, 1);
}

TEST_F(WindowTest, AGamepadPluggedInMidRunWalksTheButtonsDrivesAndUnpluggingItLetsGo) {
    REQUIRE_DISPLAY();
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    Frames(2);
    EXPECT_EQ(app->gamepadCount(), 1);
    EXPECT_TRUE(scene.HasLog(platform::LogLevel::Info, "Gamepad connected: Virtual Joystick") ||
                scene.CountLogPrefix(platform::LogLevel::Info, "Gamepad connected: ") == 1);

    // Off the road (no driven car here) the left stick walks the buttons, one per push.
    const platform::WidgetView* pause = platform::FindWidget(app->view(), "Canvas/Pause");
    const platform::WidgetView* gas = platform::FindWidget(app->view(), "Canvas/Gas");
    ASSERT_TRUE(pause && gas);
    Sint16 towardGas = gas->rect.center().y > pause->rect.center().y ? 32767 : -32767;
    auto push = [&](Sint16 y, int frames) {
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, y);
        Frames(frames);
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 0);
        Frames(2);
    };
    push(towardGas, 2);
    ASSERT_FALSE(app->focusPath().empty());
    if (app->focusPath() != "Canvas/Pause")
        push(static_cast<Sint16>(-towardGas), 2);
    EXPECT_EQ(app->focusPath(), "Canvas/Pause");
    push(towardGas, 20);  // held: still one step
    EXPECT_EQ(app->focusPath(), "Canvas/Gas");
    push(static_cast<Sint16>(-towardGas), 2);
    EXPECT_EQ(app->focusPath(), "Canvas/Pause");

    float start = CarZ();
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    Frames(30);
    EXPECT_GT(CarZ() - start, 4.0f);

    SDL_JoystickClose(stick);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    Frames(2);
    EXPECT_EQ(app->gamepadCount(), 0);
    EXPECT_EQ(scene.CountLogPrefix(platform::LogLevel::Info, "Gamepad disconnected: "), 1);
    float z = CarZ();
    Frames(10);
    EXPECT_EQ(CarZ(), z);
}

TEST_F(WindowTest, F12SavesAScreenshotIntoTheDataFolder) {
    REQUIRE_DISPLAY();
    Key(SDLK_F12, true);
    Key(SDLK_F12, false);
    Frames(1);
    std::string folder = platform::PathJoin(scene.dataPath(), "screenshots");
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    auto first = std::filesystem::directory_iterator(folder);
    ASSERT_NE(first, std::filesystem::directory_iterator());
    std::string path = first->path().string();
    EXPECT_EQ(first->path().extension(), ".png");
    EXPECT_GT(std::filesystem::file_size(path), 10000u);
    EXPECT_TRUE(scene.HasLog(platform::LogLevel::Info, "Screenshot saved to " + path));
}

// Full screen fills the whole desktop, also on an X server with no window manager to make
// the window that big (as under xvfb-run): no corner of a larger frame, no blank rest.
TEST(FullScreen, TheFrameCoversTheWholeDesktop) {
    REQUIRE_DISPLAY();
    TestScene scene;
    TestTrack track;
    window_test::BuildTestTrack(track);
    desktop::DesktopOptions options;
    options.controlsPath = platform::PathJoin(scene.dataPath(), "controls.json");
    DesktopApp app(scene.engine(), options);
    std::string error;
    ASSERT_TRUE(app.Open(&error)) << error;
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0) << SDL_GetError();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(app.Frame(1.0f / 60.0f));
    Picture p;
    p.rgba = app.ReadPixels(&p.width, &p.height);
    EXPECT_EQ(p.width, desktop.w);
    EXPECT_EQ(p.height, desktop.h);
    // The sky across the top row, right to the far corner, and the green pause button in the
    // top right corner of the desktop.
    for (int x : {4, p.width / 2, p.width - 200})
        EXPECT_TRUE(Close(p.At(x, 4), glm::vec3(window_test::kSky))) << x;
    const platform::WidgetView* pause = platform::FindWidget(app.view(), "Canvas/Pause");
    ASSERT_NE(pause, nullptr);
    glm::vec2 inButton = (pause->rect.min + glm::vec2(12, 8)) * app.canvasScale();
    EXPECT_GT(inButton.x, p.width * 0.8f);
    EXPECT_TRUE(
        Close(p.At(int(inButton.x), int(inButton.y)), glm::vec3(window_test::kButtonGreen)));
}

// The game itself, started where no window can open.
TEST(DesktopStart, NoWindowExitsNonZeroWithOneLineThatPointsToHeadless) {
    const char* binary = STUNTYARD_BINARY;
    TestScene scene;
    std::string err = platform::PathJoin(scene.dataPath(), "stderr.txt");
    std::string command =
        "env DISPLAY=:917 WAYLAND_DISPLAY= SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '" +
        std::string(binary) + "' --windowed --data-dir '" + scene.dataPath() + "' >/dev/null 2>'" +
        err + "'";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    std::string text = platform::ReadFile(err).value_or("");
    EXPECT_NE(text.find("--headless"), std::string::npos) << text;
    EXPECT_NE(text.find("window"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

// In a window, a script alone owns the game's input: its keys drive the car (the real keyboard
// does not overwrite them every frame), and a replay of the run ends where the run ended.
TEST(DesktopStart, AScriptAndItsReplayDriveTheCarInAWindow) {
    const char* binary = STUNTYARD_BINARY;
    TestScene scene;
    const std::string dir = scene.dataPath();
    const std::string script = platform::PathJoin(dir, "drive.txt");
    // The key as controls.json names it.
    ASSERT_TRUE(platform::WriteFileAtomic(script, "wait 7\nkey Up down\nwait 3\nquit\n"));
    auto run = [&](const std::string& options, const std::string& name) {
        const std::string out = platform::PathJoin(dir, name);
        // With the leak check on in the sanitizer build: a window run leaves nothing behind but
        // what tests/lsan.supp names.
        const std::string command = "env SDL_AUDIODRIVER=dummy '" + std::string(binary) +
                                    "' --windowed --data-dir '" + dir + "/" + name + ".data' " +
                                    options + " >'" + out + "' 2>/dev/null";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        // "Car pose X Y Z ..." in hexadecimal floats.
        const std::string text = platform::ReadFile(out).value_or("");
        const std::size_t at = text.find("Car pose ");
        EXPECT_NE(at, std::string::npos) << text;
        return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
    };
    const std::string replay = platform::PathJoin(dir, "drive.replay");
    const std::string driven = run(
        "--mode career --level 2 --script '" + script + "' --record '" + replay + "'", "script");
    std::istringstream pose(driven.substr(std::string("Car pose ").size()));
    std::string x, y, z;
    pose >> x >> y >> z;
    EXPECT_GT(std::strtod(z.c_str(), nullptr), 10.0) << driven;  // it drove off the line
    EXPECT_EQ(run("--replay '" + replay + "'", "replay"), driven);
}

}  // namespace
