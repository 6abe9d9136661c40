// Loading every shipped model (content/models/*.glb) from its file into meshes, nodes and
// materials, as a level or menu does when it opens; the goal is all of them within 100 ms. Also
// one car alone, the largest file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench_world.h"
#include "platform/model/model_loader.h"

namespace {

std::vector<std::string> ShippedModels() {
    std::vector<std::string> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(STUNTYARD_CONTENT_DIR) + "/models")) {
        if (entry.path().extension() == ".glb")
            files.push_back(entry.path().string());
    }
    return files;
}

void BM_LoadAllModels(benchmark::State& state) {
    const std::vector<std::string> files = ShippedModels();
    std::size_t triangles = 0;
    for (auto _ : state) {
        triangles = 0;
        for (const std::string& file : files) {
            std::string error;
            auto model = platform::LoadModelFile(file, {}, &error);
            if (!model) {
                state.SkipWithError((file + ": " + error).c_str());
                return;
            }
            triangles += model->TriangleCount();
        }
    }
    state.counters["models"] = static_cast<double>(files.size());
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_LoadAllModels)->Unit(benchmark::kMillisecond);

void BM_LoadOneCar(benchmark::State& state) {
    const std::string file = std::string(STUNTYARD_CONTENT_DIR) + "/models/car_dune_hopper.glb";
    for (auto _ : state) {
        std::string error;
        auto model = platform::LoadModelFile(file, {}, &error);
        benchmark::DoNotOptimize(model);
    }
}
BENCHMARK(BM_LoadOneCar)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (const auto* all = reporter.Find("BM_LoadAllModels")) {
        bench::PrintFigure("every shipped model loaded", all->cpuNs / 1e6, "ms", 100.0);
    }
    return 0;
}
