#include "content/game_content.h"

#include "content/sky_list.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/service_registry.h"
#include "platform/storage/storage.h"
#include "services/game_config.h"

namespace game {

namespace {

// The car the game drives when the catalogue is refused.
CarRecord PlainCar() {
    CarRecord car;
    car.Name = "Runabout";
    car.wheelPositions = {glm::vec3(-0.8f, 0.0f, 1.3f), glm::vec3(0.8f, 0.0f, 1.3f),
                          glm::vec3(-0.8f, 0.0f, -1.3f), glm::vec3(0.8f, 0.0f, -1.3f)};
    return car;
}

// Every level file of `paths`, read and checked on a few threads side by side: the start of
// every run reads the whole catalogue (the gameplay scene keeps each level's clock, rewards and
// objectives), and parsing some fifty files one after the other was a sixth of a headless level
// run's CPU. Reading a file touches nothing but the file and its result, and the results
// are taken in the order of `paths`, so the catalogue is the one a single thread makes.
std::vector<std::optional<LevelFile>> ReadLevelFiles(const std::vector<std::string>& paths,
                                                     std::vector<std::string>& errors) {
    std::vector<std::optional<LevelFile>> read(paths.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < paths.size(); i = next++)
            read[i] = LoadLevelFile(paths[i], &errors[i]);
    };
    constexpr std::size_t kFilesPerThread = 8;
    constexpr std::size_t kMaxThreads = 4;
    const std::size_t threads =
        std::min({kMaxThreads, static_cast<std::size_t>(std::thread::hardware_concurrency()),
                  paths.size() / kFilesPerThread});
    std::vector<std::thread> helpers;
    for (std::size_t k = 1; k < threads; ++k)
        helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers)
        helper.join();
    return read;
}

}  // namespace

GameContent& GameContent::Instance() {
    GameContent& content = platform::Service<GameContent>();
    if (!content.loaded_) {
        content.loaded_ = true;
        const std::string dir = GameConfig::ContentDir();
        content.LoadCars(platform::PathJoin(dir, "cars.json"));
        content.LoadLevelFolder(platform::PathJoin(dir, "levels"));
    }
    return content;
}

const LevelFile* GameContent::Level(int number) const {
    auto it = levels.find(number);
    return it == levels.end() ? nullptr : &it->second;
}

void GameContent::Refuse(const std::string& error) {
    errors.push_back(error);
    platform::Log::Error(error);
}

void GameContent::LoadLevelFolder(const std::string& folder) {
    std::error_code ec;
    std::vector<std::string> files;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->path().extension() == ".json")
            files.push_back(it->path().string());
    }
    if (ec) {
        Refuse(folder + ": $: the level folder cannot be read (" + ec.message() + ")");
        return;
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> errors(files.size());
    std::vector<std::optional<LevelFile>> read = ReadLevelFiles(files, errors);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& path = files[i];
        std::optional<LevelFile> level = std::move(read[i]);
        if (!level) {
            Refuse(errors[i]);
            continue;
        }
        if (const LevelFile* taken = Level(level->number)) {
            Refuse(path + ": $.level: level " + std::to_string(level->number) +
                   " is already given by " + taken->path);
            continue;
        }
        levels.emplace(level->number, std::move(*level));
    }
}

std::optional<LevelFile> GameContent::ReadLevel(const std::string& path, std::string* error) {
    std::string why;
    std::optional<LevelFile> level = LoadLevelFile(path, &why);
    if (!level) {
        Refuse(why);
        if (error)
            *error = why;
    }
    return level;
}

bool GameContent::UseLevelFile(const std::string& path, std::string* error) {
    std::optional<LevelFile> level = ReadLevel(path, error);
    if (!level)
        return false;
    const int number = level->number;
    levels.insert_or_assign(number, std::move(*level));
    return true;
}

bool GameContent::UseUserLevelFile(const std::string& path, std::string* error) {
    std::optional<LevelFile> level = ReadLevel(path, error);
    if (!level)
        return false;
    const int number = level->number;
    if (!setAside_.contains(number)) {
        const auto held = levels.find(number);
        setAside_[number] =
            held == levels.end() ? std::nullopt : std::optional<LevelFile>(held->second);
    }
    levels.insert_or_assign(number, std::move(*level));
    return true;
}

void GameContent::RestoreShippedLevels() {
    for (auto& [number, level] : setAside_) {
        if (level)
            levels.insert_or_assign(number, std::move(*level));
        else
            levels.erase(number);
    }
    setAside_.clear();
}

void GameContent::LoadCars(const std::string& path) {
    std::string error;
    std::optional<std::vector<CarRecord>> loaded = LoadCarCatalogue(path, &error);
    if (loaded) {
        cars = std::move(*loaded);
        return;
    }
    Refuse(error);
    cars = {PlainCar()};
}

const platform::AudioClip* GameContent::Clip(std::string_view name, float lengthSeconds) {
    for (const platform::AudioClip& clip : clips_) {
        if (clip.name == name)
            return &clip;
    }
    clips_.push_back({std::string(name), lengthSeconds});
    return &clips_.back();
}

void GameContent::LoadSkies() {
    if (!skies_.empty())
        return;
    std::string error;
    const std::string path = platform::PathJoin(GameConfig::ContentDir(), kSkyListFile);
    if (std::optional<std::vector<SkyChoice>> list = LoadSkyList(path, &error)) {
        for (SkyChoice& choice : *list)
            skies_.push_back(std::move(choice.look));
    } else {
        // The level still has a sky to be lit by: the engine's plain daylight.
        Refuse(error);
        skies_.emplace_back().name = "Daylight";
    }
}

const platform::Sky* GameContent::Sky(int index) {
    LoadSkies();
    if (index < 0)
        return nullptr;
    // A shorter list than the scene draws repeats its first sky, so no choice goes dark.
    const auto i = static_cast<std::size_t>(index);
    return &skies_[i < skies_.size() ? i : 0];
}

const platform::Sky* GameContent::SkyNamed(std::string_view name) {
    LoadSkies();
    for (const platform::Sky& sky : skies_) {
        if (sky.name == name)
            return &sky;
    }
    return nullptr;
}

const platform::Sprite* GameContent::Picture(std::string_view name) {
    for (const platform::Sprite& picture : pictures_) {
        if (picture.name == name)
            return &picture;
    }
    // The picture's own size from its file, so that sizing a widget to it fits the picture; a
    // picture without a readable file keeps a square placeholder size (the window warns).
    glm::vec2 size(128.0f, 128.0f);
    const std::string folder = platform::PathJoin(GameConfig::ContentDir(), "resources");
    if (std::optional<std::string> file = platform::SpriteFile(folder, name)) {
        if (std::optional<std::string> bytes = platform::ReadFile(*file)) {
            if (std::optional<glm::vec2> own = platform::PictureSize(*bytes))
                size = *own;
        }
    }
    pictures_.push_back({std::string(name), size});
    return &pictures_.back();
}

}  // namespace game
