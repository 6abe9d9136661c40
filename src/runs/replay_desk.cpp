/*
 * Gives each window frame either to the theatre, while a replay plays, or to the live game, where
 * the engine's frame runs between the keeper's BeforeFrame and AfterFrame so that play is
 * recorded. The constructor hangs callbacks on two shared services, TheatreRequest and
 * GhostSource, through which kept runs are listed, deleted and handed out as ghosts. Requests to
 * watch a run wait as fields of TheatreRequest until the next Frame takes them up. Whichever way a
 * replay is asked for, WatchEntry has the last word: it refuses an entry with a problem and
 * silences the keeper before the theatre starts.
 */
#include "runs/replay_desk.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "content/game_content.h"
#include "gameplay/ghost_source.h"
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
    // The offset goes in before gmtime_r, so its UTC breakdown comes out in local digits: 13:05
    // UTC with an offset of 3600 reads 14:05.
    const std::time_t local =
        static_cast<std::time_t>(unixSeconds + platform::WallClock::Now().utcOffsetSeconds);
    std::tm parts{};
    // A replay written without a date carries 0, which would otherwise show as a day in 1970.
    if (unixSeconds <= 0 || !::gmtime_r(&local, &parts))
        return "date unknown";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &parts);
    return text;
}

std::string CarName(int car) {
    // The index counts from 0 but is shown from 1: index 7 outside the catalogue reads "car 8".
    const auto& cars = GameContent::Instance().cars;
    return car >= 0 && car < static_cast<int>(cars.size())
               ? cars[static_cast<std::size_t>(car)].Name
               : "car " + std::to_string(car + 1);
}

// "won, gold", "won, no medal", "lost"; a run kept before medals were written says only "won".
std::string Ending(const Replay& r) {
    // Unset and false differ here: unset means no ending was recorded, false means a lost run.
    if (!r.won)
        return "not ended";
    if (!*r.won)
        return "lost";
    if (!r.medal)
        return "won";
    return *r.medal == Medal::None ? "won, no medal" : "won, " + std::string(MedalName(*r.medal));
}

KeptRunLine LineOf(const ShelfEntry& e) {
    KeptRunLine line;
    line.name = e.name;
    line.problem = e.problem;
    // Only an unreadable replay falls back to its file name; one that was read but has a problem
    // still gets the full line, with the problem beside it.
    if (!e.replay) {
        line.text = e.name;
        return line;
    }
    const Replay& r = *e.replay;
    // The time raced, as the medals and the records count it; a run kept before that was
    // written shows its time from the level's start.
    const float seconds = r.raceSeconds > 0.0f ? r.raceSeconds : r.runSeconds;
    line.text = r.mode + " " + std::to_string(r.level) + "  " + CarName(r.car) + "  " +
                Date(r.recordedAt) + "  " + RaceTimeText(seconds) + "  " + Ending(r) +
                (e.best ? "  best" : "");
    return line;
}

// -1, 0 or 1 from a pair of held keys.
float Axis(platform::KeyCode minus, platform::KeyCode plus) {
    // Both keys held cancel out to 0.
    return (platform::Input::GetKey(plus) ? 1.0f : 0.0f) -
           (platform::Input::GetKey(minus) ? 1.0f : 0.0f);
}

}  // namespace

// The fields are built in the order the class declares them, whatever the order here. The shelf
// must stay declared before the keeper, which uses it and takes `version` by move after the shelf
// has had its copy.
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
        // The caller learns only that it failed; the reason goes to the log.
        platform::Log::Warning("Replay not deleted: " + error);
        return false;
    };
    platform::Service<GhostSource>().bestRun = [this](const std::string& mode, int level) {
        return BestRunGhost(mode, level);
    };
    engine_.SetSceneStartListener([this](platform::SceneState& scene) {
        // Scenes that start while the theatre is active belong to the replay; passing them on
        // would report a watched run to the keeper as a played one.
        if (!theatre_.active())
            keeper_.SceneStarted(scene.name() == "GamePlay");
    });
}

// The callbacks hold `this` and the services are shared, so they are withdrawn here, while the
// fields they use still exist.
ReplayDesk::~ReplayDesk() {
    engine_.SetSceneStartListener({});
    TheatreRequest& request = platform::Service<TheatreRequest>();
    request.offered = false;
    request.list = nullptr;
    request.remove = nullptr;
    platform::Service<GhostSource>().bestRun = nullptr;
    platform::Service<GhostSource>().watching = false;
}

std::optional<GhostTrack> ReplayDesk::BestRunGhost(const std::string& mode, int level) {
    std::optional<ShelfEntry> best = shelf_.Find(ReplayShelf::BestName(mode, level));
    if (!best)
        return std::nullopt;
    // An entry with no problem has its replay, which is what lets the last line read it unchecked.
    if (!best->problem.empty()) {
        // The problem is part of the key, so the same file is reported again if it later fails for
        // another reason.
        if (refusedGhosts_.insert(best->name + best->problem).second)
            platform::Log::Warning("No ghost from " + best->path + ": " + best->problem);
        return std::nullopt;
    }
    // A best run kept before runs carried their path has none to show.
    return best->replay->ghost;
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
    // Raised before Start so that anything Start sets going already sees it, and lowered again if
    // Start fails.
    platform::Service<GhostSource>().watching = true;
    if (!theatre_.Start(std::move(*entry.replay), error)) {
        platform::Service<GhostSource>().watching = false;
        return false;
    }
    panel_.Show();
    return true;
}

bool ReplayDesk::Look(glm::vec2 dragPixels, float wheelSteps) {
    if (!theatre_.active() || theatre_.camera().view() != TheatreCamera::View::Orbit)
        return false;
    theatre_.camera().Drag(dragPixels);
    theatre_.camera().Zoom(wheelSteps);
    return true;
}

void ReplayDesk::TakeRequests() {
    TheatreRequest& request = platform::Service<TheatreRequest>();
    std::string name;
    // The last run wins when both are set. Both fields are cleared before the attempt, so a replay
    // that cannot be played is warned about once and not again on each frame.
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
    // Tick can end the replay, so the state is asked again after it.
    if (!theatre_.active()) {
        panel_.Hide();
        // The theatre opened the menu: run the frame that loads it.
        engine_.Frame(realSeconds);
        return;
    }
    panel_.Refresh();
}

void ReplayDesk::Frame(float realSeconds) {
    // Requests come first, so a replay asked for during the previous frame starts before the live
    // game runs another.
    TakeRequests();
    if (theatre_.active()) {
        TheatreFrame(realSeconds);
        return;
    }
    panel_.Hide();
    // A replay that ends by itself leaves this flag up, since TheatreFrame does not touch it; the
    // next live frame lowers it here.
    platform::Service<GhostSource>().watching = false;
    keeper_.BeforeFrame(realSeconds);
    engine_.Frame(realSeconds);
    keeper_.AfterFrame();
}

}  // namespace game
