// The build without the window (see window_runs.h): headless runs here, every other run handed
// to the window build beside this program.
#include "app/window_runs.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace app {

namespace {

// `stuntyard-window` in this program's own folder (the build folder, or bin/ when installed).
std::string WindowBuild() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : (self.parent_path() / "stuntyard-window").string();
}

int NoWindowHere() {
    std::fprintf(stderr, "stuntyard: this build has no window; run with --headless\n");
    return 1;
}

}  // namespace

std::optional<int> HandOffToWindow(const cxxopts::ParseResult& args, char** argv) {
    // A soak never opens a window, with --headless or without.
    if (args.count("headless") || args.count("soak"))
        return std::nullopt;
    const std::string window = WindowBuild();
    if (!window.empty()) {
        // The same command line and environment: the window build reads the options again.
        argv[0] = const_cast<char*>(window.c_str());
        execv(window.c_str(), argv);
    }
    std::fprintf(stderr,
                 "stuntyard: cannot start the window build %s (%s); run with --headless to play "
                 "without a window\n",
                 window.c_str(), std::strerror(errno));
    return 1;
}

int RunWindow(platform::Engine& /*engine*/, const cxxopts::ParseResult& /*args*/) {
    return NoWindowHere();
}

int ExportReplay(platform::Engine& /*engine*/, const cxxopts::ParseResult& /*args*/,
                 const game::Replay& /*replay*/) {
    return NoWindowHere();
}

struct ScriptWindow::Parts {};

ScriptWindow::ScriptWindow() = default;

ScriptWindow::~ScriptWindow() = default;

void ScriptWindow::Open(platform::Engine& /*engine*/, const cxxopts::ParseResult& /*args*/,
                        bool /*keepRuns*/, game::HeadlessOptions& /*run*/) {}

}  // namespace app
