// One fixed physics step of the level-sized bench world (bench_world.h), stepped through our
// layer and, in the same run, with bare Bullet twice: with its default settings, which refresh
// every object's bounding box every step, and configured as our layer is (static objects' boxes
// made once, when added). The ratios (of CPU time) are printed at the end.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench_world.h"

namespace {

void BM_LayerStep(benchmark::State& state) {
    bench::LayerWorld w;
    for (int i = 0; i < 100; ++i)
        w.Step();  // settle
    for (auto _ : state)
        w.Step();
}

void BM_BareBulletStep(benchmark::State& state) {
    bench::BareWorld w(state.range(0) != 0);
    for (int i = 0; i < 100; ++i)
        w.Step();
    for (auto _ : state)
        w.Step();
}

// A ground with `count` loose crates (asleep once they have settled) or `count` trigger boxes
// that game code turns about their vertical axis before every step, as pickups spin, on a
// grid three metres apart.
struct CrowdWorld {
    std::unique_ptr<platform::Engine> engine;
    std::vector<platform::Transform*> spinning;
    float angle = 0.0f;

    CrowdWorld(int count, bool triggers) {
        platform::EngineConfig config;
        config.persistentDataPath =
            (std::filesystem::temp_directory_path() / "stuntyard-bench-crowd").string();
        config.echoLog = false;
        engine = std::make_unique<platform::Engine>(config);
        using platform::GameObject;
        GameObject* ground = GameObject::Create("Ground");
        ground->transform().SetPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<platform::BoxCollider>()->size = glm::vec3(400.0f, 1.0f, 400.0f);
        int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        for (int i = 0; i < count; ++i) {
            GameObject* o = GameObject::Create(triggers ? "Pickup" : "Crate");
            o->transform().SetPosition({-150.0f + 3.0f * static_cast<float>(i % side),
                                        triggers ? 1.5f : 0.5f,
                                        -150.0f + 3.0f * static_cast<float>(i / side)});
            auto* box = o->AddComponent<platform::BoxCollider>();
            box->isTrigger = triggers;
            if (triggers)
                spinning.push_back(&o->transform());
            else
                o->AddComponent<platform::RigidBody>()->mass = 20.0f;
        }
    }

    void Step() {
        angle += 1.8f;
        glm::quat turn = platform::Transform::FromEuler({0.0f, angle, 0.0f});
        for (platform::Transform* t : spinning)
            t->SetRotation(turn);
        engine->physics().Step(bench::kStep);
        engine->physics().DispatchContacts();
    }
};

void BM_CrowdStep(benchmark::State& state) {
    CrowdWorld w(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (int i = 0; i < 200; ++i)
        w.Step();  // the crates settle and fall asleep
    for (auto _ : state)
        w.Step();
}

BENCHMARK(BM_LayerStep)->MinTime(2.0);
BENCHMARK(BM_CrowdStep)
    ->ArgNames({"count", "moving_triggers"})
    ->Args({0, 0})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->MinTime(1.0);
BENCHMARK(BM_BareBulletStep)->ArgName("statics_left_alone")->Arg(0)->Arg(1)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto* layer = reporter.Find("BM_LayerStep");
    const auto* bareDefault = reporter.Find("BM_BareBulletStep/statics_left_alone:0");
    const auto* bareSame = reporter.Find("BM_BareBulletStep/statics_left_alone:1");
    if (layer && bareDefault)
        bench::PrintFigure("layer / bare Bullet with its defaults",
                           layer->cpuNs / bareDefault->cpuNs, "", 0.70);
    if (layer && bareSame)
        bench::PrintFigure("layer / bare Bullet configured the same way",
                           layer->cpuNs / bareSame->cpuNs, "", 1.10);
    const auto* empty = reporter.Find("BM_CrowdStep/count:0/moving_triggers:0");
    auto perThing = [&](const char* key, double count) {
        const auto* f = reporter.Find(key);
        return f && empty ? (f->cpuNs - empty->cpuNs) / count : -1.0;
    };
    double asleep1k = perThing("BM_CrowdStep/count:1000/moving_triggers:0", 1000.0);
    double asleep10k = perThing("BM_CrowdStep/count:10000/moving_triggers:0", 10000.0);
    double moving1k = perThing("BM_CrowdStep/count:1000/moving_triggers:1", 1000.0);
    double moving10k = perThing("BM_CrowdStep/count:10000/moving_triggers:1", 10000.0);
    if (asleep1k >= 0.0 && asleep10k >= 0.0) {
        std::printf("%-58s %10.1f ns (1 000 of them: %.1f ns)\n",
                    "step, cost of one crate asleep among 10 000", asleep10k, asleep1k);
    }
    if (moving1k > 0.0 && moving10k >= 0.0) {
        std::printf("%-58s %10.1f ns (1 000 of them: %.1f ns)\n",
                    "step, cost of one moving trigger among 10 000", moving10k, moving1k);
        bench::PrintFigure("moving trigger, cost each: 10 000 / 1 000", moving10k / moving1k, "",
                           1.30);
    }
    return 0;
}
