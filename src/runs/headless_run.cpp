#include "runs/headless_run.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/storage/storage.h"
#include "platform/ui/button.h"
#include "runs/replay.h"
#include "runs/script.h"
#include "runs/script_runner.h"

namespace game {

namespace {

// Far more than any script is: a MiB holds tens of thousands of lines.
constexpr std::size_t kMaxScriptBytes = std::size_t{1} << 20;

void Complain(const std::string& line) {
    std::fprintf(stderr, "stuntyard: %s\n", line.c_str());
}

// What one step of the run does: go on to the frame, end the run as asked, or end it failed.
enum class Step { Frame, Stop, Fail };

// The run's script, read and checked before the first frame; false after saying why.
bool ReadScript(const HeadlessOptions& options, std::optional<ScriptRunner>& runner) {
    if (!options.scriptPath)
        return true;
    std::string error;
    auto text = platform::ReadFile(*options.scriptPath, &error, kMaxScriptBytes);
    std::optional<Script> script;
    if (text)
        script = Script::Parse(*text, error);
    if (!script) {
        Complain(*options.scriptPath + ": " + error);
        return false;
    }
    ScriptRunner::Hooks hooks;
    hooks.autopilot = options.autopilot;
    hooks.print = options.print;
    hooks.screenshot = options.screenshot;
    runner.emplace(std::move(*script), std::move(hooks));
    return true;
}

bool ReadReplay(const HeadlessOptions& options, std::optional<Replay>& replay) {
    if (!options.replayPath)
        return true;
    std::string error;
    auto text = platform::ReadFile(*options.replayPath, &error, Replay::kMaxBytes);
    if (text)
        replay = Replay::Parse(*text, options.version, error);
    if (!replay) {
        Complain(*options.replayPath + ": " + error);
        return false;
    }
    return true;
}

// Puts the recorded inputs of `frame` in place and taps its buttons; stops after the last frame.
Step PlayBack(const Replay& replay, long long frame, float& seconds) {
    if (frame >= static_cast<long long>(replay.frames.size()))
        return Step::Stop;
    const ReplayFrame& f = replay.frames[static_cast<std::size_t>(frame)];
    seconds = f.seconds;
    Replay::Apply(f.input);
    for (const std::string& path : f.input.taps) {
        platform::GameObject* o = ScriptRunner::FindActive(path);
        auto* button = o ? o->GetComponent<platform::Button>() : nullptr;
        if (!button || !button->Tap()) {
            Complain("replay frame " + std::to_string(frame) + ": cannot tap '" + path +
                     "'; the run has gone another way");
            return Step::Fail;
        }
    }
    return Step::Frame;
}

// The inputs of the next frame: a replay's, then the script's commands due before it. Without
// either the run lasts `plainFrames`.
Step BeforeFrame(std::optional<Replay>& replay, std::optional<ScriptRunner>& runner,
                 const HeadlessOptions& options, long long frame, long long plainFrames,
                 float& seconds) {
    if (replay) {
        if (Step s = PlayBack(*replay, frame, seconds); s != Step::Frame)
            return s;
    }
    if (runner) {
        ScriptRunner::Status s = runner->BeforeFrame(options.frameSeconds);
        if (s == ScriptRunner::Status::Failed) {
            Complain(*options.scriptPath + ": " + runner->error());
            return Step::Fail;
        }
        if (s == ScriptRunner::Status::Finished)
            return Step::Stop;
    } else if (!replay && frame >= plainFrames) {
        return Step::Stop;
    }
    return Step::Frame;
}

// A run being recorded. Every tap the game takes between two frames belongs to the next
// frame's inputs: script taps come before it, taps from the game's own behaviours (the
// autopilot's nitro) came during the last one and act from the next on.
struct Recording {
    Replay replay;
    std::vector<std::string> taps;
};

void StartRecording(const HeadlessOptions& options, Recording& recording) {
    recording.replay.version = options.version;
    recording.replay.mode = options.mode;
    recording.replay.level = options.level;
    recording.replay.car = options.car;
    recording.replay.seed = options.seed;
    platform::Button::SetTapObserver([&taps = recording.taps](const platform::Button& b) {
        taps.push_back(b.gameObject().Path());
    });
}

void RecordFrame(Recording& recording, float seconds) {
    ReplayFrame f;
    f.seconds = seconds;
    f.input = Replay::Capture();
    f.input.taps = std::move(recording.taps);
    recording.taps.clear();
    recording.replay.frames.push_back(std::move(f));
}

// Writes the recording; the run's exit code, or 3 when a run that went well was not written.
int FinishRecording(const HeadlessOptions& options, const Recording& recording, int code) {
    platform::Button::SetTapObserver({});
    if (platform::IoStatus s =
            platform::WriteFileAtomic(*options.recordPath, recording.replay.Serialize());
        !s) {
        Complain("recording not written: " + s.error);
        return code != 0 ? code : 3;
    }
    return code;
}

// A run that went its way but logged errors (scene data faults, a save that failed) did not go
// well: 1 with the first of them said, else `code`.
int CodeAfterErrors(platform::Engine& engine, std::size_t logFrom, int code) {
    if (code != 0)
        return code;
    const std::vector<platform::LogLine> lines = engine.LogLines();
    std::size_t errors = 0;
    const platform::LogLine* first = nullptr;
    for (std::size_t i = logFrom; i < lines.size(); ++i) {
        if (lines[i].level != platform::LogLevel::Error)
            continue;
        ++errors;
        if (!first)
            first = &lines[i];
    }
    if (!first)
        return code;
    Complain("the run logged " + std::to_string(errors) + " error(s), the first: " + first->text);
    return 1;
}

}  // namespace

int RunHeadless(platform::Engine& engine, const HeadlessOptions& options) {
    const std::size_t logFrom = engine.LogLines().size();
    std::optional<ScriptRunner> runner;
    std::optional<Replay> replay;
    if (!ReadScript(options, runner) || !ReadReplay(options, replay))
        return 1;
    std::optional<Recording> recording;
    if (options.recordPath)
        StartRecording(options, recording.emplace());

    int code = 0;
    const long long plainFrames =
        static_cast<long long>(std::llround(std::max(0.0, options.seconds) / options.frameSeconds));
    for (long long frame = 0;; ++frame) {
        float seconds = options.frameSeconds;
        const Step step = BeforeFrame(replay, runner, options, frame, plainFrames, seconds);
        if (step == Step::Fail)
            code = 1;
        if (step != Step::Frame || platform::Application::quitRequested())
            break;
        if (recording && recording->replay.frames.size() >= std::size_t{Replay::kMaxFrames}) {
            Complain("the recording holds the most frames a replay may have (" +
                     std::to_string(Replay::kMaxFrames) + ", four hours); the run stops there");
            code = 1;
            break;
        }
        if (recording)
            RecordFrame(*recording, seconds);
        if (options.frame) {
            if (!options.frame(seconds))
                break;
        } else {
            engine.Frame(seconds);
        }
    }
    code = CodeAfterErrors(engine, logFrom, code);
    return recording ? FinishRecording(options, *recording, code) : code;
}

}  // namespace game
