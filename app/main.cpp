#include <cstdio>
#include <optional>
#include <string>

#include <cxxopts.hpp>

#include <glm/glm.hpp>

#include "frontend/run_guard.h"
#include "gameplay/autopilot.h"
#include "gameplay/game_play_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/engine/engine.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/ui/image.h"
#include "scenes/game_scenes.h"
#include "scenes/level_start.h"

namespace {

// Exit codes of a direct level start.
constexpr int kWon = 0;
constexpr int kLost = 1;
constexpr int kBadStart = 2;
constexpr int kUndecided = 3;

void AddLevelOptions(cxxopts::Options& options) {
    options.add_options("Level")(
        "mode", "start straight in a level of a track: career, special, mega, time or free",
        cxxopts::value<std::string>())(
        "level", "with --mode: the level's number within its track, as on its button",
        cxxopts::value<int>())("level-file", "play this level file", cxxopts::value<std::string>())(
        "autopilot", "the autopilot drives the level's route")(
        "trace", "headless level run: print the car's place and speed every second");
}

// The level start the options ask for, if any.
std::optional<game::LevelStartRequest> LevelRequest(const cxxopts::ParseResult& args) {
    if (!args.count("mode") && !args.count("level-file") && !args.count("level"))
        return std::nullopt;
    game::LevelStartRequest request;
    if (args.count("mode"))
        request.mode = args["mode"].as<std::string>();
    if (args.count("level"))
        request.level = args["level"].as<int>();
    if (args.count("level-file"))
        request.file = args["level-file"].as<std::string>();
    request.autopilot = args.count("autopilot") > 0;
    return request;
}

// The scene the game opens with: the consent gate, or for a direct level start straight the
// gameplay scene.
std::string LaunchScene(const std::optional<game::LevelStartRequest>& level) {
    return level ? "GamePlay" : game::kConsentScene;
}

// Headless level run: frames until the outcome is decided or `seconds` of game run out; the
// outcome goes to the standard output.
// One line about the car of the run, for designers tuning a level and its route.
void TraceCar(const platform::Engine& engine) {
    platform::GameObject* holder = platform::GameObject::FindWithTag("GameController");
    auto* director = holder ? holder->GetComponent<game::GamePlayManager>() : nullptr;
    auto* autopilot = holder ? holder->GetComponent<game::Autopilot>() : nullptr;
    platform::GameObject* car = director ? director->PlayerCar : nullptr;
    if (!car)
        return;
    const glm::vec3 p = car->transform().position();
    auto* vehicle = car->GetComponent<platform::VehicleController>();
    std::printf("t %6.2f  car %7.1f %6.1f %7.1f  %5.1f km/h  waypoint %d  nitro %.2f\n",
                static_cast<double>(const_cast<platform::Engine&>(engine).time().time),
                static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z),
                static_cast<double>(vehicle ? vehicle->speed() : 0.0f),
                autopilot ? autopilot->target() : -1,
                static_cast<double>(director->nitroBar ? director->nitroBar->fillAmount() : 0.0f));
}

int RunLevelHeadless(platform::Engine& engine, float seconds, bool trace) {
    constexpr float kFrame = 1.0f / 60.0f;
    game::LevelOutcome outcome;
    for (float t = 0.0f; t < seconds; t += kFrame) {
        engine.Frame(kFrame);
        if (trace && engine.time().frameCount % 60 == 0)
            TraceCar(engine);
        outcome = game::ReadLevelOutcome();
        if (outcome.decided)
            break;
    }
    if (!outcome.decided) {
        std::printf("Level %d: no outcome after %.0f s\n", outcome.level, seconds);
        return kUndecided;
    }
    std::printf("Level %d: %s\n", outcome.level, game::DescribeOutcome(outcome).c_str());
    return outcome.won ? kWon : kLost;
}

int RunGame(platform::Engine& engine, const cxxopts::ParseResult& args);

int Main(int argc, char** argv) {
    cxxopts::Options options("stuntyard", "Stuntyard, a car-stunt driving game");
    options.add_options()("headless", "run without a window")(
        "seconds", "headless: seconds of game to run (a level run: at most)",
        cxxopts::value<float>())("data-dir", "folder for saves and settings",
                                 cxxopts::value<std::string>())(
        "seed", "random seed", cxxopts::value<unsigned long long>()->default_value("0"))(
        "h,help", "show this help");
    AddLevelOptions(options);
    cxxopts::ParseResult args;
    try {
        args = options.parse(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stuntyard: %s\n%s", e.what(), options.help().c_str());
        return kBadStart;
    }
    if (args.count("help")) {
        std::printf("%s", options.help().c_str());
        std::printf(
            "A headless level run exits 0 when won, 1 when lost, 2 when the level "
            "cannot be started, 3 without an outcome; any run exits 70 when an unexpected "
            "error stops it.\n");
        return 0;
    }
    if (args.count("seconds")) {
        if (std::string error = game::CheckRunSeconds(args["seconds"].as<float>());
            !error.empty()) {
            std::fprintf(stderr, "stuntyard: %s\n", error.c_str());
            return kBadStart;
        }
    }
    platform::EngineConfig config;
    // This program has no window: every run steps frames at the fixed frame time.
    config.headless = true;
    if (args.count("data-dir"))
        config.persistentDataPath = args["data-dir"].as<std::string>();
    config.randomSeed = args["seed"].as<unsigned long long>();
    platform::Engine engine(config);
    // An error nothing else caught, in a frame or around it, is logged and the progress kept.
    return game::RunGuarded([&] { return RunGame(engine, args); });
}

int RunGame(platform::Engine& engine, const cxxopts::ParseResult& args) {
    game::RegisterGameScenes(engine.scenes());

    const std::optional<game::LevelStartRequest> level = LevelRequest(args);
    if (level) {
        std::string error;
        if (!game::PrepareLevelStart(*level, &error)) {
            std::fprintf(stderr, "stuntyard: %s\n", error.c_str());
            return kBadStart;
        }
    }
    platform::SceneManager::LoadScene(LaunchScene(level));
    if (level)
        return RunLevelHeadless(engine,
                                args.count("seconds") ? args["seconds"].as<float>() : 600.0f,
                                args.count("trace") > 0);

    const float seconds = args.count("seconds") ? args["seconds"].as<float>() : 3.0f;
    engine.Advance(seconds);
    platform::Log::Info("Ran " + std::to_string(engine.time().frameCount) + " frames (" +
                        std::to_string(engine.time().time) + " s of game time) on scene '" +
                        engine.activeScene().name() + "'; data folder " +
                        engine.config().persistentDataPath);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Outside the engine's life (its start or its end) there is no log and no progress to keep.
    try {
        return Main(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stuntyard: stopped by an unexpected error: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "stuntyard: stopped by an unexpected error\n");
    }
    return game::kRunFailed;
}
