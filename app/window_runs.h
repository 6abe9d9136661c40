#pragma once

#include <memory>
#include <optional>

#include <cxxopts.hpp>

#include "platform/engine/engine.h"
#include "runs/headless_run.h"
#include "runs/replay.h"

// The runs that show a window. The game is built twice from the same main(): `stuntyard-window`
// with the window (SDL, OpenGL, ImGui and the fifty libraries they load), and `stuntyard`
// without it, which starts in a third of the time and so keeps headless runs (soaks, level
// checks, scripted tests) cheap. `stuntyard` hands every run that may want a window over to
// `stuntyard-window` before it starts anything; each build links one of window_runs.cpp and
// window_handoff.cpp.
namespace app {

// Before anything else, once the options are read. The window build returns nullopt: it carries
// every run itself. The build without the window carries headless runs itself (nullopt) and
// replaces its process with the window build for any other, returning only when that cannot
// be started, with the exit code.
std::optional<int> HandOffToWindow(const cxxopts::ParseResult& args, char** argv);

// The player's window, closed by the player; `--watch FILE` opens that replay straight away.
int RunWindow(platform::Engine& engine, const cxxopts::ParseResult& args);

// `--replay FILE --export DIR`: the replay filmed frame by frame in a window of the size asked.
int ExportReplay(platform::Engine& engine, const cxxopts::ParseResult& args,
                 const game::Replay& replay);

// The window a scripted, recorded or replayed run is shown in (screenshots need one) unless
// the run is --headless; where no window can open the run goes on without one.
class ScriptWindow {
  public:
    ScriptWindow();
    ~ScriptWindow();
    ScriptWindow(const ScriptWindow&) = delete;
    ScriptWindow& operator=(const ScriptWindow&) = delete;

    // Hands `run` the window's frame and screenshot when one opens; `keepRuns`: the window
    // keeps the run among the player's replays.
    void Open(platform::Engine& engine, const cxxopts::ParseResult& args, bool keepRuns,
              game::HeadlessOptions& run);

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace app
