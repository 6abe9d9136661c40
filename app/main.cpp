#include <cstdio>

#include <cxxopts.hpp>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/engine/engine.h"

int main(int argc, char** argv) {
    cxxopts::Options options("stuntyard", "Stuntyard, a car-stunt driving game");
    options.add_options()("headless", "run without a window")(
        "seconds", "headless: seconds of game to run", cxxopts::value<float>()->default_value("3"))(
        "data-dir", "folder for saves and settings", cxxopts::value<std::string>())(
        "seed", "random seed", cxxopts::value<unsigned long long>()->default_value("0"))(
        "h,help", "show this help");
    cxxopts::ParseResult args;
    try {
        args = options.parse(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stuntyard: %s\n%s", e.what(), options.help().c_str());
        return 2;
    }
    if (args.count("help")) {
        std::printf("%s", options.help().c_str());
        return 0;
    }
    platform::EngineConfig config;
    if (args.count("data-dir"))
        config.persistentDataPath = args["data-dir"].as<std::string>();
    config.randomSeed = args["seed"].as<unsigned long long>();
    platform::Engine engine(config);
    float seconds = args["seconds"].as<float>();
    engine.scenes().Register("Empty", [] { platform::GameObject::Create("Main Camera"); });
    platform::SceneManager::LoadScene("Empty");
    engine.Advance(seconds);
    platform::Log::Info("Ran " + std::to_string(engine.time().frameCount) + " frames (" +
                        std::to_string(engine.time().time) + " s of game time) on scene '" +
                        engine.activeScene().name() + "'; data folder " +
                        engine.config().persistentDataPath);
    return 0;
}
