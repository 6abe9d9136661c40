/*
 * Opens the SDL window with an OpenGL 3.3 context and runs the game in it. Open has to succeed
 * before Frame or Run, which use the window, renderer, mixer and widgets it makes. Frame polls
 * events into sets of held actions, writes those to the engine's input, steps the engine, then
 * takes a new frame view, plays its sounds, draws it and swaps. The input handlers test the
 * pointer and the focus against view_, the view last drawn, so they work on what the player sees.
 * Focus and presses are kept as widget paths and looked up again in whichever view is current.
 */
#include "window/desktop_app.h"
#include "window/editor_panel.h"

#include "window/pointer_steering.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include <epoxy/gl.h>
#include <imgui.h>
#include <stb/stb_image_write.h>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/frame_view_builder.h"
#include "platform/input/input.h"
#include "platform/input/input_bindings.h"
#include "platform/input/mobile_controls.h"
#include "platform/render/render_settings.h"
#include "platform/storage/storage.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "runs/replay_desk.h"
#include "services/game_config.h"
#include "window/binding_capture.h"
#include "window/floor_renderer.h"
#include "window/gl_driver_pin.h"
#include "window/scene_renderer.h"
#include "window/sound_mixer.h"
#include "window/widget_painter.h"
#include "window/widget_renderer.h"

namespace desktop {

namespace {

using Clock = std::chrono::steady_clock;

// A steady clock never runs backwards, so setting the system time in mid-frame cannot give a
// negative cost. The result keeps its fraction, such as 4.25 ms.
double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Keys the game reads by their own name, besides the bound actions.
std::optional<platform::KeyCode> DirectKey(SDL_Keycode key) {
    // A key in this list may be bound to an action as well. OnKey then does both: it sets the key
    // by its own name here and holds the bound action down.
    switch (key) {
        case SDLK_w:
            return platform::KeyCode::W;
        case SDLK_a:
            return platform::KeyCode::A;
        case SDLK_s:
            return platform::KeyCode::S;
        case SDLK_d:
            return platform::KeyCode::D;
        case SDLK_n:
            return platform::KeyCode::N;
        case SDLK_p:
            return platform::KeyCode::P;
        case SDLK_LSHIFT:
            return platform::KeyCode::LeftShift;
        default:
            return std::nullopt;
    }
}

// Each sound started, stopped or played once, at debug level: what the speakers would have
// played can be read off a run with no sound device.
void LogSoundEvents(const platform::AudioView& audio,
                    std::map<std::uintptr_t, std::string>& playing) {
    // With debug logging off the map of playing sounds is not kept up either. A stop whose start
    // was not logged finds no entry below and writes no line.
    if (audio.commands.empty() || !platform::Log::DebugEnabled())
        return;
    char volume[32];
    for (const platform::AudioCommand& c : audio.commands) {
        std::snprintf(volume, sizeof volume, "%.2f", static_cast<double>(c.volume));
        switch (c.kind) {
            case platform::AudioCommandKind::Start:
                platform::Log::Debug("Sound started: " + c.clip + " (volume " + volume +
                                     (c.loop ? ", looping)" : ")"));
                // The map is keyed by source, so a second start on the same source replaces the
                // clip, and the later stop names the newer one.
                playing[c.source] = c.clip;
                break;
            // A one-shot is not put in the map, so a stop line only ever follows a start line.
            case platform::AudioCommandKind::OneShot:
                platform::Log::Debug("Sound played once: " + c.clip + " (volume " + volume + ")");
                break;
            case platform::AudioCommandKind::Stop:
                // A stop names its source only; the clip is the one it started.
                if (auto it = playing.find(c.source); it != playing.end()) {
                    platform::Log::Debug("Sound stopped: " + it->second);
                    playing.erase(it);
                }
                break;
            case platform::AudioCommandKind::Update:
                break;
        }
    }
}

// The font is optional: OpenWidgets looks for the file first and does without it when it is not
// installed.
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Gamepad sticks and triggers count from this far off rest.
constexpr float kStickDeadZone = 0.2f;
// How far the stick must lean to move the menu focus.
constexpr float kStickPush = 0.6f;

}  // namespace

// view_ points at an empty view until the first frame is built. Events are handled before that,
// and the pointer code dereferences view_ without a null check.
DesktopApp::DesktopApp(platform::Engine& engine, DesktopOptions options)
    : engine_(engine), options_(std::move(options)), view_(&empty_) {}

// This also runs after an Open that stopped halfway, so a step may find nothing to undo. The order
// matters: owners of GL objects go before the context, the context before the window, and the
// window before SDL itself.
DesktopApp::~DesktopApp() {
    for (auto& [id, pad] : pads_)
        SDL_GameControllerClose(pad);
    pads_.clear();
    mixer_.reset();
    // The pictures' textures go while their GL context is still there.
    painter_.reset();
    // Open can fail before ImGui has a context, and imgui_ tells whether there is one to destroy.
    // The widget renderer was built on that context's font atlas, so it goes first.
    if (imgui_) {
        widgets_.reset();
        ImGui::DestroyContext();
    }
    renderer_.reset();
    if (context_)
        SDL_GL_DeleteContext(context_);
    if (window_)
        SDL_DestroyWindow(window_);
    SDL_Quit();
}

// The quality is settled first because OpenWindow asks for the sample count it sets. On failure
// the reason goes to `error`, which may be null, and whatever was already made is left to the
// destructor.
bool DesktopApp::Open(std::string* error) {
    UseQuality();
    std::string why;
    if (!OpenWindow(why)) {
        if (error)
            *error = std::move(why);
        return false;
    }
    // A swap interval belongs to the current GL context, so this has to come after OpenWindow.
    ApplyVSync();
    renderer_ = std::make_unique<SceneRenderer>(
        options_.textureFolder.empty()
            ? platform::PathJoin(game::GameConfig::ContentDir(), "textures")
            : options_.textureFolder);
    std::string shaderError;
    if (!renderer_->ok(&shaderError)) {
        if (error)
            *error = "the OpenGL driver rejected the shaders (" + shaderError + ")";
        return false;
    }
    OpenWidgets();
    // The options screen shows the window as it opened.
    applied_.fullscreen = fullscreen_;
    // A windowed start records the size really used: 100 by 100 asked for is noted as 320 by 240.
    // A full-screen start leaves the kept width and height as they are, for the day the player
    // goes back to a window.
    if (!fullscreen_) {
        applied_.width = std::clamp(options_.width, 320, 16384);
        applied_.height = std::clamp(options_.height, 240, 16384);
    }
    game::PlayerOptions::Current().Adopt(applied_);
    mixer_ =
        std::make_unique<SoundMixer>(platform::PathJoin(game::GameConfig::ContentDir(), "sounds"));
    mixer_->Open();
    controlsPath_ =
        options_.controlsPath.empty() ? ControlsConfig::DefaultPath() : options_.controlsPath;
    controls_ = ControlsConfig::Load(controlsPath_);
    BindingCapture::Publish(controls_, platform::InputBindings::Current());
    // A desktop player starts on the keyboard or a pad; the on-screen pedals come with the mouse.
    platform::MobileControls::SetOnScreenInUse(false);
    // The next Frame handles its events before it measures the window, and pointer positions are
    // divided by scale_, so the scale must hold a real value by now.
    UpdateCanvas();
    return true;
}

void DesktopApp::UseQuality() {
    // The command line's choice for this run, else the player's (the options screen keeps it
    // in the prefs), else medium.
    const game::PlayerOptions& kept = game::PlayerOptions::Current();
    // The whole record is copied, as the size and full-screen choices below are read from it too
    // and ApplyOptions later compares against it.
    applied_ = kept.record();
    const auto level = static_cast<platform::Quality>(applied_.quality);
    platform::RenderSettings::SetQuality(options_.quality.value_or(level));
    // The command line's window wins over the kept one for this run; the options screen
    // changes it from there.
    if (!options_.sizeGiven && kept.sizeChosen()) {
        // Writing the kept size into options_ lets MakeWindow and SetFullscreen read one place,
        // whether the size came from the command line or the player.
        options_.width = applied_.width;
        options_.height = applied_.height;
    }
    // The kept choice is looked at only when windowed was not asked for, so it can turn a
    // full-screen start into a windowed one but not the other way round.
    if (!options_.windowed && kept.fullscreenChosen())
        options_.windowed = !applied_.fullscreen;
}

// Returns false with the reason in `why`. Anything created up to that point stays in the members
// for the destructor to take down.
bool DesktopApp::OpenWindow(std::string& why) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    bool x11 = display && *display;
    bool wl = wayland && *wayland;
    // When the player names a video driver in the environment, both the display check and the hint
    // are skipped and that choice stands.
    if (!std::getenv("SDL_VIDEODRIVER")) {
        if (!x11 && !wl) {
            why = "no display to open a window on (DISPLAY is not set)";
            return false;
        }
        // Only a desktop session: SDL would otherwise fall back to drawing on a bare console
        // or offscreen, which no player can see.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wl ? "x11,wayland" : x11 ? "x11" : "wayland");
    }
    // A touch screen also moves the mouse, so one pointer path serves both.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        why = std::string("cannot open a window (") + SDL_GetError() + ")";
        return false;
    }
    // SDL chooses the window's pixel format when it creates the window, so all of these attributes
    // must be set before MakeWindow. Setting them later would not change the window already open.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // The sample count is fixed with the window, which is why a new quality level changes
    // multisampling only at the next start. A count of 0 turns the multisample buffer off as well.
    const int samples = platform::RenderSettings::quality().msaaSamples;
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    if (!MakeWindow()) {
        why = std::string("cannot open a window (") + SDL_GetError() + ")";
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        why = std::string("no OpenGL 3.3 context (") + SDL_GetError() + ")";
        return false;
    }
    PinGlDrivers();
    // Epoxy gives the version as ten times the major number plus the minor one, so 33 is 3.3 and a
    // driver at 21 is reported as 2.1. It needs a current context, which SDL_GL_CreateContext has
    // just made.
    if (epoxy_gl_version() < 33) {
        why = "no OpenGL 3.3 context (the driver offers " +
              std::to_string(epoxy_gl_version() / 10) + "." +
              std::to_string(epoxy_gl_version() % 10) + ")";
        return false;
    }
    return true;
}

// Returns false when SDL gives no window; OpenWindow then reads SDL_GetError, so no other SDL call
// should come between. High-DPI drawing is allowed, so the drawable may have more pixels than the
// window has units; UpdateCanvas and OnPointer allow for that.
bool DesktopApp::MakeWindow() {
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    fullscreen_ = !options_.windowed;
    if (fullscreen_)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int w = std::clamp(options_.width, 320, 16384);
    int h = std::clamp(options_.height, 240, 16384);
    // Full screen starts at the desktop's own size: on an X server without a window manager
    // nothing else would make the window that big, yet SDL would size the frame for the whole
    // desktop and only a corner of it would show.
    SDL_DisplayMode desktop;
    // The size is that of display 0. If SDL cannot tell it, the clamped size from the options is
    // used, still with the full-screen flag.
    if (fullscreen_ && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        w = desktop.w;
        h = desktop.h;
    }
    window_ =
        SDL_CreateWindow("Stuntyard", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    return window_ != nullptr;
}

// The order here counts: the allocator is set before ImGui makes its context, and both fonts are
// in the atlas before the widget renderer takes it.
void DesktopApp::OpenWidgets() {
    IMGUI_CHECKVERSION();
    // ImGui's memory comes through operator new like the rest of the window's, so that one
    // counting allocator (the window's bench) sees all of it.
    ImGui::SetAllocatorFunctions([](std::size_t size, void*) { return ::operator new(size); },
                                 [](void* p, void*) { ::operator delete(p); });
    ImGui::CreateContext();
    imgui_ = true;
    ImGuiIO& io = ImGui::GetIO();
    // With no file names ImGui neither reads nor writes its own settings and log files in the
    // folder the game was started from.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // Feathered edges are thin triangles along every side of every shape, which a software
    // renderer shades block by block at several times the cost of the shapes themselves; at
    // the widgets' sizes the plain edges look the same.
    ImGui::GetStyle().AntiAliasedFill = false;
    ImGui::GetStyle().AntiAliasedLines = false;
    painter_ = std::make_unique<WidgetPainter>();
    editor_ = std::make_unique<EditorPanel>();
    painter_->UsePictures(options_.pictureFolder.empty()
                              ? platform::PathJoin(game::GameConfig::ContentDir(), "resources")
                              : options_.pictureFolder);
    // A missing or unreadable font file leaves the painter without a font set here, and opening
    // the window goes on. When it does load, it is the atlas's first font, which ImGui uses by
    // default.
    if (std::filesystem::exists(kFontPath)) {
        ImFontConfig config;
        config.OversampleH = 2;
        if (ImFont* font = io.Fonts->AddFontFromFileTTF(kFontPath, 36.0f, &config))
            painter_->SetFont(font);
    }
    // ImGui's built-in font is added in either case, so the atlas holds at least one font even on
    // a system without the file above.
    io.Fonts->AddFontDefault();
    io.BackendRendererName = "stuntyard";
    // This flag tells ImGui it may put more than 65536 vertices in one draw list with 16-bit
    // indices. The widget renderer then has to add each command's vertex offset.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    widgets_ = std::make_unique<WidgetRenderer>(*io.Fonts);
}

void DesktopApp::ApplyVSync() {
    // The player's choice on the options screen (the game's own request for no sync is a
    // phone's; a desktop player decides); off while the bench mode measures frames.
    int wanted = applied_.vsync && options_.benchFrames == 0 ? 1 : 0;
    // swapInterval_ holds the interval last asked for, so Frame can call this every time while SDL
    // hears only of changes.
    if (wanted != swapInterval_) {
        SDL_GL_SetSwapInterval(wanted);
        swapInterval_ = wanted;
    }
}

// The canvas has a fixed height in its own units and scale_ is pixels per unit: a drawable twice
// as tall as the reference height gives 2. At least one pixel each way is assumed, because a
// height of 0 would make the scale 0 and Frame divides by it.
void DesktopApp::UpdateCanvas() {
    SDL_GL_GetDrawableSize(window_, &pixelWidth_, &pixelHeight_);
    pixelWidth_ = std::max(pixelWidth_, 1);
    pixelHeight_ = std::max(pixelHeight_, 1);
    scale_ = static_cast<float>(pixelHeight_) / platform::FrameViewBuilder::kReferenceHeight;
}

// Returns false when the run is to end. A quit found among the events ends it before anything is
// stepped or drawn, while a quit the game asks for during the step still has its last frame drawn
// and shown.
bool DesktopApp::Frame(float realSeconds) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(event);
    // A script or replay counts its clock in frames: while the window is away this frame waits
    // for it, so the run and its script stand still together instead of the script going on
    // over a game that does not move.
    if (scriptOwnsInput)
        AwaitFocus();
    if (quit_)
        return false;
    UpdateCanvas();
    // With a script in charge the held keys and pads are not written, as they would overwrite what
    // the script sets.
    if (!scriptOwnsInput)
        ApplyInput();
    auto start = Clock::now();
    // Out of focus the step is left out but the view is still built and drawn. Tapped keys are let
    // go only after a step, so the game has seen them down once.
    if (focused_) {
        StepEngine(realSeconds);
        ReleaseTapped();
    }
    // Options and bindings come after the step, so a change made on a screen during it already
    // holds for the frame drawn below.
    ApplyOptions();
    ApplyBindingRequests();
    if (platform::Application::quitRequested())
        quit_ = true;
    // Only the canvas width follows the window's shape: at 1600 by 800 pixels the canvas is twice
    // as wide as the reference height.
    glm::vec2 canvas(static_cast<float>(pixelWidth_) / scale_,
                     platform::FrameViewBuilder::kReferenceHeight);
    // From here on view_ is the new view, and widget pointers taken from the last one should not
    // be used any more. The focus is checked against it straight away.
    view_ = &engine_.UpdateFrameView(canvas);
    DropHiddenFocus();
    LogSoundEvents(view_->audio, soundsPlaying_);
    mixer_->Apply(view_->audio);
    // The engine figure covers the step, the option changes, the view and the sound commands.
    // Waiting for the screen falls in neither figure, since the swap comes after Draw has taken
    // its time.
    cost_.engineMs = MsSince(start);
    ApplyVSync();
    Draw();
    SDL_GL_SwapWindow(window_);
    return !quit_;
}

// From now on StepEngine goes through the desk instead of calling the engine directly. The desk is
// held by pointer and reference, so it must outlive this object's frames.
void DesktopApp::UseReplayDesk(game::ReplayDesk& desk) {
    desk_ = &desk;
    step_ = [&desk](float seconds) { desk.Frame(seconds); };
}

// Leaving full screen takes the size from options_, which ApplyOptions keeps up to date in full
// screen too. It does not touch the kept options; OnAction records the change itself.
void DesktopApp::SetFullscreen(bool on) {
    fullscreen_ = on;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullscreen_) {
        // Back to the window size asked for, not the desktop's the game started at.
        SDL_SetWindowSize(window_, std::clamp(options_.width, 320, 16384),
                          std::clamp(options_.height, 240, 16384));
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}

// Compares the player's record with applied_, the record last acted on, and not with the window. A
// window the player dragged to another size is therefore left alone until the options themselves
// change.
void DesktopApp::ApplyOptions() {
    const game::OptionsRecord& r = game::PlayerOptions::Current().record();
    if (r.width != applied_.width || r.height != applied_.height) {
        // The new size is noted even in full screen, where the window is not resized, and
        // SetFullscreen uses it on the way back.
        options_.width = r.width;
        options_.height = r.height;
        if (!fullscreen_) {
            SDL_SetWindowSize(window_, std::clamp(r.width, 320, 16384),
                              std::clamp(r.height, 240, 16384));
            SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
    }
    // Both tests are needed: the first sees that the option changed, the second leaves out a
    // switch to the mode the window is already in.
    if (r.fullscreen != applied_.fullscreen && r.fullscreen != fullscreen_)
        SetFullscreen(r.fullscreen);
    // Shadows and filtering change at once; multisampling comes with the next start, and the
    // scenery's density with the next level.
    if (r.quality != applied_.quality)
        platform::RenderSettings::SetQuality(static_cast<platform::Quality>(r.quality));
    applied_ = r;
}

// Polled once a frame. The request is cleared first so that it acts once, and a rebinding still
// waiting for its key is dropped, as the bindings it would have changed are being replaced. The
// message is set after Publish so that it is the one left on the board.
void DesktopApp::ApplyBindingRequests() {
    platform::InputBindings& board = platform::InputBindings::Current();
    if (!board.defaultsRequested)
        return;
    board.defaultsRequested = false;
    board.capture.reset();
    controls_ = ControlsConfig::Defaults();
    SaveControls();
    BindingCapture::Publish(controls_, board);
    board.message = "Default controls restored";
}

// A failed write is only logged; the bindings in memory stay in use for this run.
void DesktopApp::SaveControls() {
    if (platform::IoStatus status = platform::WriteFileAtomic(controlsPath_, controls_.ToJson());
        !status)
        platform::Log::Warning("Controls file not written: " + status.error);
}

// Returns true when the key was used up by the options screen, and OnKey then keeps it from the
// game. While a gamepad button is awaited, Escape cancels and other keys pass through as usual.
bool DesktopApp::CaptureKey(SDL_Keycode key) {
    platform::InputBindings& board = platform::InputBindings::Current();
    if (!board.capture)
        return false;
    // The board names the action by its place in kActions, so the range is checked before the list
    // is read.
    const bool forBack = board.capture->action < std::size(BindingCapture::kActions) &&
                         BindingCapture::kActions[board.capture->action] == Action::Back &&
                         board.capture->device == platform::BindingDevice::Keyboard;
    // Escape gives up waiting, unless it is what the back action is to get.
    if (key == SDLK_ESCAPE && !forBack) {
        BindingCapture::Cancel(board);
        return true;
    }
    if (board.capture->device != platform::BindingDevice::Keyboard)
        return false;
    // A press that PressKey turns down changes and saves nothing, yet the key is still used up.
    // After a change, the text PressKey left is put back once Publish has run, so the player reads
    // about the key just set.
    if (BindingCapture::PressKey(key, controls_, board)) {
        SaveControls();
        const std::string said = board.message;
        BindingCapture::Publish(controls_, board);
        board.message = said;
    }
    return true;
}

// The gamepad's side of CaptureKey. Buttons pressed while a keyboard key is awaited are left to
// the game, and no button gives up waiting: that is Escape's part.
bool DesktopApp::CaptureButton(SDL_GameControllerButton button) {
    platform::InputBindings& board = platform::InputBindings::Current();
    if (!board.capture || board.capture->device != platform::BindingDevice::Gamepad)
        return false;
    if (BindingCapture::PressButton(button, controls_, board)) {
        SaveControls();
        const std::string said = board.message;
        BindingCapture::Publish(controls_, board);
        board.message = said;
    }
    return true;
}

void DesktopApp::StepEngine(float realSeconds) {
    if (step_)
        step_(realSeconds);
    else
        engine_.Frame(realSeconds);
}

// The scene is drawn first and the widgets over it, in the same back buffer. Frame swaps
// afterwards, so a screenshot taken here reads the finished picture without drawing it again.
void DesktopApp::Draw() {
    auto start = Clock::now();
    renderer_->Draw(*view_, pixelWidth_, pixelHeight_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(pixelWidth_), static_cast<float>(pixelHeight_));
    // ImGui insists on a time step above zero. A constant one makes its timing follow frames and
    // not the machine's speed.
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    HideDrivingControlsInPlayback();
    painter_->Paint(*view_, scale_, focusPath_, pressedPath_);
    editor_->Draw(*view_, pixelWidth_, pixelHeight_);
    // The rate shown is what the work alone would allow, without the wait for the screen: 4 ms of
    // engine and 6 ms of drawing read as 100 fps. The draw figures are the previous frame's, as
    // this one is still being drawn, and the test for zero avoids a division by it.
    if (showFps_) {
        ImGui::SetNextWindowPos(ImVec2(8, 8));
        ImGui::SetNextWindowBgAlpha(0.6f);
        ImGui::Begin("##fps", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                         ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoFocusOnAppearing);
        ImGui::Text(
            "%.0f fps  engine %.2f ms  draw %.2f ms  %d draw calls  %zu meshes",
            cost_.engineMs + cost_.drawMs > 0.0 ? 1000.0 / (cost_.engineMs + cost_.drawMs) : 0.0,
            cost_.engineMs, cost_.drawMs, cost_.drawCalls, view_->meshCount());
        ImGui::End();
    }
    ImGui::Render();
    widgets_->Render(*ImGui::GetDrawData(), pixelWidth_, pixelHeight_);
    if (screenshotRequested_) {
        // Cleared before the attempt, so a folder that cannot be written gives one warning and not
        // one every frame.
        screenshotRequested_ = false;
        std::string path = NextScreenshotPath();
        if (WriteBackBuffer(path))
            platform::Log::Info("Screenshot saved to " + path);
    }
    // GL calls may only queue work. Waiting for it to finish makes drawMs the time the drawing
    // really took.
    glFinish();
    cost_.drawMs = MsSince(start);
    cost_.drawCalls = renderer_->drawCalls() + widgets_->drawCalls();
    cost_.triangles = renderer_->drawnTriangles();
}

std::vector<unsigned char> DesktopApp::ReadPixels(int* width, int* height) {
    Redraw();
    return ReadBackBuffer(width, height);
}

// Returns RGBA bytes with the top row first. It must run between drawing and swapping, because the
// contents of the back buffer are undefined after a swap; ReadPixels and SaveScreenshot call
// Redraw first for that reason.
std::vector<unsigned char> DesktopApp::ReadBackBuffer(int* width, int* height) {
    *width = pixelWidth_;
    *height = pixelHeight_;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(pixelWidth_) * pixelHeight_ * 4);
    glReadBuffer(GL_BACK);
    // Rows are asked for without padding between them, which the row arithmetic below counts on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, pixelWidth_, pixelHeight_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's first row is the bottom one.
    std::size_t row = static_cast<std::size_t>(pixelWidth_) * 4;
    // Swaps rows from the outside in. With 5 rows, 0 changes with 4 and 1 with 3, and the middle
    // one stays where it is.
    for (int y = 0; y < pixelHeight_ / 2; ++y) {
        std::swap_ranges(
            pixels.begin() + static_cast<std::ptrdiff_t>(y * row),
            pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
            pixels.begin() + static_cast<std::ptrdiff_t>((pixelHeight_ - 1 - y) * row));
    }
    return pixels;
}

bool DesktopApp::SaveScreenshot(const std::string& path) {
    Redraw();
    return WriteBackBuffer(path);
}

// Nothing is stepped here: the same view is drawn with the sizes of the last frame. The frame-rate
// overlay is left out, so pictures read through ReadPixels or SaveScreenshot do not show it, while
// one taken inside Draw does.
void DesktopApp::Redraw() {
    // The back buffer holds a frame only until it is shown; draw the last one again to read it.
    renderer_->Draw(*view_, pixelWidth_, pixelHeight_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(pixelWidth_), static_cast<float>(pixelHeight_));
    ImGui::NewFrame();
    HideDrivingControlsInPlayback();
    painter_->Paint(*view_, scale_, focusPath_, pressedPath_);
    editor_->Draw(*view_, pixelWidth_, pixelHeight_);
    ImGui::Render();
    widgets_->Render(*ImGui::GetDrawData(), pixelWidth_, pixelHeight_);
}

// Times a full Redraw against FloorRenderer drawing the same scene and widgets. The two take turns
// in each round, so a slow spell of the machine falls on both. Wall times are given as medians and
// CPU times as means.
FloorComparison DesktopApp::CompareWithFloor(int times) {
    FloorComparison result;
    // ImGui::GetDrawData has something to return only after a frame was rendered, so one is drawn
    // before the floor renderer is set up.
    Redraw();
    glFinish();
    FloorRenderer floor;
    FloorScene scene;
    renderer_->MakeFloorScene(*view_, pixelWidth_, pixelHeight_, scene);
    // The list holds three entries for each triangle, so 300 entries count as 100.
    result.triangles = static_cast<long long>(scene.visible.size() / 3);
    floor.SetScene(scene);
    floor.SetWidgets(ImGui::GetDrawData(), pixelWidth_, pixelHeight_);
    // This clock adds up the CPU time of all the process's threads, so with a renderer that works
    // on several cores it can exceed the wall time.
    auto cpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
    };
    std::vector<double> game;
    std::vector<double> least;
    for (int i = 0; i < times; ++i) {
        double cpu = cpuMs();
        auto start = Clock::now();
        Redraw();
        glFinish();
        game.push_back(MsSince(start));
        result.gameCpuMs += cpuMs() - cpu;
        cpu = cpuMs();
        start = Clock::now();
        floor.Draw(pixelWidth_, pixelHeight_);
        glFinish();
        least.push_back(MsSince(start));
        result.floorCpuMs += cpuMs() - cpu;
    }
    // Sorts its argument in place. With an even count it takes the upper of the two middle values,
    // such as the third of four, and with none it gives 0.
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    result.gameMs = median(game);
    result.floorMs = median(least);
    // With no rounds the sums are 0, and dividing by at least 1 keeps the result 0.
    result.gameCpuMs /= std::max(1, times);
    result.floorCpuMs /= std::max(1, times);
    return result;
}

bool DesktopApp::WriteBackBuffer(const std::string& path) {
    int w = 0;
    int h = 0;
    std::vector<unsigned char> pixels = ReadBackBuffer(&w, &h);
    // Encoded in memory and written like every other file: whole or not at all, never through
    // a link.
    std::string png;
    // The encoder hands over its output in pieces and each is appended to the string. A result of
    // 0 means encoding failed.
    const int encoded = stbi_write_png_to_func(
        [](void* out, void* data, int size) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
        },
        &png, w, h, 4, pixels.data(), w * 4);
    // The folder is made first, and the file is written only if both the encoding and the folder
    // succeeded. `written` keeps the first error, so the warning below can say which step it was.
    platform::IoStatus written = platform::MakeFolder(std::filesystem::path(path).parent_path());
    if (encoded != 0 && written)
        written = platform::WriteFileAtomic(path, png);
    if (encoded == 0 || !written) {
        platform::Log::Warning("Screenshot not written to " + path +
                               (written ? "" : ": " + written.error));
        return false;
    }
    return true;
}

// The name carries the local time to the second. A second picture in the same second gets -1
// before the ending and a third -2, so an existing one is not picked again.
std::string DesktopApp::NextScreenshotPath() const {
    std::string folder =
        platform::PathJoin(platform::Application::persistentDataPath(), "screenshots");
    std::time_t now = std::time(nullptr);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    for (int n = 0;; ++n) {
        std::string name = "stuntyard-";
        name += stamp;
        if (n > 0) {
            name += '-';
            name += std::to_string(n);
        }
        name += ".png";
        std::string path = platform::PathJoin(folder, name);
        if (!std::filesystem::exists(path))
            return path;
    }
}

// The editor panel sees each event first, and one it takes goes no further. Positions here are in
// window units, not pixels, and OnPointer converts them.
void DesktopApp::HandleEvent(const SDL_Event& e) {
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    if (editor_->HandleEvent(e, windowWidth, windowHeight))
        return;
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // This flag stops the game: Frame no longer steps the engine, and Run waits in
                // AwaitFocus until it is set again.
                focused_ = false;
                mixer_->SetSuspended(true);
                // Keys let go while another window has focus would stay down otherwise.
                keyHeld_.clear();
                // With the press forgotten, letting the mouse button go after coming back does not
                // count as a tap.
                pressedPath_.clear();
                draggingSlider_ = false;
                lookDragging_ = false;
                ReleaseDrivingButton();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                focused_ = true;
                mixer_->SetSuspended(false);
            } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                quit_ = true;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            OnKey(e.key.keysym.sym, e.type == SDL_KEYDOWN, e.key.repeat != 0);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Only the left button acts as the pointer.
            if (e.button.button == SDL_BUTTON_LEFT) {
                OnPointer({static_cast<float>(e.button.x), static_cast<float>(e.button.y)},
                          e.type == SDL_MOUSEBUTTONDOWN, e.type == SDL_MOUSEBUTTONUP);
            }
            break;
        case SDL_MOUSEWHEEL:
            // The wheel goes to the replay's camera with no turn, only the wheel amount. SDL
            // reports a reversed wheel with its sign turned round, so a y of 1 is passed on as -1
            // in that case.
            if (desk_)
                desk_->Look(
                    glm::vec2(0.0f),
                    static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y
                                                                                   : e.wheel.y));
            break;
        case SDL_MOUSEMOTION:
            // lookDragging_ is set only when OnPointer found a desk, so desk_ needs no test here.
            if (lookDragging_)
                desk_->Look({static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)},
                            0.0f);
            // A move is passed on as neither press nor release, and only while something is being
            // dragged.
            if (draggingSlider_ || steeringFromX_)
                OnPointer({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}, false,
                          false);
            // In the tilt scheme the mouse needs no button: its place across the window stands for
            // how far the device leans.
            if (platform::MobileControls::scheme() == platform::MobileControlScheme::Tilt) {
                int ww = 1;
                int wh = 1;
                SDL_GetWindowSize(window_, &ww, &wh);
                platform::MobileControls::SetTilt(
                    PointerSteering::Tilt(static_cast<float>(e.motion.x), static_cast<float>(ww)));
            }
            break;
        // SDL's `which` differs between these two events: for an added pad it is a device index,
        // for a removed one the instance id that pads_ is keyed by.
        case SDL_CONTROLLERDEVICEADDED:
            AddGamepad(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            RemoveGamepad(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (down && !scriptOwnsInput &&
                CaptureButton(static_cast<SDL_GameControllerButton>(e.cbutton.button)))
                break;
            // One button may stand for several actions, unlike a key, which gives at most one.
            // Each action follows the same rule for quick taps as in OnKey.
            for (Action a : controls_.ActionsOfButton(
                     static_cast<SDL_GameControllerButton>(e.cbutton.button))) {
                if (down) {
                    padButtons_.insert(a);
                    pressedThisFrame_.insert(a);
                } else if (pressedThisFrame_.count(a)) {
                    releaseAfterFrame_.insert(a);
                } else {
                    padButtons_.erase(a);
                }
                OnAction(a, down);
            }
            break;
        }
        default:
            break;
    }
}

void DesktopApp::OnKey(SDL_Keycode key, bool down, bool repeat) {
    if (scriptOwnsInput)
        return;
    // The options screen waits for a key: this one is its answer, not a game key.
    if (down && !repeat && CaptureKey(key))
        return;
    // Direct keys are written at once, without the held sets and the delayed release that bound
    // actions get below.
    if (auto direct = DirectKey(key))
        platform::Input::SetKey(*direct, down);
    std::optional<Action> action = controls_.ActionOfKey(key);
    if (!action)
        return;
    // A key may go down and up within one round of events. The release is then put off: the action
    // stays held, WriteActionKeys sends it down, the engine steps, ReleaseTapped lets it go and
    // the next frame sends it up. Erasing it at once would mean the game never saw the tap.
    if (down) {
        keyHeld_.insert(*action);
        pressedThisFrame_.insert(*action);
    } else if (pressedThisFrame_.count(*action)) {
        releaseAfterFrame_.insert(*action);
    } else {
        keyHeld_.erase(*action);
    }
    // A repeat keeps the action held but does not trigger it again; otherwise holding the
    // full-screen key would flip the window back and forth.
    if (!repeat)
        OnAction(*action, down);
}

// Runs what happens once per press. The held state is kept by the callers, who put the action in
// their sets before coming here, so actions without a case below still reach the game if they have
// a game key.
void DesktopApp::OnAction(Action action, bool down) {
    if (!down)
        return;
    switch (action) {
        case Action::Fullscreen: {
            SetFullscreen(!fullscreen_);
            // The options screen shows, and the next start keeps, what F11 chose.
            game::PlayerOptions& kept = game::PlayerOptions::Current();
            game::OptionsRecord r = kept.record();
            r.fullscreen = fullscreen_;
            kept.Set(r);
            // With applied_ brought in line as well, ApplyOptions sees no change and does not act
            // on this switch a second time.
            applied_.fullscreen = fullscreen_;
            break;
        }
        case Action::Screenshot:
            // Only noted here: the picture is taken in Draw, when the frame is complete in the
            // back buffer.
            screenshotRequested_ = true;
            break;
        case Action::FpsOverlay:
            showFps_ = !showFps_;
            break;
        case Action::FocusNext:
            MoveFocus(0, 0);
            break;
        case Action::Accept:
            // With no focused button that takes input, accept stays in the held set like any other
            // action.
            if (const platform::WidgetView* w = platform::FindWidget(*view_, focusPath_);
                w && w->button && platform::TakesInput(*view_, *w)) {
                // Enter on a focused button taps it instead of reaching the game as a key.
                keyHeld_.erase(Action::Accept);
                padButtons_.erase(Action::Accept);
                releaseAfterFrame_.erase(Action::Accept);
                if (w->button->Tap())
                    mixer_->Click();
            }
            break;
        case Action::Throttle:
        case Action::Brake:
        case Action::SteerLeft:
        case Action::SteerRight:
            platform::MobileControls::SetOnScreenInUse(false);
            // On the menus and over a dialog the arrow keys and the pad walk the buttons; in a
            // level they drive.
            if (WalksFocus()) {
                // Throttle and brake serve as up and down. Up is -1 because y grows downwards, as
                // it does on the pad's stick.
                MoveFocus(action == Action::SteerLeft    ? -1
                          : action == Action::SteerRight ? 1
                                                         : 0,
                          action == Action::Throttle ? -1
                          : action == Action::Brake  ? 1
                                                     : 0);
            }
            break;
        default:
            break;
    }
}

void DesktopApp::DropHiddenFocus() {
    if (focusPath_.empty())
        return;
    // A dialog opened over the focused button (or the button went away): the next key starts
    // again from the first button that can take it.
    const platform::WidgetView* w = platform::FindWidget(*view_, focusPath_);
    if (!w || !platform::TakesInput(*view_, *w))
        focusPath_.clear();
}

// A negative dialogBegin means no dialog is open. The choice is made afresh at each use, so the
// same keys change their meaning as soon as a dialog appears over a level.
bool DesktopApp::WalksFocus() const {
    return !view_->driving || view_->dialogBegin >= 0;
}

// Moves the focus to the nearest button in the direction given, or to the next one in the view's
// order when both are 0. Only buttons that can take input now are considered, and with none the
// focus is dropped.
void DesktopApp::MoveFocus(int dx, int dy) {
    std::vector<const platform::WidgetView*> candidates;
    for (const platform::WidgetView& w : view_->widgets) {
        if (w.kind == platform::WidgetKind::Button && w.interactable &&
            platform::TakesInput(*view_, w))
            candidates.push_back(&w);
    }
    if (candidates.empty()) {
        focusPath_.clear();
        return;
    }
    auto current =
        std::find_if(candidates.begin(), candidates.end(),
                     [&](const platform::WidgetView* w) { return w->path == focusPath_; });
    // With nothing focused yet, the first press in whatever direction only brings the focus to the
    // first button.
    if (current == candidates.end()) {
        focusPath_ = candidates.front()->path;
        return;
    }
    // Going through the list in order wraps round from the last button to the first; moving by
    // direction below does not.
    if (dx == 0 && dy == 0) {
        ++current;
        focusPath_ = (current == candidates.end() ? candidates.front() : *current)->path;
        return;
    }
    glm::vec2 from = (*current)->rect.center();
    glm::vec2 dir(static_cast<float>(dx), static_cast<float>(dy));
    const platform::WidgetView* best = nullptr;
    float bestScore = 0.0f;
    for (const platform::WidgetView* w : candidates) {
        glm::vec2 d = w->rect.center() - from;
        float along = glm::dot(d, dir);
        // Buttons behind, or no more than one unit ahead, are passed over, so a sideways push does
        // not jump to a button straight above or below.
        if (w == *current || along <= 1.0f)
            continue;
        float across = std::fabs(d.x * dir.y - d.y * dir.x);
        // Distance off the line counts double. Going right from (100, 100), a button at (200, 100)
        // scores 100, while one at (160, 140) is closer but scores 60 + 2 * 40 = 140 and loses.
        float score = along + 2.0f * across;
        if (!best || score < bestScore) {
            best = w;
            bestScore = score;
        }
    }
    // With no button that way the focus stays where it is.
    if (best)
        focusPath_ = best->path;
}

namespace {

// The on-screen driving buttons, found by their object's name: held while the pointer or
// finger stays down on them.
std::optional<platform::MobileButton> DrivingButton(const platform::WidgetView* w) {
    if (!w || !w->object)
        return std::nullopt;
    // The match is exact, so renaming one of these objects in a scene makes it an ordinary button
    // that is not held down. A null widget is accepted, which lets OnPointer pass on a miss.
    const std::string& name = w->object->name();
    if (name == "Gas")
        return platform::MobileButton::Gas;
    if (name == "Brake")
        return platform::MobileButton::Brake;
    if (name == "Left")
        return platform::MobileButton::Left;
    if (name == "Right")
        return platform::MobileButton::Right;
    return std::nullopt;
}

// The on-screen driving buttons and the nitro button of the view: what a player drives with,
// which a replay being watched does not offer.
std::vector<std::string> DrivingControlPaths(const platform::FrameView& view) {
    std::vector<std::string> paths;
    for (const platform::WidgetView& w : view.widgets) {
        if (w.kind == platform::WidgetKind::Button &&
            (DrivingButton(&w) || (w.object && w.object->name() == "NitroButton")))
            paths.push_back(w.path);
    }
    return paths;
}

}  // namespace

// While a replay plays, what the player would drive with is not drawn: the run drives itself.
void DesktopApp::HideDrivingControlsInPlayback() {
    // Called before each Paint, with an empty list when no replay is playing.
    painter_->Hide(desk_ && desk_->playing() ? DrivingControlPaths(*view_)
                                             : std::vector<std::string>());
}

// heldDrivingButton_ is the button's enum value, or -1 for none, so calling this with nothing held
// changes nothing.
void DesktopApp::ReleaseDrivingButton() {
    if (heldDrivingButton_ >= 0)
        platform::MobileControls::SetButton(static_cast<platform::MobileButton>(heldDrivingButton_),
                                            false);
    heldDrivingButton_ = -1;
}

// Takes a press, a release, or a move when both flags are false. What a press begins (a held
// pedal, a slider drag, a camera drag or a turn of the wheel) is kept in members, so later moves
// carry on with it wherever the pointer goes.
void DesktopApp::OnPointer(glm::vec2 windowPoint, bool down, bool up) {
    int ww = 1;
    int wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    // Window units become pixels, then canvas units. In a window 800 wide with 1600 pixels the
    // factor is 2; at a scale of 2, x = 100 is pixel 200 and canvas 100.
    float toPixels = static_cast<float>(pixelWidth_) / static_cast<float>(std::max(ww, 1));
    glm::vec2 canvas = windowPoint * toPixels / scale_;
    const platform::WidgetView* hit = platform::HitTest(*view_, canvas);
    if (down) {
        platform::MobileControls::SetOnScreenInUse(true);
        focusPath_.clear();
        pressedPath_ = hit ? hit->path : std::string();
        draggingSlider_ = hit && hit->slider && hit->interactable;
        if (auto b = DrivingButton(hit); b && hit->interactable) {
            // Any driving button still held is let go first, as only one can be remembered for
            // release.
            ReleaseDrivingButton();
            heldDrivingButton_ = static_cast<int>(*b);
            platform::MobileControls::SetButton(*b, true);
        }
        // Off the widgets a drag turns the orbit camera of a replay playing from it, or, with
        // the steering wheel in use, the wheel.
        lookDragging_ = !hit && desk_ && desk_->Look(glm::vec2(0.0f), 0.0f);
        if (!hit && !lookDragging_ &&
            platform::MobileControls::scheme() == platform::MobileControlScheme::SteeringWheel) {
            steeringFromX_ = windowPoint.x;
        }
    }
    // The turn is measured from where the press began, so the press itself starts at a distance of
    // 0.
    if (steeringFromX_)
        platform::MobileControls::SetSteeringWheel(
            PointerSteering::WheelTurn(windowPoint.x - *steeringFromX_));
    if (draggingSlider_) {
        // The slider is found by the path pressed, not by what is under the pointer, so a drag may
        // leave it. The press sets the value too: a quarter of the way along a range from 0 to 10
        // gives 2.5.
        if (const platform::WidgetView* w = platform::FindWidget(*view_, pressedPath_);
            w && w->slider) {
            float f = platform::SliderFractionAt(*w, canvas);
            w->slider->SetValue(w->slider->minValue +
                                f * (w->slider->maxValue - w->slider->minValue));
        }
    }
    if (up) {
        ReleaseDrivingButton();
        lookDragging_ = false;
        if (steeringFromX_) {
            // Let go, the wheel springs back.
            platform::MobileControls::SetSteeringWheel(0.0f);
            steeringFromX_.reset();
        }
        // A tap counts where it ends on the button it began on.
        if (hit && hit->button && hit->path == pressedPath_ && hit->button->Tap())
            mixer_->Click();
        pressedPath_.clear();
        draggingSlider_ = false;
    }
}

// SDL sends this event also for pads plugged in before the start. The device index can shift as
// pads come and go, so the pad is stored under its instance id, which stays the same while it is
// connected.
void DesktopApp::AddGamepad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex))
        return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad)
        return;
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    // Opening a pad that is already open adds to SDL's count for it, and this close takes the
    // extra one back while the stored handle stays open.
    if (pads_.count(id)) {
        SDL_GameControllerClose(pad);
        return;
    }
    pads_[id] = pad;
    const char* name = SDL_GameControllerName(pad);
    platform::Log::Info(std::string("Gamepad connected: ") + (name ? name : "unnamed"));
}

void DesktopApp::RemoveGamepad(SDL_JoystickID id) {
    auto it = pads_.find(id);
    if (it == pads_.end())
        return;
    // The name belongs to the open pad, so it is read and logged before the close.
    const char* name = SDL_GameControllerName(it->second);
    platform::Log::Info(std::string("Gamepad disconnected: ") + (name ? name : "unnamed"));
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
    // Whatever the pad held is let go, so the car does not keep driving on its own.
    padButtons_.clear();
}

// Runs before the step so that the engine reads this frame's input. It is the only caller of
// WriteActionKeys, so keyboard actions also reach the game from here when no pad is connected.
void DesktopApp::ApplyInput() {
    // Sticks and triggers are analog; with several pads the strongest push wins.
    if (!pads_.empty() || padAnalog_) {
        platform::VehicleInput in;
        for (const auto& entry : pads_) {
            SDL_GameController* pad = entry.second;
            auto axis = [pad](SDL_GameControllerAxis a) {
                // The raw range of -32768 to 32767 becomes about -1 to 1. A reading of 5000 is
                // 0.15 and counts as rest, while 16384 gives 0.5; values past the dead zone are
                // passed on unscaled.
                float v = static_cast<float>(SDL_GameControllerGetAxis(pad, a)) / 32767.0f;
                return std::fabs(v) < kStickDeadZone ? 0.0f : v;
            };
            if (WalksFocus()) {
                // On the menus a push of the stick walks the buttons, once per push.
                SDL_GameControllerAxis upDown = controls_.steerAxis == SDL_CONTROLLER_AXIS_RIGHTX
                                                    ? SDL_CONTROLLER_AXIS_RIGHTY
                                                    : SDL_CONTROLLER_AXIS_LEFTY;
                glm::vec2 stick(axis(controls_.steerAxis), axis(upDown));
                glm::ivec2 push(0);
                // The axis leaning further decides, so (0.7, 0.65) moves right. stickPush_
                // remembers the push, and the stick must come back under the limit or change
                // direction before the focus moves again.
                if (std::max(std::fabs(stick.x), std::fabs(stick.y)) > kStickPush) {
                    push = std::fabs(stick.x) > std::fabs(stick.y)
                               ? glm::ivec2(stick.x > 0.0f ? 1 : -1, 0)
                               : glm::ivec2(0, stick.y > 0.0f ? 1 : -1);
                }
                if (push != glm::ivec2(0) && push != stickPush_)
                    MoveFocus(push.x, push.y);
                stickPush_ = push;
            }
            // Pulls of 0.3 and 0.8 on two pads give 0.8. Steering is compared by size and keeps
            // its sign, so -0.9 wins over 0.5.
            in.throttle = std::max(in.throttle, axis(controls_.throttleAxis));
            in.brake = std::max(in.brake, axis(controls_.brakeAxis));
            float steer = axis(controls_.steerAxis);
            if (std::fabs(steer) > std::fabs(in.steer))
                in.steer = steer;
        }
        if (in.throttle > 0.0f || in.brake > 0.0f || in.steer != 0.0f)
            platform::MobileControls::SetOnScreenInUse(false);
        platform::MobileControls::SetAnalog(in);
        // Once the last pad is gone its input is set to rest one more time, then left alone
        // (a script or the autopilot may drive through the same input).
        padAnalog_ = !pads_.empty();
    }
    WriteActionKeys();
}

// An action counts as held if either the keyboard or a pad holds it, so letting go of one while
// the other is down does not release it. Only changes are written, which leaves a key set by other
// means alone while the action stays as it was.
void DesktopApp::WriteActionKeys() {
    for (int i = 0; i < static_cast<int>(Action::Count); ++i) {
        auto action = static_cast<Action>(i);
        std::optional<platform::KeyCode> key = ControlsConfig::GameKey(action);
        if (!key)
            continue;
        const bool held = keyHeld_.count(action) || padButtons_.count(action);
        bool& written = actionKeyWritten_[static_cast<std::size_t>(i)];
        if (held != written)
            platform::Input::SetKey(*key, held);
        written = held;
    }
}

// Ends the frame's record of presses: from here on, a release of a key still held takes effect at
// once in OnKey.
void DesktopApp::ReleaseTapped() {
    for (Action a : releaseAfterFrame_) {
        keyHeld_.erase(a);
        padButtons_.erase(a);
    }
    releaseAfterFrame_.clear();
    pressedThisFrame_.clear();
}

// Waits for events instead of spinning, looking again at least every tenth of a second. It returns
// on focus or on quit, so callers have to check quit_ afterwards.
void DesktopApp::AwaitFocus() {
    while (!focused_ && !quit_) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 100))
            HandleEvent(event);
    }
}

// With benchFrames set, runs that many frames in steps of 1/60 second, prints the figures and
// returns. Otherwise it runs in real time until a quit.
int DesktopApp::Run() {
    if (options_.benchFrames > 0) {
        std::vector<double> draw;
        std::vector<double> engine;
        int maxCalls = 0;
        for (int i = 0; i < options_.benchFrames; ++i) {
            if (!Frame(1.0f / 60.0f))
                break;
            draw.push_back(cost_.drawMs);
            engine.push_back(cost_.engineMs);
            maxCalls = std::max(maxCalls, cost_.drawCalls);
        }
        // Takes a copy, so the samples keep their order. The place is rounded down: of 100
        // samples, 0.5 picks index 49, 0.99 picks 98 and 1.0 the largest, 99.
        auto pct = [](std::vector<double> v, double p) {
            if (v.empty())
                return 0.0;
            std::sort(v.begin(), v.end());
            return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
        };
        long rssKb = 0;
        long peakKb = 0;
        // Linux lists the resident size and its peak here in kB. Both labels are six characters
        // long, and strtol skips the blanks after them; if the file cannot be read both stay 0.
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("VmRSS:", 0) == 0)
                rssKb = std::strtol(line.c_str() + 6, nullptr, 10);
            if (line.rfind("VmHWM:", 0) == 0)
                peakKb = std::strtol(line.c_str() + 6, nullptr, 10);
        }
        std::printf(
            "bench: %zu frames at %dx%d, scene '%s', %zu meshes\n"
            "bench: render+widgets ms p50 %.2f p90 %.2f p99 %.2f max %.2f\n"
            "bench: engine+view ms p50 %.2f p90 %.2f p99 %.2f\n"
            "bench: draw calls max %d; resident memory %.1f MB (peak %.1f MB)\n",
            draw.size(), pixelWidth_, pixelHeight_, engine_.activeScene().name().c_str(),
            view_->meshCount(), pct(draw, 0.5), pct(draw, 0.9), pct(draw, 0.99), pct(draw, 1.0),
            pct(engine, 0.5), pct(engine, 0.9), pct(engine, 0.99), maxCalls,
            static_cast<double>(rssKb) / 1024.0, static_cast<double>(peakKb) / 1024.0);
        return 0;
    }
    auto last = Clock::now();
    for (;;) {
        if (!focused_) {
            // Out of focus the game stands still; wait for the window to come back.
            AwaitFocus();
            // The clock starts again on return. Otherwise a minute spent in another window would
            // reach the engine as a single step of 60 seconds.
            last = Clock::now();
            if (quit_)
                break;
        }
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (!Frame(dt))
            break;
    }
    platform::Log::Info("Window closed");
    return 0;
}

// Returns the process's exit code: 1 with a line on stderr when the window cannot be opened,
// otherwise what Run gives. The app is local to this call, so its window and GL context are gone
// before the caller goes on.
int RunDesktop(platform::Engine& engine, const DesktopOptions& options) {
    DesktopApp app(engine, options);
    std::string error;
    if (!app.Open(&error)) {
        std::fprintf(stderr, "stuntyard: %s; run with --headless to play without a window\n",
                     error.c_str());
        return 1;
    }
    return app.Run();
}

}  // namespace desktop
