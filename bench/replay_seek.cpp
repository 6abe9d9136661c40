// Seeking in a watched replay: the theatre drives the level again from its start up to the
// frame asked for, so the worst seek is to the end of the longest run. The replay here is two
// minutes of free driving by the autopilot, recorded as `--record` records; each iteration
// seeks from the end back to the start and then to the end again.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/game_scenes.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "runs/level_start.h"
#include "runs/replay.h"
#include "runs/theatre.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 120 * 60;

std::unique_ptr<platform::Engine> MakeEngine() {
    platform::EngineConfig config;
    config.persistentDataPath =
        (std::filesystem::temp_directory_path() / "stuntyard-bench-seek").string();
    std::filesystem::remove_all(config.persistentDataPath);
    config.echoLog = false;
    config.headless = true;
    auto engine = std::make_unique<platform::Engine>(config);
    game::RegisterGameScenes(engine->scenes());
    return engine;
}

game::Replay RecordFreeDriving() {
    auto engine = MakeEngine();
    game::LevelStartRequest request;
    request.mode = "free";
    request.autopilot = true;
    std::string error;
    if (!game::PrepareLevelStart(request, &error))
        std::fprintf(stderr, "%s\n", error.c_str());
    platform::SceneManager::LoadScene("GamePlay");
    game::Replay replay;
    replay.version = "bench";
    replay.mode = "free";
    replay.level = 1;
    std::vector<std::string> taps;
    platform::Button::SetTapObserver(
        [&taps](const platform::Button& b) { taps.push_back(b.gameObject().Path()); });
    for (int i = 0; i < kFrames; ++i) {
        game::ReplayFrame f;
        f.seconds = kFrame;
        f.input = game::Replay::Capture();
        f.input.taps = std::move(taps);
        taps.clear();
        replay.frames.push_back(std::move(f));
        engine->Frame(kFrame);
    }
    platform::Button::SetTapObserver({});
    return replay;
}

void BM_SeekToTheEndOfTwoMinutes(benchmark::State& state) {
    const game::Replay replay = RecordFreeDriving();
    auto engine = MakeEngine();
    game::Theatre theatre;
    std::string error;
    if (!theatre.Start(replay, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        theatre.Seek(0);
        theatre.Seek(theatre.frameCount());
    }
    state.SetLabel(theatre.failure().empty() ? "whole replay played" : theatre.failure());
    state.counters["frames"] = static_cast<double>(theatre.frame());
}
BENCHMARK(BM_SeekToTheEndOfTwoMinutes)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
