#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/render/frame_view.h"
#include "platform/render/render_quality.h"
#include "session/player_options.h"
#include "window/controls_config.h"

namespace platform {
class Engine;
}

namespace game {
class ReplayDesk;
}

namespace desktop {

class EditorPanel;
class SceneRenderer;
class SoundMixer;
class WidgetPainter;
class WidgetRenderer;

struct DesktopOptions {
    bool windowed = false;  // otherwise fullscreen on the desktop
    int width = 1280;       // the window's size when windowed
    int height = 720;
    // The size was asked for (on the command line): it wins over the one the options keep.
    bool sizeGiven = false;
    // Empty: ControlsConfig::DefaultPath().
    std::string controlsPath;
    // Frames to run at a fixed 1/60 s with timings printed, then quit; 0 plays normally.
    int benchFrames = 0;
    // Where the widgets' pictures are; empty: the content folder's resources/.
    std::string pictureFolder;
    // Where the world's textures are; empty: the content folder's textures/.
    std::string textureFolder;
    // The quality to draw at; unset: the one kept in the prefs (medium when none is).
    std::optional<platform::Quality> quality;
};

// What one drawn frame cost, for the overlay and the bench mode.
struct FrameCost {
    double engineMs = 0.0;    // the engine's frame and the frame view
    double drawMs = 0.0;      // 3D scene and widgets, until the GPU is done
    int drawCalls = 0;        // the 3D scene's and the widgets'
    long long triangles = 0;  // of the 3D scene, after culling
};

// The last frame drawn by the game and by the floor program (FloorRenderer), for the bench.
struct FloorComparison {
    double gameMs = 0.0;  // median of one draw until the GPU is done
    double floorMs = 0.0;
    double gameCpuMs = 0.0;  // the whole process's CPU time for one draw, rasteriser included
    double floorCpuMs = 0.0;
    long long triangles = 0;  // what both drew of the 3D scene
};

// The desktop window: SDL2 with an OpenGL 3.3 core context, the scene renderer, ImGui for the
// widgets, SDL audio, keyboard, mouse/touch and game controllers with hot-plug. It only reads
// the engine's frame view and sends input back.
class DesktopApp {
  public:
    DesktopApp(platform::Engine& engine, DesktopOptions options);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    // Opens the window, the GL context, ImGui, the sound device (when there is one) and reads
    // the controls file. False with a one-line reason when there is no window or no GL 3.3.
    bool Open(std::string* error);
    // A script or a replay drives the run: it alone sets the game's keys and driving input,
    // so the real keyboard and pads no longer overwrite them every frame, and a frame waits
    // while the window is out of focus (the run's clock is its frames).
    bool scriptOwnsInput = false;
    // One frame: handles the pending events, runs the engine for `realSeconds` (not while the
    // window is out of focus), draws and plays. False once the player closed the window or
    // the game asked to quit.
    bool Frame(float realSeconds);
    // Frames on the real clock until closed; returns the process exit code.
    int Run();
    // Runs the game's part of each frame in place of one engine frame (a front end that keeps
    // and plays replays steps the engine itself); empty: the engine's frame.
    void SetEngineStep(std::function<void(float realSeconds)> step) { step_ = std::move(step); }
    // Keeps the levels played and plays kept runs through `desk`, which then runs the game's
    // part of each frame; while a run plays, a drag over the view and the mouse wheel turn its
    // orbit camera and the on-screen driving buttons are not drawn.
    void UseReplayDesk(game::ReplayDesk& desk);

    // Writes what the last frame drew as a PNG.
    bool SaveScreenshot(const std::string& path);
    // The RGBA pixels of the last frame, top row first.
    std::vector<unsigned char> ReadPixels(int* width, int* height);
    // Draws the last frame `times` times with the game's renderer and widgets and as often
    // with the floor program, in turns, so that both meet the same load on the machine.
    FloorComparison CompareWithFloor(int times);

    const platform::FrameView& view() const { return *view_; }
    bool focused() const { return focused_; }
    const FrameCost& lastCost() const { return cost_; }
    int gamepadCount() const { return static_cast<int>(pads_.size()); }
    const std::string& focusPath() const { return focusPath_; }
    SDL_Window* window() const { return window_; }
    float canvasScale() const { return scale_; }

  private:
    // SDL on a desktop session's display, the window and its GL 3.3 context; false with why not.
    // Sets the quality the world is drawn at, before the window asks for its multisampling.
    void UseQuality();
    bool OpenWindow(std::string& why);
    // Full screen on the desktop's size or windowed at the size asked for.
    bool MakeWindow();
    // ImGui, the widget painter with its pictures and font.
    void OpenWidgets();
    void HandleEvent(const SDL_Event& event);
    void OnKey(SDL_Keycode key, bool down, bool repeat);
    void OnAction(Action action, bool down);
    void OnPointer(glm::vec2 windowPoint, bool down, bool up);
    void MoveFocus(int dx, int dy);
    // The arrows, the stick and the d-pad move the focus (not the car): on a menu, or in a
    // level while a dialog is up.
    bool WalksFocus() const;
    void DropHiddenFocus();
    void ReleaseDrivingButton();
    void HideDrivingControlsInPlayback();
    void AddGamepad(int deviceIndex);
    void RemoveGamepad(SDL_JoystickID id);
    void ApplyInput();
    void WriteActionKeys();
    void ReleaseTapped();
    void Draw();
    void Redraw();
    bool WriteBackBuffer(const std::string& path);
    std::vector<unsigned char> ReadBackBuffer(int* width, int* height);
    std::string NextScreenshotPath() const;
    void UpdateCanvas();
    void ApplyVSync();
    // Carries out what the options screen changed since the last frame: full screen, the
    // window's size, the quality, and the bindings' captures and defaults.
    void ApplyOptions();
    void ApplyBindingRequests();
    // True when the key went to a binding the options screen waits for.
    bool CaptureKey(SDL_Keycode key);
    bool CaptureButton(SDL_GameControllerButton button);
    void SaveControls();
    void SetFullscreen(bool on);
    void StepEngine(float realSeconds);
    // Handles events until the window has the focus again or is closed.
    void AwaitFocus();

    platform::Engine& engine_;
    DesktopOptions options_;
    std::function<void(float)> step_;
    ControlsConfig controls_;
    std::string controlsPath_;
    // The options as last carried out in the window.
    game::OptionsRecord applied_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool imgui_ = false;
    std::unique_ptr<SceneRenderer> renderer_;
    std::unique_ptr<WidgetPainter> painter_;
    std::unique_ptr<WidgetRenderer> widgets_;
    std::unique_ptr<SoundMixer> mixer_;
    std::unique_ptr<EditorPanel> editor_;
    const platform::FrameView* view_ = nullptr;
    platform::FrameView empty_;

    bool quit_ = false;
    bool focused_ = true;
    bool fullscreen_ = false;
    bool showFps_ = false;
    int swapInterval_ = -1;
    bool screenshotRequested_ = false;
    float scale_ = 1.0f;  // window pixels per canvas pixel
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;

    // Actions held down by the keyboard and by the gamepads' buttons; an action tapped and let go
    // between two frames is held for one frame so the game sees it.
    std::set<Action> keyHeld_;
    std::set<Action> releaseAfterFrame_;
    std::set<Action> pressedThisFrame_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    std::set<Action> padButtons_;
    // What the window last wrote into each action's game key: it writes only changes, so a
    // key that a script holds is not let go by the window each frame.
    std::array<bool, static_cast<std::size_t>(Action::Count)> actionKeyWritten_{};
    bool padAnalog_ = false;   // a pad's sticks and triggers were last applied
    glm::ivec2 stickPush_{0};  // where a stick leans on the menus, one step per push

    // The clip each playing sound started with, by its source, for the debug log's stop lines.
    std::map<std::uintptr_t, std::string> soundsPlaying_;
    std::string focusPath_;    // the menu button the keyboard or gamepad points at
    std::string pressedPath_;  // the button under a held mouse button or finger
    bool draggingSlider_ = false;
    int heldDrivingButton_ = -1;  // the on-screen driving button under the pointer
    // Where a drag that turns the steering wheel began (window x), while it lasts.
    std::optional<float> steeringFromX_;
    game::ReplayDesk* desk_ = nullptr;
    bool lookDragging_ = false;  // a drag turns the replay theatre's orbit camera

    FrameCost cost_;
    std::vector<double> frameTimes_;
};

// Runs the desktop front end until the window closes; prints a one-line reason and returns
// non-zero when it cannot open.
int RunDesktop(platform::Engine& engine, const DesktopOptions& options);

}  // namespace desktop
