#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <cxxopts.hpp>

#include <glm/glm.hpp>

#include "app/window_runs.h"
#include "content/editor_scene.h"
#include "content/game_content.h"
#include "content/game_scenes.h"
#include "gameplay/autopilot.h"
#include "gameplay/game_play_manager.h"
#include "level/level_outcome.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/wall_clock.h"
#include "platform/engine/engine.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/storage/data_folder_lock.h"
#include "platform/storage/storage.h"
#include "platform/ui/image.h"
#include "runs/editor_start.h"
#include "runs/headless_run.h"
#include "runs/level_start.h"
#include "runs/replay.h"
#include "runs/run_guard.h"
#include "runs/soak_run.h"
#include "session/game_manager.h"
#include "session/progress.h"
#include "session/save_data.h"
#include "window/command_line.h"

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
        "edit", "open the level editor on this level file (a new level when there is none)",
        cxxopts::value<std::string>())("autopilot", "the autopilot drives the level's route")(
        "sky", "with a level: the sky, 0 to 5 as on the level selection", cxxopts::value<int>())(
        "car", "with a level start: drive this car of the catalogue (counted from 0), owned or not",
        cxxopts::value<int>())("trace",
                               "headless level run: print the car's place and speed every second");
}

void AddRunOptions(cxxopts::Options& options) {
    options.add_options("Headless runs")(
        "script", "carry out this script, one command a line (in a window unless --headless)",
        cxxopts::value<std::string>())("record", "write the inputs of the run to this replay file",
                                       cxxopts::value<std::string>())(
        "replay", "play back the inputs of this replay file (its level, car and seed)",
        cxxopts::value<std::string>())("watch",
                                       "open this replay file in the window's replay theatre",
                                       cxxopts::value<std::string>())(
        "export",
        "with --replay: film the replay into this folder as PNG frames (and replay.mp4 when "
        "ffmpeg is installed), at --width x --height",
        cxxopts::value<std::string>())("fps", "with --export: frames a second",
                                       cxxopts::value<int>()->default_value("30"))(
        "clock",
        "the calendar clock reads this Unix time (seconds, UTC) at start, for runs that must "
        "not depend on the day",
        cxxopts::value<long long>())(
        "soak",
        "with --headless: play this many random levels with the autopilot and check "
        "the progress after each",
        cxxopts::value<int>());
}

// The script's `autopilot on|off`: drives the running level's route, and every level started
// after it.
bool SwitchAutopilot(bool on, std::string& /*why*/) {
    game::GameContent::Instance().autopilot = on;
    platform::GameObject* holder = platform::GameObject::FindWithTag("GameController");
    if (auto* autopilot = holder ? holder->GetComponent<game::Autopilot>() : nullptr)
        autopilot->SetEnabled(on);
    return true;
}

// The car's final pose to the last bit, so that two runs can be compared by their output.
void PrintCarPose() {
    platform::GameObject* holder = platform::GameObject::FindWithTag("GameController");
    auto* director = holder ? holder->GetComponent<game::GamePlayManager>() : nullptr;
    if (!director || !director->PlayerCar)
        return;
    const glm::vec3 p = director->PlayerCar->transform().position();
    const glm::quat q = director->PlayerCar->transform().rotation();
    std::printf("Car pose %a %a %a  %a %a %a %a\n", static_cast<double>(p.x),
                static_cast<double>(p.y), static_cast<double>(p.z), static_cast<double>(q.w),
                static_cast<double>(q.x), static_cast<double>(q.y), static_cast<double>(q.z));
}

// A replay names the level, car and seed of its run; the run starts from them.
std::optional<game::Replay> ReadReplayHeader(const std::string& path) {
    std::string error;
    std::optional<game::Replay> replay;
    if (auto text = platform::ReadFile(path, &error, game::Replay::kMaxBytes))
        replay = game::Replay::Parse(*text, STUNTYARD_VERSION, error);
    if (!replay)
        std::fprintf(stderr, "stuntyard: %s: %s\n", path.c_str(), error.c_str());
    return replay;
}

// A scripted, recorded or replayed run; prints the car's final pose and the level's outcome.
int RunScripted(platform::Engine& engine, const cxxopts::ParseResult& args,
                const std::optional<game::LevelStartRequest>& level,
                const std::optional<game::Replay>& replay) {
    game::HeadlessOptions run;
    run.version = STUNTYARD_VERSION;
    run.seed = engine.config().randomSeed;
    run.mode = level && !level->mode.empty() ? level->mode : "career";
    run.level = level && level->level ? *level->level : 1;
    run.autopilot = SwitchAutopilot;
    if (args.count("seconds"))
        run.seconds = args["seconds"].as<float>();
    if (args.count("script"))
        run.scriptPath = args["script"].as<std::string>();
    if (args.count("record"))
        run.recordPath = args["record"].as<std::string>();
    if (replay) {
        run.replayPath = args["replay"].as<std::string>();
        // The recorded inputs drive; the autopilot that may have made them does not.
        game::GameContent::Instance().autopilot = false;
    }
    run.car = game::GameManager::Instance().CurrentPlayer;
    // Without --headless the run is shown in a window (screenshots need one); where no window
    // can open it goes on without one.
    app::ScriptWindow window;
    window.Open(engine, args, !run.recordPath && !replay, run);
    int code = game::RunHeadless(engine, run);
    PrintCarPose();
    if (code == 0 && level) {
        game::LevelOutcome outcome = game::ReadLevelOutcome();
        std::printf("Level %d: %s\n", outcome.level,
                    outcome.decided ? game::DescribeOutcome(outcome).c_str() : "no outcome");
    }
    return code;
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
    if (args.count("sky"))
        request.sky = args["sky"].as<int>();
    return request;
}

// The scene the game opens with: the consent gate, or for a direct level start straight the
// gameplay scene.
std::string LaunchScene(const std::optional<game::LevelStartRequest>& level) {
    return level ? "GamePlay" : game::kConsentScene;
}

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

// Headless level run: frames until the outcome is decided or `seconds` of game run out; the
// outcome goes to the standard output.
int RunLevelHeadless(platform::Engine& engine, float seconds, bool trace) {
    constexpr float kFrame = 1.0f / 60.0f;
    game::LevelOutcome outcome;
    const long long frames = game::RunFrames(seconds, kFrame);
    for (long long frame = 0; frame < frames; ++frame) {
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

int RunGame(platform::Engine& engine, const cxxopts::ParseResult& args,
            const std::optional<game::Replay>& replay);

// A headless run is over once it returns: its progress, records, ghosts and replays are
// written and synced, its lines printed, its log written line by line. The process then ends
// at once instead of taking the engine apart object by object, which costs a level run about
// as much CPU as its start-up. The sanitizer build takes it apart all the same, so that its
// leak check still covers every headless run.
void EndHeadlessRun(int code) {
#if defined(__SANITIZE_ADDRESS__)
    (void)code;
#else
    std::fflush(nullptr);
    std::_Exit(code);
#endif
}

int Main(int argc, char** argv) {
    cxxopts::Options options("stuntyard", "Stuntyard, a car-stunt driving game");
    options.add_options()("headless", "run without a window")(
        "seconds", "headless: seconds of game to run (a level run: at most)",
        cxxopts::value<float>())("data-dir", "folder for saves and settings",
                                 cxxopts::value<std::string>())(
        "seed", "random seed", cxxopts::value<unsigned long long>()->default_value("0"))(
        "debug-log", "also log debug lines: each sound a window starts, stops or plays once")(
        "h,help", "show this help");
    AddLevelOptions(options);
    AddRunOptions(options);
    desktop::AddWindowOptions(options);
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
    if (desktop::PrintVersionIfAsked(args))
        return 0;
    if (std::optional<int> code = app::HandOffToWindow(args, argv))
        return *code;
    desktop::UseInstalledContent();
    if (std::string error = desktop::QualityOptionError(args); !error.empty()) {
        std::fprintf(stderr, "stuntyard: %s\n", error.c_str());
        return kBadStart;
    }
    if (args.count("seconds")) {
        if (std::string error = game::CheckRunSeconds(args["seconds"].as<float>());
            !error.empty()) {
            std::fprintf(stderr, "stuntyard: %s\n", error.c_str());
            return kBadStart;
        }
    }
    std::optional<game::Replay> replay;
    if (args.count("replay")) {
        replay = ReadReplayHeader(args["replay"].as<std::string>());
        if (!replay)
            return kBadStart;
    }
    platform::EngineConfig config;
    // Without a window (and for scripts and replays) every frame lasts the fixed frame time.
    config.headless = args.count("headless") || args.count("script") || args.count("record") ||
                      args.count("replay");
    config.windowed = !args.count("headless");
    config.debugLog = args.count("debug-log") > 0;
    // The player's window opens the store and developer pages in the browser; a run without a
    // player (headless, scripted, replayed) only records the links it would open.
    config.launchUrls = !config.headless;
    if (args.count("data-dir"))
        config.persistentDataPath = args["data-dir"].as<std::string>();
    config.randomSeed = replay ? replay->seed : args["seed"].as<unsigned long long>();
    platform::Engine engine(config);
    platform::DataFolderLock dataFolderLock(engine.config().persistentDataPath);
    if (!dataFolderLock)
        return kBadStart;
    if (std::string why; !game::progress::FileReadable(why)) {
        std::fprintf(stderr, "stuntyard: %s\n", why.c_str());
        return kBadStart;
    }
    // An error nothing else caught, in a frame or around it, is logged and the progress kept.
    const int code = game::RunGuarded([&] { return RunGame(engine, args, replay); });
    if (args.count("headless"))
        EndHeadlessRun(code);
    return code;
}

int RunGame(platform::Engine& engine, const cxxopts::ParseResult& args,
            const std::optional<game::Replay>& replay) {
    game::RegisterGameScenes(engine.scenes());

    if (args.count("clock")) {
        const long long at = args["clock"].as<long long>();
        // Year 1970 to 9999: what the calendar arithmetic is good for.
        if (at < 0 || at > 253402300799LL) {
            std::fprintf(stderr,
                         "stuntyard: --clock needs a Unix time from 0 to 253402300799 "
                         "(got %lld)\n",
                         at);
            return kBadStart;
        }
        platform::WallClock::Set(at);
    }
    if (args.count("soak")) {
        const int levels = args["soak"].as<int>();
        if (levels < 1 || levels > 1000000) {
            std::fprintf(stderr, "stuntyard: --soak needs 1 to 1000000 levels (got %d)\n", levels);
            return kBadStart;
        }
        return game::RunSoak(engine, levels, engine.config().randomSeed);
    }

    std::optional<game::LevelStartRequest> level = LevelRequest(args);
    if (replay) {
        level = game::LevelStartRequest{};
        level->mode = replay->mode;
        level->level = replay->level;
    }
    if (level) {
        std::string error;
        if (!game::PrepareLevelStart(*level, &error) ||
            (replay && !game::UseCar(replay->car, &error)) ||
            (args.count("car") && !game::UseCar(args["car"].as<int>(), &error))) {
            std::fprintf(stderr, "stuntyard: %s\n", error.c_str());
            return kBadStart;
        }
    }
    if (args.count("edit")) {
        std::string error;
        if (!game::PrepareEditorStart(args["edit"].as<std::string>(), &error)) {
            std::fprintf(stderr, "stuntyard: %s\n", error.c_str());
            return kBadStart;
        }
    }
    platform::SceneManager::LoadScene(args.count("edit") ? game::kEditorScene : LaunchScene(level));
    if (replay && args.count("export"))
        return app::ExportReplay(engine, args, *replay);
    if (args.count("script") || args.count("record") || replay)
        return RunScripted(engine, args, level, replay);
    if (!engine.config().headless) {
        const int code = app::RunWindow(engine, args);
        // Closing the window keeps what the player has (coins picked up on the way included),
        // unless the record holds values that would damage the file.
        if (game::SaveData* record = game::SaveData::Instance();
            record && game::RecordIsSound(*record))
            game::progress::Save();
        return code;
    }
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
