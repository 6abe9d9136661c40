// One game frame (Engine::Frame of 1/60 s: behaviours, a fixed physics step in five frames of
// six, contact callbacks) on the level-sized bench world (bench_world.h), with its hundred
// pickups standing still and spinning every frame. Each frame is timed on its own and the
// median printed; a counting allocator counts the heap allocations of steady frames, Bullet's
// own included.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "bench_world.h"
#include "content/game_content.h"
#include "content/game_scenes.h"
#include "level/level_outcome.h"
#include "platform/core/scene_manager.h"
#include "runs/level_start.h"

namespace {

// Counted only while a measurement asks for it: through operator new (our code and the
// standard containers) and through Bullet's own allocator, apart.
bool g_counting = false;
long long g_ours = 0;
long long g_bullet = 0;

void* CountedMalloc(std::size_t size) {
    if (g_counting)
        ++g_ours;
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void* BulletAlloc(std::size_t size) {
    if (g_counting)
        ++g_bullet;
    return std::malloc(size);
}

void BulletFree(void* p) {
    std::free(p);
}

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCountedFrames = 600;

void BM_GameFrame(benchmark::State& state) {
    bool spinning = state.range(0) != 0;
    bench::LayerWorld w(spinning);
    for (int i = 0; i < 300; ++i)
        w.engine->Frame(kFrame);  // settle: Awake, Start, the car on its circle

    std::vector<double> micros;
    micros.reserve(1 << 20);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        w.engine->Frame(kFrame);
        auto end = std::chrono::steady_clock::now();
        double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        if (micros.size() < micros.capacity())
            micros.push_back(seconds * 1e6);
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p90_us"] = micros[micros.size() * 9 / 10];
    }

    g_ours = 0;
    g_bullet = 0;
    int framesWithBulletAllocs = 0;
    for (int i = 0; i < kCountedFrames; ++i) {
        long long before = g_bullet;
        g_counting = true;
        w.engine->Frame(kFrame);
        g_counting = false;
        framesWithBulletAllocs += g_bullet != before ? 1 : 0;
    }
    auto perFrame = [](double n) { return n / static_cast<double>(kCountedFrames); };
    state.counters["allocs_ours"] = perFrame(static_cast<double>(g_ours));
    state.counters["allocs_bullet"] = perFrame(static_cast<double>(g_bullet));
    state.counters["frames_bullet_allocs"] = perFrame(framesWithBulletAllocs);
}
BENCHMARK(BM_GameFrame)->ArgName("pickups_spinning")->Arg(0)->Arg(1)->UseManualTime()->MinTime(2.0);

// The heaviest level the game ships (most pieces, volumes and pickups), played as the game
// plays it: the gameplay scene with its controller, cars, HUD and dialogs, the autopilot at the
// wheel. One drive from the end of the intro to the outcome (or two minutes); every frame of
// it timed on its own.
const game::LevelFile* HeaviestLevel() {
    const game::LevelFile* heaviest = nullptr;
    std::size_t most = 0;
    for (const auto& [number, level] : game::GameContent::Instance().levels) {
        std::size_t things = level.pieces.size() + level.items.size() + level.checkpoints.size() +
                             level.failVolumes.size() + level.coins.size() + level.nitros.size() +
                             level.hurdles.size() + level.landingZones.size() +
                             level.objectives.size();
        if (!heaviest || things > most) {
            heaviest = &level;
            most = things;
        }
    }
    return heaviest;
}

void BM_ShippedLevelFrame(benchmark::State& state) {
    for (auto _ : state) {
        platform::EngineConfig config;
        std::string pattern =
            (std::filesystem::temp_directory_path() / "stuntyard-bench-XXXXXX").string();
        config.persistentDataPath = ::mkdtemp(pattern.data()) ? pattern : "/tmp/stuntyard-bench";
        config.echoLog = false;
        config.randomSeed = 12345;
        platform::Engine engine(config);
        const game::LevelFile* level = HeaviestLevel();
        std::string error;
        if (!level || !game::PrepareLevelStart({"", std::nullopt, level->path, true}, &error)) {
            state.SkipWithError(("no level to play: " + error).c_str());
            return;
        }
        game::RegisterGameScenes(engine.scenes());
        platform::SceneManager::LoadScene("GamePlay");
        // The intro cut scenes and the countdown.
        for (int i = 0; i < 60 * 15 && !game::ReadLevelOutcome().decided; ++i)
            engine.Frame(kFrame);

        std::vector<double> micros;
        micros.reserve(60 * 120);
        g_ours = 0;
        g_bullet = 0;
        double total = 0.0;
        while (micros.size() < 60 * 120 && !game::ReadLevelOutcome().decided) {
            g_counting = true;
            auto start = std::chrono::steady_clock::now();
            engine.Frame(kFrame);
            auto end = std::chrono::steady_clock::now();
            g_counting = false;
            double seconds = std::chrono::duration<double>(end - start).count();
            total += seconds;
            micros.push_back(seconds * 1e6);
        }
        state.SetIterationTime(total);
        if (micros.empty())
            continue;
        auto perFrame = [&](double n) { return n / static_cast<double>(micros.size()); };
        state.counters["frames"] = static_cast<double>(micros.size());
        state.counters["allocs_game"] = perFrame(static_cast<double>(g_ours));
        state.counters["allocs_bullet"] = perFrame(static_cast<double>(g_bullet));
        std::sort(micros.begin(), micros.end());
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p90_us"] = micros[micros.size() * 9 / 10];
        state.SetLabel(level->path.substr(level->path.rfind('/') + 1));
    }
}
BENCHMARK(BM_ShippedLevelFrame)->Iterations(1)->UseManualTime();

}  // namespace

void* operator new(std::size_t size) {
    return CountedMalloc(size);
}
void* operator new[](std::size_t size) {
    return CountedMalloc(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (g_counting)
        ++g_ours;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (g_counting)
        ++g_ours;
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

int main(int argc, char** argv) {
    btAlignedAllocSetCustom(BulletAlloc, BulletFree);
    benchmark::Initialize(&argc, argv);
    bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    struct Case {
        const char* key;
        const char* name;
        double goalMicros;
    };
    const Case cases[] = {{"BM_GameFrame/pickups_spinning:0", "pickups still", 25.0},
                          {"BM_GameFrame/pickups_spinning:1", "100 pickups spinning", 40.0}};
    for (const Case& c : cases) {
        const auto* f = reporter.Find(c.key);
        if (!f)
            continue;
        std::string what = std::string("frame, ") + c.name;
        bench::PrintFigure((what + ": median").c_str(), f->counters.at("median_us"), "us",
                           c.goalMicros);
        bench::PrintFigure((what + ": heap allocations a frame, engine layer").c_str(),
                           f->counters.at("allocs_ours"), "", 0.0);
        // Bullet allocates when a new pair meets a compound shape (the car entering a pickup);
        // bare Bullet does the same, and frames without a new pair allocate nothing.
        std::printf("%-58s %10.3f     (in %.1f %% of frames)\n",
                    (what + ": heap allocations a frame, inside Bullet").c_str(),
                    f->counters.at("allocs_bullet"),
                    100.0 * f->counters.at("frames_bullet_allocs"));
    }
    if (const auto* level = reporter.Find("BM_ShippedLevelFrame")) {
        bench::PrintFigure("frame, heaviest shipped level (autopilot drive): median",
                           level->counters.at("median_us"), "us", 25.0);
        std::printf("%-58s %10.3f     (game code and engine)\n",
                    "frame, heaviest shipped level: heap allocations a frame",
                    level->counters.at("allocs_game"));
    }
    return 0;
}
