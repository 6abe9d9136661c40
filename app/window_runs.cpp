// The window build's runs (see window_runs.h).
#include "app/window_runs.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/application.h"
#include "platform/storage/storage.h"
#include "runs/replay_desk.h"
#include "runs/replay_film.h"
#include "runs/theatre.h"
#include "window/command_line.h"
#include "window/desktop_app.h"
#include "window/screenshot_file.h"
#include "window/video_pipe.h"

namespace app {

namespace {

// The same value as kBadStart in main.cpp, where the help text gives 2 as the exit code of a level
// that cannot be started; change them together.
constexpr int kBadStart = 2;

// The window keeps every level played and plays kept runs in its theatre.
void KeepRuns(desktop::DesktopApp& window, game::ReplayDesk& desk) {
    window.UseReplayDesk(desk);
}

// The film's window: the size asked for, whatever the screen; the film moves the engine itself.
bool OpenFilmWindow(desktop::DesktopApp& window, std::string& why) {
    if (!window.Open(&why))
        return false;
    // The empty step keeps the window's frames from advancing the game, so game time passes only
    // in film.Next().
    window.SetEngineStep([](float) {});
    return true;
}

// The next film frame as a PNG and, when a video is being made, down the pipe to ffmpeg.
bool ShootFrame(desktop::DesktopApp& window, const std::string& folder, int number,
                desktop::VideoPipe* video) {
    // Draws with zero seconds elapsed: the picture shows the state that film.Next() has just left.
    window.Frame(0.0f);
    if (!window.SaveScreenshot(platform::PathJoin(folder, game::ReplayFilm::FrameName(number)))) {
        std::fprintf(stderr, "stuntyard: cannot write the frames into %s\n", folder.c_str());
        return false;
    }
    if (video) {
        int w = 0, h = 0;
        std::vector<unsigned char> pixels = window.ReadPixels(&w, &h);
        return video->Write(pixels);
    }
    return true;
}

// A video beside the frames when ffmpeg is installed; says so when it is not.
bool StartVideo(desktop::VideoPipe& video, const std::string& folder, int width, int height,
                int fps) {
    // False is no failure of the export: ExportReplay then passes ShootFrame a null pipe and
    // carries on with the PNG frames.
    const std::string ffmpeg = desktop::VideoPipe::FindFfmpeg();
    if (ffmpeg.empty()) {
        std::printf("ffmpeg is not installed: PNG frames only, no video\n");
        return false;
    }
    std::string why;
    if (!video.Open(ffmpeg, platform::PathJoin(folder, "replay.mp4"), width, height, fps, &why)) {
        std::fprintf(stderr, "stuntyard: %s; PNG frames only\n", why.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::optional<int> HandOffToWindow(const cxxopts::ParseResult& /*args*/, char** /*argv*/) {
    return std::nullopt;
}

int RunWindow(platform::Engine& engine, const cxxopts::ParseResult& args) {
    desktop::DesktopApp window(engine, desktop::DesktopOptionsFrom(args));
    std::string error;
    if (!window.Open(&error)) {
        std::fprintf(stderr, "stuntyard: %s; run with --headless to play without a window\n",
                     error.c_str());
        return 1;
    }
    // The window gets the desk by reference, so the desk has to live until Run returns.
    game::ReplayDesk desk(engine, STUNTYARD_VERSION);
    KeepRuns(window, desk);
    if (args.count("watch") && !desk.WatchFile(args["watch"].as<std::string>(), &error)) {
        std::fprintf(stderr, "stuntyard: %s\n", error.c_str());
        return kBadStart;
    }
    return window.Run();
}

int ExportReplay(platform::Engine& engine, const cxxopts::ParseResult& args,
                 const game::Replay& replay) {
    const std::string folder = args["export"].as<std::string>();
    const int fps = args["fps"].as<int>();
    std::string why;
    // Checked before a window is opened: 240 still passes, while 0 or 241 ends the run here.
    if (fps < 1 || fps > 240) {
        std::fprintf(stderr, "stuntyard: --fps needs 1 to 240 frames a second (got %d)\n", fps);
        return kBadStart;
    }
    if (!game::ReplayFilm::FolderWritable(folder, &why)) {
        std::fprintf(stderr, "stuntyard: %s\n", why.c_str());
        return kBadStart;
    }
    desktop::DesktopOptions options = desktop::DesktopOptionsFrom(args);
    options.windowed = true;
    desktop::DesktopApp window(engine, options);
    game::Theatre theatre;
    // The order matters: the theatre starts only once the window is open, and `why` holds the
    // message of whichever step failed first.
    if (!OpenFilmWindow(window, why) || !theatre.Start(replay, &why)) {
        std::fprintf(stderr, "stuntyard: %s\n", why.c_str());
        return kBadStart;
    }
    desktop::VideoPipe video;
    int w = 0, h = 0;
    // The pixels are dropped; the call is made for the real size. Asking for 200x100 and getting
    // 320x240, for example, ends the export below instead of filming at a size nobody asked for.
    window.ReadPixels(&w, &h);
    if (w != options.width || h != options.height) {
        std::fprintf(stderr,
                     "stuntyard: cannot film at %dx%d: the window came out %dx%d (a window is "
                     "320x240 at least)\n",
                     options.width, options.height, w, h);
        return kBadStart;
    }
    const bool filming = StartVideo(video, folder, w, h, fps);
    game::ReplayFilm film(theatre, fps);
    while (film.Next()) {
        // A frame that cannot be saved or piped ends the export at once, without the closing of
        // the video and the summary below.
        if (!ShootFrame(window, folder, film.frames(), filming ? &video : nullptr))
            return 3;
    }
    // A video that fails to close is reported but leaves the exit code alone, which depends only
    // on the theatre's failure text.
    if (filming && !video.Close(&why))
        std::fprintf(stderr, "stuntyard: %s\n", why.c_str());
    std::printf("Exported %d frames of %dx%d into %s%s\n", film.frames(), w, h, folder.c_str(),
                theatre.failure().empty() ? "" : (" (" + theatre.failure() + ")").c_str());
    return theatre.failure().empty() ? 0 : 1;
}

// Both stay empty in a headless run, and the desk also when runs are not kept. Members are
// destroyed in reverse order, so the desk goes before the window.
struct ScriptWindow::Parts {
    std::optional<desktop::DesktopApp> window;
    std::optional<game::ReplayDesk> desk;
};

ScriptWindow::ScriptWindow() : parts_(std::make_unique<Parts>()) {}

// Defined here because unique_ptr can delete Parts only where the type is complete; the header
// merely declares it.
ScriptWindow::~ScriptWindow() = default;

void ScriptWindow::Open(platform::Engine& engine, const cxxopts::ParseResult& args, bool keepRuns,
                        game::HeadlessOptions& run) {
    if (args.count("headless"))
        return;
    // Refers to the optional inside the heap-allocated Parts, not to a local. The lambdas below
    // capture it by reference and are called after Open has returned, so they stay valid only
    // while this ScriptWindow lives.
    auto& window = parts_->window;
    window.emplace(engine, desktop::DesktopOptionsFrom(args));
    std::string error;
    if (!window->Open(&error)) {
        std::fprintf(stderr, "stuntyard: %s; running without a window\n", error.c_str());
        // Leaves before the callbacks are set, so `run` keeps the frame and screenshot it came
        // with.
        window.reset();
        return;
    }
    window->scriptOwnsInput = true;
    // RunScripted passes false for a recorded or replayed run, which then gets no desk.
    if (keepRuns)
        KeepRuns(*window, parts_->desk.emplace(engine, STUNTYARD_VERSION));
    run.frame = [&window](float seconds) { return window->Frame(seconds); };
    run.screenshot = [&window](const std::string& name, std::string& why) {
        std::optional<std::string> file =
            desktop::ScriptScreenshotFile(platform::Application::persistentDataPath(), name, why);
        if (!file)
            return false;
        if (window->SaveScreenshot(*file))
            return true;
        why = "cannot write the screenshot " + *file;
        return false;
    };
}

}  // namespace app
