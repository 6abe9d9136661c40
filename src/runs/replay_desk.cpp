#include "runs/replay_desk.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "content/game_content.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/service_registry.h"
#include "platform/core/wall_clock.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "session/theatre_request.h"

namespace game {

namespace {

// "2026-12-26 14:05" on the local calendar.
std::string Date(std::int64_t unixSeconds) {
    const std::time_t local =
        static_cast<std::time_t>(unixSeconds + platform::WallClock::Now().utcOffsetSeconds);
    std::tm parts{};
    if (unixSeconds <= 0 || !::gmtime_r(&local, &parts))
        return "date unknown";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &parts);
    return text;
}

std::string CarName(int car) {
    const auto& cars = GameContent::Instance().cars;
    return car >= 0 && car < static_cast<int>(cars.size())
               ? cars[static_cast<std::size_t>(car)].Name
               : "car " + std::to_string(car + 1);
}

KeptRunLine LineOf(const ShelfEntry& e) {
    KeptRunLine line;
    line.name = e.name;
    line.problem = e.problem;
    if (!e.replay) {
        line.text = e.name;
        return line;
    }
    const Replay& r = *e.replay;
    char clock[16];
    std::snprintf(clock, sizeof clock, "%d:%04.1f", static_cast<int>(r.runSeconds) / 60,
                  static_cast<double>(std::fmod(r.runSeconds, 60.0f)));
    line.text = r.mode + " " + std::to_string(r.level) + "  " + CarName(r.car) + "  " +
                Date(r.recordedAt) + "  " + clock + "  " +
                (r.won ? (*r.won ? "won" : "lost") : "not ended") + (e.best ? "  best" : "");
    return line;
}

// -1, 0 or 1 from a pair of held keys.
float Axis(platform::KeyCode minus, platform::KeyCode plus) {
    return (platform::Input::GetKey(plus) ? 1.0f : 0.0f) -
           (platform::Input::GetKey(minus) ? 1.0f : 0.0f);
}

}  // namespace

ReplayDesk::ReplayDesk(platform::Engine& engine, std::string version)
    : engine_(engine),
      shelf_(ReplayShelf::DefaultFolder(), version),
      keeper_(shelf_, std::move(version)),
      panel_(theatre_) {
    TheatreRequest& request = platform::Service<TheatreRequest>();
    request.offered = true;
    request.list = [this] {
        std::vector<KeptRunLine> lines;
        for (const ShelfEntry& e : shelf_.List())
            lines.push_back(LineOf(e));
        return lines;
    };
    request.remove = [this](const std::string& name) {
        std::string error;
        if (shelf_.Remove(name, &error))
            return true;
        platform::Log::Warning("Replay not deleted: " + error);
        return false;
    };
    engine_.SetSceneStartListener([this](platform::SceneState& scene) {
        if (!theatre_.active())
            keeper_.SceneStarted(scene.name() == "GamePlay");
    });
}

ReplayDesk::~ReplayDesk() {
    engine_.SetSceneStartListener({});
    TheatreRequest& request = platform::Service<TheatreRequest>();
    request.offered = false;
    request.list = nullptr;
    request.remove = nullptr;
}

bool ReplayDesk::Watch(const std::string& name, std::string* error) {
    std::optional<ShelfEntry> entry = shelf_.Find(name);
    if (!entry) {
        *error = "no kept replay named " + name;
        return false;
    }
    return WatchEntry(std::move(*entry), error);
}

bool ReplayDesk::WatchFile(const std::string& path, std::string* error) {
    return WatchEntry(shelf_.ReadFile(path), error);
}

bool ReplayDesk::WatchEntry(ShelfEntry entry, std::string* error) {
    if (!entry.problem.empty()) {
        *error = entry.path + " cannot be played: " + entry.problem;
        return false;
    }
    keeper_.Stop();
    if (!theatre_.Start(std::move(*entry.replay), error))
        return false;
    panel_.Show();
    return true;
}

void ReplayDesk::TakeRequests() {
    TheatreRequest& request = platform::Service<TheatreRequest>();
    std::string name;
    if (request.watchLastRun)
        name = keeper_.lastKept();
    else if (!request.watchFile.empty())
        name = request.watchFile;
    request.watchLastRun = false;
    request.watchFile.clear();
    if (name.empty())
        return;
    std::string error;
    if (!Watch(name, &error))
        platform::Log::Warning("Replay not played: " + error);
}

void ReplayDesk::TheatreFrame(float realSeconds) {
    using platform::KeyCode;
    theatre_.Tick(realSeconds, Axis(KeyCode::LeftArrow, KeyCode::RightArrow),
                  Axis(KeyCode::DownArrow, KeyCode::UpArrow));
    if (!theatre_.active()) {
        panel_.Hide();
        // The theatre opened the menu: run the frame that loads it.
        engine_.Frame(realSeconds);
        return;
    }
    panel_.Refresh();
}

void ReplayDesk::Frame(float realSeconds) {
    TakeRequests();
    if (theatre_.active()) {
        TheatreFrame(realSeconds);
        return;
    }
    panel_.Hide();
    keeper_.BeforeFrame(realSeconds);
    engine_.Frame(realSeconds);
    keeper_.AfterFrame();
}

}  // namespace game
