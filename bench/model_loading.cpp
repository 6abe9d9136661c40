// Loading every shipped model (content/models/*.glb) from its file into meshes, nodes and
// materials, as a level or menu does when it opens; one car alone, the largest file; and, with
// a display, every model loaded and uploaded by the window (its meshes and its pictures, each
// resampled into a layer of the texture array with its mipmaps). The goal is all of them
// within 100 ms. Run under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1 for the upload case.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_world.h"
#include "platform/core/game_object.h"
#include "platform/core/service_registry.h"
#include "platform/engine/engine.h"
#include "platform/model/model_instance.h"
#include "platform/model/model_library.h"
#include "platform/model/model_loader.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "window/desktop_app.h"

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

// A frame drawn by the window: render and widgets until the GPU is done.
double FrameMs(desktop::DesktopApp& app) {
    app.Frame(1.0f / 60.0f);
    return app.lastCost().drawMs;
}

// Each iteration: a fresh engine and window showing a camera and a small metal triangle (the
// programs compiled, not timed), then every shipped model read from its file (through the
// engine's model library, as a level does) and placed in a row in front of the camera, and the
// frame that uploads them. The time is the loading plus what that frame costs over the next
// one, which draws the same without uploading.
void BM_LoadAndUploadAllModels(benchmark::State& state) {
    const std::vector<std::string> files = ShippedModels();
    for (auto _ : state) {
        platform::EngineConfig config;
        config.echoLog = false;
        config.persistentDataPath = "/tmp/stuntyard-bench-models";
        std::filesystem::remove_all(config.persistentDataPath);
        platform::Engine engine(config);
        platform::GameObject* camera = platform::GameObject::Create("Main Camera");
        camera->AddComponent<platform::Camera>();
        camera->transform().SetPosition({0.0f, 4.0f, -30.0f});
        platform::MeshVertex metal;
        metal.metallic = 1.0f;
        auto triangle = platform::MakeMesh({metal, metal, metal}, {0, 1, 2});
        platform::GameObject::Create("Metal")->AddComponent<platform::MeshRenderer>()->mesh =
            triangle;
        desktop::DesktopOptions options;
        options.windowed = true;
        options.benchFrames = 1;  // vsync off
        options.controlsPath = config.persistentDataPath + "/controls.json";
        desktop::DesktopApp app(engine, options);
        std::string error;
        if (!app.Open(&error)) {
            state.SkipWithError(("no window: " + error).c_str());
            return;
        }
        FrameMs(app);
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < files.size(); ++i) {
            auto model = platform::Service<platform::ModelLibrary>().Get(files[i]);
            if (!model) {
                state.SkipWithError((files[i] + " refused").c_str());
                return;
            }
            platform::GameObject* holder = platform::GameObject::Create("Model");
            holder->transform().SetPosition({static_cast<float>(i) * 3.0f - 20.0f, 0.0f, 0.0f});
            platform::InstantiateModel(*model, holder);
        }
        const double loadMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        const double uploading = FrameMs(app);
        const double drawing = FrameMs(app);
        state.SetIterationTime((loadMs + std::max(uploading - drawing, 0.0)) / 1000.0);
    }
    state.counters["models"] = static_cast<double>(files.size());
}
BENCHMARK(BM_LoadAndUploadAllModels)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (const auto* all = reporter.Find("BM_LoadAllModels")) {
        bench::PrintFigure("every shipped model loaded", all->cpuNs / 1e6, "ms", 100.0);
    }
    // Its manual time: the loading and the uploading frame's extra cost.
    if (const auto* uploaded = reporter.Find("BM_LoadAndUploadAllModels"))
        bench::PrintFigure("every shipped model loaded and uploaded", uploaded->ns / 1e6, "ms",
                           100.0);
    return 0;
}
