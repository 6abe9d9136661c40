// Whole levels driven headless by the autopilot, as `--headless --mode … --autopilot` plays
// them: from the scene load to the outcome dialog, at the fixed 1/60 s frame. The counter
// `realtime_factor` is the game time played per second of the machine's time. The same drives
// are then run as whole processes of the game (`stuntyard --headless ... --autopilot`, start-up,
// content, the drive, the durable save and the exit), and the two factors compared.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_world.h"

#include "content/game_scenes.h"
#include "level/level_outcome.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/engine/engine.h"
#include "runs/level_start.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The game program `name` beside this one, started with `args` and its output thrown away.
// Whether it exited 0; `cpuSeconds` gets the user and system time it used.
bool RunProgram(const std::string& name, std::vector<std::string> args, double* cpuSeconds) {
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    std::string program = (self.parent_path() / name).string();
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    int failed = posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    int status = 0;
    rusage used{};
    bool ok = failed == 0 && wait4(pid, &status, 0, &used) == pid && WIFEXITED(status) &&
              WEXITSTATUS(status) == 0;
    auto seconds = [](timeval t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    if (cpuSeconds)
        *cpuSeconds = seconds(used.ru_utime) + seconds(used.ru_stime);
    return ok;
}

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
    double cpuSeconds = 0.0;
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
        const double cpuStart = ProcessCpuSeconds();
        game::LevelOutcome outcome;
        int frames = 0;
        for (; frames < 60 * 600 && !outcome.decided; ++frames) {
            engine->Frame(kFrame);
            outcome = game::ReadLevelOutcome();
        }
        wallSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpuSeconds += ProcessCpuSeconds() - cpuStart;
        gameSeconds += frames * static_cast<double>(kFrame);
        won = won && outcome.won;
    }
    state.SetLabel(std::string(drive.mode) + " " + std::to_string(drive.level) +
                   (won ? ", won" : ", NOT WON"));
    state.counters["game_seconds"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["realtime_factor"] = wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0;
    state.counters["cpu_factor"] = cpuSeconds > 0.0 ? gameSeconds / cpuSeconds : 0.0;
}
BENCHMARK(BM_HeadlessLevel)
    ->DenseRange(0, static_cast<int>(std::size(kDrives)) - 1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The same drive as a whole process of the game binary beside this program.
void BM_HeadlessProcess(benchmark::State& state) {
    const Drive& drive = kDrives[state.range(0)];
    std::string data =
        (std::filesystem::temp_directory_path() / "stuntyard-bench-process").string();
    std::filesystem::remove_all(data);
    std::string level = std::to_string(drive.level);
    std::vector<std::string> args = {"--headless",  "--mode",     drive.mode,
                                     "--autopilot", "--data-dir", data};
    if (std::string(drive.mode) != "free") {
        args.push_back("--level");
        args.push_back(level);
    }
    RunProgram("stuntyard", args, nullptr);  // the first launch writes the save and the settings
    bool won = true;
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        double cpu = 0.0;
        won = RunProgram("stuntyard", args, &cpu) && won;
        wallSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpuSeconds += cpu;
    }
    state.SetLabel(std::string(drive.mode) + " " + level + (won ? ", won" : ", NOT WON"));
    state.counters["wall_ms"] = 1e3 * wallSeconds / static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = 1e3 * cpuSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HeadlessProcess)
    ->DenseRange(0, static_cast<int>(std::size(kDrives)) - 1)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Start-up and exit alone: `--version` of the program headless runs start, and of the window
// build, whose libraries (SDL and the fifty it loads) the first one leaves out.
void BM_StartUp(benchmark::State& state) {
    const std::string program = state.range(0) == 0 ? "stuntyard" : "stuntyard-window";
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        double cpu = 0.0;
        RunProgram(program, {"--version"}, &cpu);
        wallSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpuSeconds += cpu;
    }
    state.SetLabel(program);
    state.counters["wall_ms"] = 1e3 * wallSeconds / static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = 1e3 * cpuSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartUp)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto* headless = reporter.Find("BM_StartUp/0");
    const auto* window = reporter.Find("BM_StartUp/1");
    if (headless && window) {
        std::printf(
            "start-up and exit (--version): stuntyard %.1f ms (%.1f ms CPU), "
            "stuntyard-window %.1f ms (%.1f ms CPU)\n",
            headless->counters.at("wall_ms"), headless->counters.at("cpu_ms"),
            window->counters.at("wall_ms"), window->counters.at("cpu_ms"));
    }
    for (std::size_t i = 0; i < std::size(kDrives); ++i) {
        const auto* loop = reporter.Find("BM_HeadlessLevel/" + std::to_string(i));
        const auto* process = reporter.Find("BM_HeadlessProcess/" + std::to_string(i));
        if (!loop || !process)
            continue;
        double gameSeconds = loop->counters.at("game_seconds");
        double loopFactor = loop->counters.at("realtime_factor");
        double processFactor = gameSeconds / (process->counters.at("wall_ms") / 1e3);
        double loopCpuFactor = loop->counters.at("cpu_factor");
        double processCpuFactor = gameSeconds / (process->counters.at("cpu_ms") / 1e3);
        std::string name = std::string(kDrives[i].mode) + " " + std::to_string(kDrives[i].level);
        std::printf("%-12s frame loop %6.0f x (CPU %6.0f x), process %6.0f x (CPU %6.0f x)\n",
                    name.c_str(), loopFactor, loopCpuFactor, processFactor, processCpuFactor);
        bench::PrintFigure((name + ": process / frame loop speed").c_str(),
                           processFactor / loopFactor, "", 0.8, false);
        // The same in CPU time: what the process does beyond the loop, without the waits (the
        // durable save's fsync calls, other programs on the machine).
        std::printf("%-58s %10.3f\n", (name + ": the same in CPU time").c_str(),
                    processCpuFactor / loopCpuFactor);
    }
    return 0;
}
