// What the game feel costs the desktop window: the heaviest shipped level driven by the
// autopilot, its frames drawn in turns with and without the driving read-outs (the dashboard:
// speed, checkpoints, times, the route map, the wrong-way hint) and the car's effects. "With"
// is the worst the game can show at once: a slide (smoke at both rear wheels, the whole pool of
// skid marks laid in the car's trail) with the nitro burning (both streaks), landing (the puff)
// while scraping (sparks) and taking a coin (the sparkle); "without" hides the dashboard and
// stops every effect. Blocks of frames
// alternate so that both meet the same load on the machine; each frame is the engine's frame
// with its view plus render and widgets until the GPU is done (DesktopApp::lastCost), at a
// fixed 1/60 s, vsync off. It also counts the heap allocations (operator new: the engine's, the
// game's, the window's and ImGui's) of the steady frames with everything on.
// Needs a display: run under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1 for Mesa's software renderer.
//
//     bench_feel_frame [--benchmark_repetitions=N] [hud] [particles] [marks]
//
// Naming parts measures only those against none (all three when none is named).
//
// With STUNTYARD_FEEL_SHOT=FILE.png set it also writes the last frame with everything on, to
// see what was measured.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "big_level.h"
#include "content/game_scenes.h"
#include "gameplay/car_effects.h"
#include "gameplay/driving_hud.h"
#include "gameplay/game_play_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/engine/engine.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "window/desktop_app.h"

namespace {

using namespace platform;

// The shared operator-new counter (allocation_counter.h), by the names this bench reads.
bool& g_counting = bench::countAllocations;
long long& g_allocations = bench::allocations;

// The whole process's CPU time, Mesa's rasteriser threads included: on a machine shared with
// other work it is stretched less than the wall clock.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Median(std::vector<double> v) {
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The level in its window, and the switch between the two looks.
struct FeelScene {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<desktop::DesktopApp> app;
    game::CarEffects* effects = nullptr;
    game::DrivingHud* hud = nullptr;
    GameObject* car = nullptr;

    bool Open(std::string* error) {
        EngineConfig config;
        config.echoLog = false;
        config.persistentDataPath = "/tmp/stuntyard-bench-feel";
        std::filesystem::remove_all(config.persistentDataPath);
        config.randomSeed = 12345;
        engine = std::make_unique<Engine>(config);
        if (!bench::StartBigLevel(1, error))
            return false;
        game::RegisterGameScenes(engine->scenes());
        SceneManager::LoadScene("GamePlay");
        desktop::DesktopOptions options;
        options.windowed = true;
        options.benchFrames = 1;  // vsync off
        options.controlsPath = config.persistentDataPath + "/controls.json";
        app = std::make_unique<desktop::DesktopApp>(*engine, options);
        if (!app->Open(error))
            return false;
        // After the intro and the countdown, with the car on its way.
        for (int i = 0; i < 60 * 11; ++i)
            app->Frame(1.0f / 60.0f);
        GameObject* holder = GameObject::FindWithTag("GameController");
        auto* director = holder ? holder->GetComponent<game::GamePlayManager>() : nullptr;
        car = director ? director->PlayerCar : nullptr;
        effects = car ? car->GetComponent<game::CarEffects>() : nullptr;
        if (GameObject* feel = GameObject::Find("DrivingFeel"))
            hud = feel->GetComponent<game::DrivingHud>();
        if (!effects || !hud) {
            *error = "the level has no car effects or driving read-outs";
            return false;
        }
        // The switch below decides what the effects show, not the car's own sliding.
        effects->SetEnabled(false);
        return true;
    }

    std::vector<ParticleSystem*> Systems() const {
        std::vector<ParticleSystem*> all = {
            effects->smoke[0],    effects->smoke[1],    effects->dust[0],
            effects->dust[1],     effects->landingPuff, effects->sparks,
            effects->coinSparkle, effects->streaks[0],  effects->streaks[1]};
        std::erase(all, nullptr);
        return all;
    }

    // Which parts "with" shows; all of them unless the command line names some.
    bool showHud = true;
    bool showParticles = true;
    bool showMarks = true;

    void Show(bool on) {
        hud->SetEnabled(on && showHud);
        if (hud->panel)
            hud->panel->SetActive(on && showHud);
        for (ParticleSystem* p : Systems()) {
            if (on && showParticles)
                p->Play();
            else
                p->Stop();
        }
        for (MeshRenderer* mark : effects->skidMarks)
            mark->enabled = on && showMarks;
    }

    // The marks follow the car as a fresh skid would lie behind it.
    void LayTrail() {
        const Transform& t = car->transform();
        for (std::size_t i = 0; i < effects->skidMarks.size(); ++i) {
            const float side = i % 2 == 0 ? -0.7f : 0.7f;
            const float back = 1.5f + 0.45f * static_cast<float>(i / 2);
            Transform& mark = effects->skidMarks[i]->transform();
            mark.SetPosition(t.position() - t.forward() * back + t.right() * side - t.up() * 0.45f);
            mark.SetRotation(t.rotation());
            effects->skidMarks[i]->material.color.a = 0.6f;
        }
    }
};

FeelScene* g_scene = nullptr;
double g_withMs = 0.0;
double g_withoutMs = 0.0;
double g_withCpuMs = 0.0;
double g_withoutCpuMs = 0.0;
double g_steadyAllocations = 0.0;

// Frames in blocks of 12, with and without in turns; the first 3 frames after each switch are
// left out (a first picture, a widget shown again).
void BM_FeelFrame(benchmark::State& state) {
    constexpr int kBlock = 12;
    constexpr int kSettle = 3;
    std::vector<double> with;
    std::vector<double> without;
    std::vector<double> withCpu;
    std::vector<double> withoutCpu;
    std::vector<double> allocations;
    int frame = 0;
    for (auto _ : state) {
        const bool on = (frame / kBlock) % 2 == 0;
        if (frame % kBlock == 0)
            g_scene->Show(on);
        if (on)
            g_scene->LayTrail();
        g_allocations = 0;
        const double cpuFrom = CpuMs();
        g_counting = true;
        const bool open = g_scene->app->Frame(1.0f / 60.0f);
        g_counting = false;
        const double cpu = CpuMs() - cpuFrom;
        if (!open) {
            state.SkipWithError("the window closed");
            break;
        }
        const desktop::FrameCost& cost = g_scene->app->lastCost();
        const double ms = cost.engineMs + cost.drawMs;
        state.SetIterationTime(ms / 1000.0);
        if (on && frame % kBlock == kBlock - 1) {
            if (const char* shot = std::getenv("STUNTYARD_FEEL_SHOT"))
                g_scene->app->SaveScreenshot(shot);
        }
        if (frame % kBlock >= kSettle) {
            (on ? with : without).push_back(ms);
            (on ? withCpu : withoutCpu).push_back(cpu);
            if (on)
                allocations.push_back(static_cast<double>(g_allocations));
        }
        ++frame;
    }
    g_withMs = Median(with);
    g_withoutMs = Median(without);
    g_withCpuMs = Median(withCpu);
    g_withoutCpuMs = Median(withoutCpu);
    g_steadyAllocations = Median(allocations);
    state.counters["with_ms"] = g_withMs;
    state.counters["without_ms"] = g_withoutMs;
    state.counters["feel_ms"] = g_withMs - g_withoutMs;
    state.counters["feel_cpu_ms"] = g_withCpuMs - g_withoutCpuMs;
    state.counters["steady_allocs"] = g_steadyAllocations;
}
BENCHMARK(BM_FeelFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FeelScene scene;
    if (argc > 1) {
        auto named = [&](const char* part) {
            for (int i = 1; i < argc; ++i) {
                if (std::string(argv[i]) == part)
                    return true;
            }
            return false;
        };
        scene.showHud = named("hud");
        scene.showParticles = named("particles");
        scene.showMarks = named("marks");
    }
    std::string error;
    if (!scene.Open(&error)) {
        std::fprintf(stderr, "bench_feel_frame: %s\n", error.c_str());
        return 1;
    }
    g_scene = &scene;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double cost = g_withMs - g_withoutMs;
    std::printf("desktop frame with the feel %.2f ms, without %.2f ms\n", g_withMs, g_withoutMs);
    std::printf("%-50s %7.3f (goal <= 1.00) %s\n", "read-outs and effects, ms of the frame", cost,
                cost <= 1.0 ? "met" : "MISSED");
    const double cpu = g_withCpuMs - g_withoutCpuMs;
    std::printf("process CPU a frame with the feel %.2f ms, without %.2f ms\n", g_withCpuMs,
                g_withoutCpuMs);
    std::printf("%-50s %7.3f (goal <= 1.00) %s\n", "read-outs and effects, process CPU ms", cpu,
                cpu <= 1.0 ? "met" : "MISSED");
    std::printf("%-50s %7.0f (goal 0) %s\n", "heap allocations, steady frame with everything on",
                g_steadyAllocations, g_steadyAllocations == 0.0 ? "met" : "MISSED");
    return 0;
}
