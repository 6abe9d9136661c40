// Whole levels driven headless by the autopilot, as `--headless --mode … --autopilot` plays
// them: from the scene load to the outcome dialog, at the fixed 1/60 s frame. The counter
// `realtime_factor` is the game time played per second of the machine's time.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "content/game_scenes.h"
#include "level/level_outcome.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/engine/engine.h"
#include "runs/level_start.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Drive {
    const char* mode;
    int level;
};

constexpr Drive kDrives[] = {{"career", 3},  {"career", 8}, {"mega", 2},
                             {"special", 4}, {"time", 5},   {"free", 1}};

void BM_HeadlessLevel(benchmark::State& state) {
    const Drive& drive = kDrives[state.range(0)];
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
    bool won = true;
    for (auto _ : state) {
        platform::EngineConfig config;
        config.persistentDataPath =
            (std::filesystem::temp_directory_path() / "stuntyard-bench-headless").string();
        std::filesystem::remove_all(config.persistentDataPath);
        config.echoLog = false;
        config.headless = true;
        auto engine = std::make_unique<platform::Engine>(config);
        game::RegisterGameScenes(engine->scenes());
        game::LevelStartRequest request;
        request.mode = drive.mode;
        if (std::string(drive.mode) != "free")
            request.level = drive.level;
        request.autopilot = true;
        std::string error;
        if (!game::PrepareLevelStart(request, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        platform::SceneManager::LoadScene("GamePlay");
        const auto start = std::chrono::steady_clock::now();
        game::LevelOutcome outcome;
        int frames = 0;
        for (; frames < 60 * 600 && !outcome.decided; ++frames) {
            engine->Frame(kFrame);
            outcome = game::ReadLevelOutcome();
        }
        wallSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gameSeconds += frames * static_cast<double>(kFrame);
        won = won && outcome.won;
    }
    state.SetLabel(std::string(drive.mode) + " " + std::to_string(drive.level) +
                   (won ? ", won" : ", NOT WON"));
    state.counters["game_seconds"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["realtime_factor"] = wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0;
}
BENCHMARK(BM_HeadlessLevel)
    ->DenseRange(0, static_cast<int>(std::size(kDrives)) - 1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
