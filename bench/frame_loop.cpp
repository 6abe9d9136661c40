// Cost of one engine frame with many behaviours (active, or on inactive objects), and of name /
// tag lookups among many objects. Prints the cost per object at 10,000 against 1,000 objects,
// which stays flat while the frame's lists stay dense.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench_world.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/engine/engine.h"

namespace {

using platform::GameObject;

// Times whole engine frames over worlds filled with do-nothing, counting or deactivated
// behaviours, plus lookups by name and tag. Each benchmark function builds its own engine and
// world, so nothing carries over between runs. The results meet in main, which finds them by name
// in the reporter, takes the empty frame's cost off the populated ones and compares the cost per
// object at the two sizes.
class Idle : public platform::Behaviour {};

class Busy : public platform::Behaviour {
  public:
    void Update() override { ++ticks; }
    long long ticks = 0;
};

platform::EngineConfig QuietConfig() {
    platform::EngineConfig config;
    config.persistentDataPath = "/tmp/stuntyard-bench";
    config.echoLog = false;
    return config;
}

template <class B>
void BM_Frame(benchmark::State& state) {
    platform::Engine engine(QuietConfig());
    for (int i = 0; i < state.range(0); ++i)
        GameObject::Create("o")->AddComponent<B>();
    // Run before timing begins, so first-frame work such as Start stays out of the measured
    // frames.
    engine.Frame(1.0f / 60.0f);  // Start runs once
    for (auto _ : state)
        engine.Frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// main looks these results up as the name plus "/1000" or "/10000", so a changed name or size must
// be changed there too, or the comparison is skipped.
BENCHMARK(BM_Frame<Idle>)->Name("Frame/idle_behaviours")->Arg(1000)->Arg(10000);
BENCHMARK(BM_Frame<Busy>)->Name("Frame/updating_behaviours")->Arg(1000)->Arg(10000);

void BM_FrameInactive(benchmark::State& state) {
    platform::Engine engine(QuietConfig());
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* o = GameObject::Create("o");
        o->AddComponent<Busy>();
        o->SetActive(false);
    }
    for (auto _ : state)
        engine.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameInactive)->Name("Frame/behaviours_on_inactive_objects")->Arg(10000);

// The frame with nothing in it, to take out of the per-object figures.
void BM_FrameEmpty(benchmark::State& state) {
    platform::Engine engine(QuietConfig());
    for (auto _ : state)
        engine.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameEmpty)->Name("Frame/empty");

void BM_Find(benchmark::State& state) {
    platform::Engine engine(QuietConfig());
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject::Create("object-" + std::to_string(i))->SetTag(i % 2 ? "Coin" : "Hurdle");
    }
    // Created after the n others and alone in its name and tag, so a lookup that scans in creation
    // order has to pass them all.
    GameObject::Create("Target")->SetTag("GameController");
    for (auto _ : state) {
        // Keeps the compiler from dropping a lookup whose result is otherwise unused.
        benchmark::DoNotOptimize(GameObject::Find("Target"));
        benchmark::DoNotOptimize(GameObject::FindWithTag("GameController"));
    }
}
BENCHMARK(BM_Find)->Name("Find/name_and_tag")->Arg(1000)->Arg(10000);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto* empty = reporter.Find("Frame/empty");
    // Stays zero when a benchmark filter leaves the empty frame out; the per-object figures then
    // include the fixed cost of a frame.
    double base = empty ? empty->cpuNs : 0.0;
    for (const char* kind : {"Frame/idle_behaviours", "Frame/updating_behaviours"}) {
        const auto* few = reporter.Find(std::string(kind) + "/1000");
        const auto* many = reporter.Find(std::string(kind) + "/10000");
        if (!few || !many)
            continue;
        // With an empty frame of 500 ns, 2500 ns at 1000 objects gives 2 ns each, and 22500 ns at
        // 10000 gives 2.2, a ratio of 1.1 against the goal of 1.30.
        double perFew = (few->cpuNs - base) / 1000.0;
        double perMany = (many->cpuNs - base) / 10000.0;
        std::printf("%-58s %10.3f ns at 1000, %.3f ns at 10000\n",
                    (std::string(kind) + ": per object").c_str(), perFew, perMany);
        // Below a tenth of a nanosecond there is no per-object cost left to compare.
        if (perFew < 0.1 && perMany < 0.1)
            continue;
        std::string what = std::string(kind) + ": per object, 10000 / 1000";
        bench::PrintFigure(what.c_str(), perMany / perFew, "", 1.30);
    }
    // The division by 1000 here turns nanoseconds into microseconds; the figure is for the whole
    // frame, with the empty frame's cost left in.
    if (const auto* inactive = reporter.Find("Frame/behaviours_on_inactive_objects/10000"))
        bench::PrintFigure("frame with 10000 behaviours on inactive objects",
                           inactive->cpuNs / 1000.0, "us", 5.0);
    return 0;
}
