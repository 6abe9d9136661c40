// Cost of one engine frame with many behaviours, and of name / tag lookups among many objects.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/engine/engine.h"

namespace {

using platform::GameObject;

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
    engine.Frame(1.0f / 60.0f);  // Start runs once
    for (auto _ : state)
        engine.Frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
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

void BM_Find(benchmark::State& state) {
    platform::Engine engine(QuietConfig());
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject::Create("object-" + std::to_string(i))->SetTag(i % 2 ? "Coin" : "Hurdle");
    }
    GameObject::Create("Target")->SetTag("GameController");
    for (auto _ : state) {
        benchmark::DoNotOptimize(GameObject::Find("Target"));
        benchmark::DoNotOptimize(GameObject::FindWithTag("GameController"));
    }
}
BENCHMARK(BM_Find)->Name("Find/name_and_tag")->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
