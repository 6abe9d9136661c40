// Frame cost of the desktop window, side by side in one run: a code-built world as big as a
// level, the main menu, the gameplay scene on the heaviest shipped level and on levels 10x and
// 100x as big (big_level.h), the autopilot driving. Each case runs its frames at a fixed 1/60 s
// (vsync off) and prints what render + widgets and the engine's frame with its view cost, the
// triangles drawn and the heap allocations of a frame (operator new, which ImGui uses too: the
// engine's, the game's and the window's own; Mesa's C allocations are not counted). Then the
// last frame is drawn in turns by the game's renderer and by the floor program
// (window/floor_renderer.h: the same visible triangles and widget quads with nothing else to
// do), and the ratios are printed. Needs a display: run under xvfb-run with
// LIBGL_ALWAYS_SOFTWARE=1 to measure Mesa's software renderer.
//
//     bench_desktop_frame [FRAMES] [world] [menu] [level1] [level10] [level100]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "big_level.h"
#include "content/game_scenes.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "window/desktop_app.h"
#include "window/scene_renderer.h"

namespace {

using namespace platform;

void Solid(MeshShape shape, glm::vec3 at, glm::vec3 size, glm::vec4 colour, float yaw = 0.0f) {
    GameObject* o = GameObject::Create("Solid");
    o->transform().SetPosition(at);
    o->transform().SetEulerAngles({0.0f, yaw, 0.0f});
    auto* mesh = o->AddComponent<MeshRenderer>();
    mesh->shape = shape;
    mesh->size = size;
    mesh->material.color = colour;
}

GameObject* Widget(GameObject* parent, glm::vec2 anchor, glm::vec2 at, glm::vec2 size) {
    GameObject* o = GameObject::Create("Widget");
    if (parent)
        o->transform().SetParent(&parent->transform(), false);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = at;
    rt->sizeDelta = size;
    return o;
}

// As many pieces as the biggest levels: a 400 m ground, 341 boxes and 43 ramps along a winding
// track, props, a car with exhaust, and a full driving HUD.
void BuildWorld() {
    static Sky sky;
    sky.zenith = {0.35f, 0.6f, 0.95f};
    RenderSettings::SetSkybox(&sky);
    Solid(MeshShape::Box, {0, -0.5f, 0}, {400, 1, 400}, {0.35f, 0.5f, 0.3f, 1});
    for (int i = 0; i < 340; ++i) {
        float z = static_cast<float>(i) * 1.1f;
        float x = 20.0f * std::sin(z * 0.02f);
        Solid(MeshShape::Box, {x + ((i % 2) ? 5.0f : -5.0f), 0.5f, z}, {0.5f, 1.0f, 1.0f},
              {0.9f, (i % 3) * 0.3f, 0.2f, 1}, z);
    }
    for (int i = 0; i < 43; ++i)
        Solid(MeshShape::Ramp, {20.0f * std::sin(i * 0.17f), 1.0f, 10.0f + i * 8.5f}, {6, 2, 8},
              {0.85f, 0.55f, 0.15f, 1});
    for (int i = 0; i < 30; ++i)
        Solid(MeshShape::Cylinder, {-30.0f + (i % 2) * 60.0f, 3, i * 12.0f}, {1, 6, 1},
              {0.8f, 0.8f, 0.85f, 1});
    for (int i = 0; i < 20; ++i)
        Solid(MeshShape::Sphere, {(i % 2) ? 12.0f : -12.0f, 1.5f, 15.0f + i * 18.0f}, {3, 3, 3},
              {0.2f, 0.4f, 0.9f, 1});
    Solid(MeshShape::Box, {0, 0.6f, 0}, {1.8f, 1.1f, 4}, {0.95f, 0.1f, 0.1f, 1});
    GameObject* exhaust = GameObject::Create("Exhaust");
    exhaust->transform().SetPosition({0.5f, 0.5f, -2.2f});
    exhaust->AddComponent<ParticleSystem>()->Play();
    GameObject* camera = GameObject::Create("Main Camera");
    camera->AddComponent<Camera>();
    camera->transform().SetPosition({0, 3, -9});
    camera->transform().LookAt({0, 0.8f, 0});

    GameObject* canvas = Widget(nullptr, {0, 0}, {0, 0}, {0, 0});
    canvas->GetComponent<RectTransform>()->anchorMax = {1, 1};
    const char* labels[] = {"PAUSE", "NITRO", "BRAKE", "GAS", "LEFT", "RIGHT", "CAMERA"};
    for (int i = 0; i < 7; ++i) {
        GameObject* b =
            Widget(canvas, {i < 4 ? 1.0f : 0.0f, 0.0f},
                   {i < 4 ? -100.0f - 150.0f * i : 100.0f + 150.0f * (i - 4), 80}, {130, 90});
        b->AddComponent<Image>()->color = {0.1f, 0.6f, 0.9f, 0.8f};
        b->AddComponent<Button>();
        GameObject* t = Widget(b, {0.5f, 0.5f}, {0, 0}, {130, 90});
        t->AddComponent<Text>()->text = labels[i];
    }
    const char* hud[] = {"LEVEL 12",       "00:42.1", "COINS 1250",
                         "CHECKPOINT 3/5", "96 KM/H", "BEST 00:39.8"};
    for (int i = 0; i < 6; ++i) {
        GameObject* t = Widget(canvas, {0.0f, 1.0f}, {140.0f + 200.0f * i, -40}, {190, 50});
        t->AddComponent<Text>()->text = hud[i];
    }
    for (int i = 0; i < 4; ++i) {
        GameObject* bar = Widget(canvas, {0.5f, 1.0f}, {0, -110.0f - 30.0f * i}, {400, 20});
        auto* image = bar->AddComponent<Image>();
        image->color = {0.95f, 0.85f, 0.05f, 1};
        image->SetFillAmount(0.25f * (i + 1));
    }
}

struct Figures {
    double renderMs = 0.0;  // median
    double renderP90Ms = 0.0;
    double engineMs = 0.0;
    int drawCalls = 0;
    double triangles = 0.0;
    double allocations = 0.0;  // a frame
    double framesAllocating = 0.0;
    double steadyAllocations = 0.0;  // the median frame's
    desktop::FloorComparison floor;
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

// One case: its scene made by `setUp` in a fresh engine, `warm` frames untimed, `frames` timed.
template <class SetUp>
bool RunCase(const char* name, int warm, int frames, SetUp&& setUp, Figures& out) {
    EngineConfig config;
    config.echoLog = false;
    config.persistentDataPath = "/tmp/stuntyard-bench-desktop";
    std::filesystem::remove_all(config.persistentDataPath);
    config.randomSeed = 12345;
    Engine engine(config);
    if (!setUp(engine)) {
        std::fprintf(stderr, "%s: cannot set the scene up\n", name);
        return false;
    }
    desktop::DesktopOptions options;
    options.windowed = true;
    options.benchFrames = frames;  // vsync off
    options.controlsPath = "/tmp/stuntyard-bench-desktop/controls.json";
    desktop::DesktopApp app(engine, options);
    std::string error;
    if (!app.Open(&error)) {
        std::fprintf(stderr, "%s: %s\n", name, error.c_str());
        return false;
    }
    for (int i = 0; i < warm; ++i)
        app.Frame(1.0f / 60.0f);
    std::vector<double> render;
    std::vector<double> engineMs;
    long long allocations = 0;
    int allocating = 0;
    std::vector<double> perFrame;
    double triangles = 0.0;
    for (int i = 0; i < frames; ++i) {
        bench::allocations = 0;
        bench::countAllocations = true;
        bool open = app.Frame(1.0f / 60.0f);
        bench::countAllocations = false;
        if (!open)
            break;
        allocations += bench::allocations;
        allocating += bench::allocations > 0 ? 1 : 0;
        perFrame.push_back(static_cast<double>(bench::allocations));
        render.push_back(app.lastCost().drawMs);
        engineMs.push_back(app.lastCost().engineMs);
        out.drawCalls = std::max(out.drawCalls, app.lastCost().drawCalls);
        triangles += static_cast<double>(app.lastCost().triangles);
    }
    const double n = std::max<double>(1.0, static_cast<double>(render.size()));
    out.renderMs = Percentile(render, 0.5);
    out.renderP90Ms = Percentile(render, 0.9);
    out.engineMs = Percentile(engineMs, 0.5);
    out.triangles = triangles / n;
    out.allocations = static_cast<double>(allocations) / n;
    out.framesAllocating = static_cast<double>(allocating) / n;
    out.steadyAllocations = Percentile(perFrame, 0.5);
    out.floor = app.CompareWithFloor(std::max(30, frames / 2));
    std::printf(
        "%-9s render+widgets p50 %6.2f ms p90 %6.2f ms, engine+view %5.2f ms, %3d draws, "
        "%8.0f triangles, %.3f allocations a frame (in %.1f %% of frames)\n",
        name, out.renderMs, out.renderP90Ms, out.engineMs, out.drawCalls, out.triangles,
        out.allocations, 100.0 * out.framesAllocating);
    std::printf(
        "%-9s frozen frame: game %6.2f ms, floor %6.2f ms (%lld triangles); process CPU "
        "game %6.2f ms, floor %6.2f ms\n",
        name, out.floor.gameMs, out.floor.floorMs, out.floor.triangles, out.floor.gameCpuMs,
        out.floor.floorCpuMs);
    std::fflush(stdout);
    return true;
}

bool StartLevel(int copies) {
    std::string error;
    if (!bench::StartBigLevel(copies, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    game::RegisterGameScenes(Engine::Current().scenes());
    SceneManager::LoadScene("GamePlay");
    return true;
}

void PrintFigure(const char* what, double value, double goal) {
    std::printf("%-58s %8.3f (goal <= %.2f) %s\n", what, value, goal,
                value <= goal ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 300;
    std::vector<std::string> cases;
    for (int i = 1; i < argc; ++i) {
        if (std::isdigit(static_cast<unsigned char>(argv[i][0])))
            frames = std::max(1, std::atoi(argv[i]));
        else
            cases.emplace_back(argv[i]);
    }
    if (cases.empty())
        cases = {"world", "menu", "level1", "level10", "level100"};
    // The level cases start after the intro and the countdown, with the car on its way.
    constexpr int kLevelWarm = 60 * 11;
    std::map<std::string, Figures> figures;
    for (const std::string& c : cases) {
        Figures f;
        bool ran = false;
        if (c == "world") {
            ran = RunCase(
                c.c_str(), 30, frames,
                [](Engine& e) {
                    e.BeginBuild();
                    BuildWorld();
                    e.EndBuild();
                    return true;
                },
                f);
        } else if (c == "menu") {
            ran = RunCase(
                c.c_str(), 60, frames,
                [](Engine& e) {
                    game::RegisterGameScenes(e.scenes());
                    SceneManager::LoadScene("MainMenu");
                    return true;
                },
                f);
        } else if (c.rfind("level", 0) == 0) {
            int copies = std::max(1, std::atoi(c.c_str() + 5));
            ran = RunCase(
                c.c_str(), kLevelWarm, frames, [copies](Engine&) { return StartLevel(copies); }, f);
        }
        if (ran)
            figures[c] = f;
    }
    auto ratio = [](const Figures& f) { return f.floor.gameMs / std::max(1e-6, f.floor.floorMs); };
    auto cpuRatio = [](const Figures& f) {
        return f.floor.gameCpuMs / std::max(1e-6, f.floor.floorCpuMs);
    };
    if (figures.count("menu")) {
        PrintFigure("menu: render / floor", ratio(figures["menu"]), 1.10);
        PrintFigure("menu: process CPU a frame / floor's", cpuRatio(figures["menu"]), 1.20);
    }
    for (const char* level : {"level1", "level10", "level100"}) {
        if (!figures.count(level))
            continue;
        std::string what = std::string(level) + ": render / floor drawing what is visible";
        PrintFigure(what.c_str(), ratio(figures[level]), 1.30);
        what = std::string(level) + ": process CPU a frame / floor's";
        PrintFigure(what.c_str(), cpuRatio(figures[level]), 1.20);
    }
    if (figures.count("level1") && figures.count("level100"))
        PrintFigure("level100 render / level1 render",
                    figures["level100"].renderMs / std::max(1e-6, figures["level1"].renderMs),
                    2.00);
    // Frames allocate only when something happens (a picture drawn for the first time, a
    // sound started, a save); the median frame is a steady one.
    for (const auto& [name, f] : figures) {
        std::string what = name + ": heap allocations, steady frame (engine, game, window)";
        PrintFigure(what.c_str(), f.steadyAllocations, 0.0);
    }
    return 0;
}
