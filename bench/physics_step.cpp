// One fixed physics step of the level-sized bench world (bench_world.h), stepped through our
// layer and, in the same run, with bare Bullet twice: with its default settings, which refresh
// every object's bounding box every step, and configured as our layer is (static objects' boxes
// made once, when added). The ratios (of CPU time) are printed at the end.

#include <benchmark/benchmark.h>

#include <cstdio>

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

BENCHMARK(BM_LayerStep)->MinTime(2.0);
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
    return 0;
}
