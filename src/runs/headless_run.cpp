#include "runs/headless_run.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/engine/engine.h"
#include "platform/storage/storage.h"
#include "platform/ui/button.h"
#include "runs/replay.h"
#include "runs/script.h"
#include "runs/script_runner.h"

namespace game {

namespace {

void Complain(const std::string& line) {
    std::fprintf(stderr, "stuntyard: %s\n", line.c_str());
}

}  // namespace

int RunHeadless(platform::Engine& engine, const HeadlessOptions& options) {
    const float dt = options.frameSeconds;
    std::optional<ScriptRunner> runner;
    std::optional<Replay> replay;
    if (options.scriptPath) {
        std::string error;
        auto text = platform::ReadFile(*options.scriptPath, &error);
        std::optional<Script> script;
        if (text)
            script = Script::Parse(*text, error);
        if (!script) {
            Complain(*options.scriptPath + ": " + error);
            return 1;
        }
        ScriptRunner::Hooks hooks;
        hooks.autopilot = options.autopilot;
        hooks.print = options.print;
        hooks.screenshot = options.screenshot;
        runner.emplace(std::move(*script), std::move(hooks));
    }
    if (options.replayPath) {
        std::string error;
        auto text = platform::ReadFile(*options.replayPath, &error);
        if (text)
            replay = Replay::Parse(*text, options.version, error);
        if (!replay) {
            Complain(*options.replayPath + ": " + error);
            return 1;
        }
    }

    // Every tap the game takes between two frames belongs to the next frame's inputs: script
    // taps come before it, taps from the game's own behaviours (the autopilot's nitro) came
    // during the last one and act from the next on.
    std::optional<Replay> recording;
    std::vector<std::string> taps;
    if (options.recordPath) {
        recording.emplace();
        recording->version = options.version;
        recording->mode = options.mode;
        recording->level = options.level;
        recording->car = options.car;
        recording->seed = options.seed;
        platform::Button::SetTapObserver(
            [&taps](const platform::Button& b) { taps.push_back(b.gameObject().Path()); });
    }

    int code = 0;
    const long long plainFrames =
        static_cast<long long>(std::llround(std::max(0.0, options.seconds) / dt));
    for (long long frame = 0;; ++frame) {
        float seconds = dt;
        if (replay) {
            if (frame >= static_cast<long long>(replay->frames.size()))
                break;
            const ReplayFrame& f = replay->frames[static_cast<std::size_t>(frame)];
            seconds = f.seconds;
            Replay::Apply(f.input);
            for (const std::string& path : f.input.taps) {
                platform::GameObject* o = ScriptRunner::FindActive(path);
                auto* button = o ? o->GetComponent<platform::Button>() : nullptr;
                if (!button || !button->Tap()) {
                    Complain("replay frame " + std::to_string(frame) + ": cannot tap '" + path +
                             "'; the run has gone another way");
                    code = 1;
                    break;
                }
            }
            if (code != 0)
                break;
        }
        if (runner) {
            ScriptRunner::Status s = runner->BeforeFrame(dt);
            if (s == ScriptRunner::Status::Failed) {
                Complain(*options.scriptPath + ": " + runner->error());
                code = 1;
                break;
            }
            if (s == ScriptRunner::Status::Finished)
                break;
        } else if (!replay && frame >= plainFrames) {
            break;
        }
        if (platform::Application::quitRequested())
            break;
        if (recording) {
            ReplayFrame f;
            f.seconds = seconds;
            f.input = Replay::Capture();
            f.input.taps = std::move(taps);
            taps.clear();
            recording->frames.push_back(std::move(f));
        }
        if (options.frame) {
            if (!options.frame(seconds))
                break;
        } else {
            engine.Frame(seconds);
        }
    }

    if (recording) {
        platform::Button::SetTapObserver({});
        if (platform::IoStatus s =
                platform::WriteFileAtomic(*options.recordPath, recording->Serialize());
            !s) {
            Complain("recording not written: " + s.error);
            return code != 0 ? code : 3;
        }
    }
    return code;
}

}  // namespace game
