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
#include <ctime>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "bench_world.h"
#include "big_level.h"
#include "content/game_content.h"
#include "content/game_scenes.h"
#include "content/road_builder.h"
#include "content/road_curve.h"
#include "level/level_outcome.h"
#include "platform/core/scene_manager.h"
#include "platform/render/frame_view.h"
#include "platform/storage/json.h"
#include "platform/storage/storage.h"
#include "runs/level_start.h"

namespace {

// Counted only while a measurement asks for it: through operator new (our code and the
// standard containers, allocation_counter.h) and through Bullet's own allocator, apart.
bool& g_counting = bench::countAllocations;
long long& g_ours = bench::allocations;
long long g_bullet = 0;

void* BulletAlloc(std::size_t size) {
    if (g_counting)
        ++g_bullet;
    return std::malloc(size);
}

void BulletFree(void* p) {
    std::free(p);
}

constexpr float kFrame = 1.0f / 60.0f;

// This thread's CPU seconds: on a machine shared with other work, wall time stretches with the
// load while CPU time does not (the big levels and the frame view are timed this way).
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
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

// Objects in the subtree of `object`, itself included.
int CountObjects(const platform::GameObject& object) {
    int count = 1;
    const platform::Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i)
        count += CountObjects(t.GetChild(i)->gameObject());
    return count;
}

// A quiet engine with its data in a fresh temporary folder and a fixed seed, so every level
// bench plays the same run.
platform::EngineConfig BenchConfig() {
    platform::EngineConfig config;
    std::string pattern =
        (std::filesystem::temp_directory_path() / "stuntyard-bench-XXXXXX").string();
    config.persistentDataPath = ::mkdtemp(pattern.data()) ? pattern : "/tmp/stuntyard-bench";
    config.echoLog = false;
    config.randomSeed = 12345;
    return config;
}

// The heaviest level the game ships (most pieces, props and volumes), or a level `copies`
// times as big (big_level.h), played as the game plays it: the gameplay scene with its
// controller, cars, HUD and dialogs, the autopilot at the wheel. One drive from the end of the
// intro to the outcome (or two minutes); every frame of it timed on its own, in CPU time.

// The prepared level loaded as the game loads it and played through its intro cut scenes and
// countdown, so that what is measured next is driving.
void PlayThroughIntro(platform::Engine& engine) {
    game::RegisterGameScenes(engine.scenes());
    platform::SceneManager::LoadScene("GamePlay");
    for (int i = 0; i < 60 * 15 && !game::ReadLevelOutcome().decided; ++i)
        engine.Frame(kFrame);
}

void BM_LevelFrame(benchmark::State& state) {
    const int copies = static_cast<int>(state.range(0));
    for (auto _ : state) {
        platform::Engine engine(BenchConfig());
        std::string error;
        if (!bench::StartBigLevel(copies, &error)) {
            state.SkipWithError(("no level to play: " + error).c_str());
            return;
        }
        PlayThroughIntro(engine);
        int objects = 0;
        for (platform::GameObject* root : engine.activeScene().RootObjects())
            objects += CountObjects(*root);

        std::vector<double> micros;
        micros.reserve(60 * 120);
        g_ours = 0;
        g_bullet = 0;
        double total = 0.0;
        while (micros.size() < 60 * 120 && !game::ReadLevelOutcome().decided) {
            g_counting = true;
            double start = ThreadSeconds();
            engine.Frame(kFrame);
            double seconds = ThreadSeconds() - start;
            g_counting = false;
            total += seconds;
            micros.push_back(seconds * 1e6);
        }
        state.SetIterationTime(total);
        if (micros.empty())
            continue;
        auto perFrame = [&](double n) { return n / static_cast<double>(micros.size()); };
        state.counters["frames"] = static_cast<double>(micros.size());
        state.counters["objects"] = objects;
        state.counters["allocs_game"] = perFrame(static_cast<double>(g_ours));
        state.counters["allocs_bullet"] = perFrame(static_cast<double>(g_bullet));
        std::sort(micros.begin(), micros.end());
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p90_us"] = micros[micros.size() * 9 / 10];
        state.counters["ns_per_object"] = micros[micros.size() / 2] * 1e3 / objects;
    }
}
// The frame view a window draws from (Engine::UpdateFrameView) after each frame: of the main
// menu, or of the gameplay scene on the heaviest level or one `copies` times as big, the
// autopilot driving. Only the view is timed (CPU time); its heap allocations are counted apart. A
// view allocates only when something in it changed (a new widget, a text grown longer, a renamed or
// re-parented object), so the share of views that allocate at all is given too.
void BM_FrameView(benchmark::State& state) {
    const int copies = static_cast<int>(state.range(0));
    platform::Engine engine(BenchConfig());
    std::string error;
    if (copies > 0 && !bench::StartBigLevel(copies, &error)) {
        state.SkipWithError(("no level to play: " + error).c_str());
        return;
    }
    game::RegisterGameScenes(engine.scenes());
    platform::SceneManager::LoadScene(copies > 0 ? "GamePlay" : "MainMenu");
    const glm::vec2 canvas(1280.0f, 720.0f);
    // Into the drive (or the menu's idle loop), and a second view to settle the memory.
    for (int i = 0; i < 60 * 12; ++i)
        engine.Frame(kFrame);
    engine.UpdateFrameView(canvas);
    engine.UpdateFrameView(canvas);
    long long views = 0;
    long long allocations = 0;
    long long allocating = 0;
    std::size_t widgets = 0;
    for (auto _ : state) {
        if (game::ReadLevelOutcome().decided) {
            platform::SceneManager::LoadScene("GamePlay");
            for (int i = 0; i < 60 * 12; ++i)
                engine.Frame(kFrame);
            engine.UpdateFrameView(canvas);
        }
        engine.Frame(kFrame);
        g_ours = 0;
        g_counting = true;
        double start = ThreadSeconds();
        const platform::FrameView& view = engine.UpdateFrameView(canvas);
        double seconds = ThreadSeconds() - start;
        g_counting = false;
        state.SetIterationTime(seconds);
        allocations += g_ours;
        allocating += g_ours > 0 ? 1 : 0;
        ++views;
        widgets = view.widgets.size();
    }
    state.counters["allocs_view"] = static_cast<double>(allocations) / static_cast<double>(views);
    state.counters["views_allocating"] =
        static_cast<double>(allocating) / static_cast<double>(views);
    state.counters["widgets"] = static_cast<double>(widgets);
}
BENCHMARK(BM_FrameView)->ArgName("copies")->Arg(0)->Arg(1)->Arg(10)->Arg(100)->UseManualTime();

BENCHMARK(BM_LevelFrame)
    ->ArgName("copies")
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Iterations(1)
    ->UseManualTime();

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

// The same level with each road replaced by a flat box of the road's area at its start, for
// the cost of the roads' meshes and triangle surfaces against plain boxes. Written next to the
// engine's data; its path, or "" when the level has no road.
std::string WithRoadsAsBoxes(const game::LevelFile& level, const std::string& folder) {
    std::optional<std::string> text = platform::ReadFile(level.path);
    std::optional<platform::Json> json = text ? platform::ParseJson(*text) : std::nullopt;
    if (!json || level.roads.empty())
        return "";
    std::size_t road = 0;
    for (platform::Json& piece : (*json)["pieces"]) {
        if (piece.value("type", "") != "road" || road >= level.roads.size())
            continue;
        float area = 0.0f, width = 8.0f;
        glm::vec3 at(0.0f);
        for (const auto& part : game::RoadParts(level.roads[road])) {
            const game::RoadCurve curve(part);
            if (curve.empty())
                continue;
            width = part.front().width;
            at = part.front().position;
            area += curve.length() * width;
        }
        piece = {{"type", "box"},
                 {"position", {at.x, at.y - 0.15f, at.z}},
                 {"size", {width, 0.3f, std::max(area / width, 0.1f)}}};
        ++road;
    }
    const std::string path = folder + "/roads_as_boxes.json";
    return platform::WriteFileAtomic(path, platform::DumpJson(*json)) ? path : "";
}

void BM_ShippedLevelFrame(benchmark::State& state) {
    for (auto _ : state) {
        const platform::EngineConfig config = BenchConfig();
        platform::Engine engine(config);
        const game::LevelFile* level = HeaviestLevel();
        std::string error;
        std::string path = level ? level->path : "";
        if (level && state.range(0) != 0)
            path = WithRoadsAsBoxes(*level, config.persistentDataPath);
        if (path.empty() || !game::PrepareLevelStart({"", std::nullopt, path, true}, &error)) {
            state.SkipWithError(("no level to play: " + error).c_str());
            return;
        }
        PlayThroughIntro(engine);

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
BENCHMARK(BM_ShippedLevelFrame)
    ->ArgName("roads_as_boxes")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime();

}  // namespace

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
    if (const auto* level = reporter.Find("BM_LevelFrame/copies:1")) {
        bench::PrintFigure("frame, heaviest shipped level (autopilot drive): median",
                           level->counters.at("median_us"), "us", 25.0);
        std::printf("%-58s %10.3f     (game code and engine)\n",
                    "frame, heaviest shipped level: heap allocations a frame",
                    level->counters.at("allocs_game"));
    }
    const auto* ten = reporter.Find("BM_LevelFrame/copies:10");
    const auto* hundred = reporter.Find("BM_LevelFrame/copies:100");
    for (const auto* big : {ten, hundred}) {
        if (!big)
            continue;
        std::string what =
            big == ten ? "frame, level 10x the heaviest" : "frame, level 100x the heaviest";
        std::printf("%-58s %10.3f us  (%.0f objects, %.1f ns an object)\n",
                    (what + ": median").c_str(), big->counters.at("median_us"),
                    big->counters.at("objects"), big->counters.at("ns_per_object"));
        std::printf("%-58s %10.3f     (game code and engine)\n",
                    (what + ": heap allocations a frame").c_str(), big->counters.at("allocs_game"));
    }
    const char* viewNames[] = {"main menu", "heaviest shipped level", "level 10x the heaviest",
                               "level 100x the heaviest"};
    const char* viewKeys[] = {"BM_FrameView/copies:0", "BM_FrameView/copies:1",
                              "BM_FrameView/copies:10", "BM_FrameView/copies:100"};
    for (int i = 0; i < 4; ++i) {
        const auto* f = reporter.Find(viewKeys[i]);
        if (!f)
            continue;
        std::string what = std::string("frame view, ") + viewNames[i];
        std::printf("%-58s %10.3f us  (%.0f widgets)\n", (what + ": build").c_str(), f->ns / 1e3,
                    f->counters.at("widgets"));
        std::printf("%-58s %10.3f     (in %.2f %% of views)\n",
                    (what + ": heap allocations a view").c_str(), f->counters.at("allocs_view"),
                    100.0 * f->counters.at("views_allocating"));
    }
    if (ten && hundred)
        bench::PrintFigure(
            "frame per object, 100x level / 10x level",
            hundred->counters.at("ns_per_object") / ten->counters.at("ns_per_object"), "", 1.30);
    return 0;
}
