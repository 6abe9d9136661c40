#include "runs/level_start.h"

#include "content/sky_list.h"

#include "content/game_content.h"
#include "level/level_tracks.h"
#include "menus/ads_initialization_listener.h"
#include "platform/core/game_object.h"
#include "services/game_config.h"
#include "session/game_manager.h"
#include "session/save_data.h"
#include "session/session_bootstrap.h"

namespace game {

namespace {

// The track a global level number belongs to when no mode is given.
const TrackInfo& TrackOfNumber(int number) {
    if (number == TrackTable(Track::Free).offset)
        return TrackTable(Track::Free);
    if (number > TrackTable(Track::Special).offset)
        return TrackTable(Track::Special);
    if (number > TrackTable(Track::MegaRamp).offset)
        return TrackTable(Track::MegaRamp);
    return TrackTable(Track::Career);
}

// The level of a level file, read into the catalogue: its number says which level it is. A mode
// given with the file must be the one its number belongs to (time mode plays the career
// numbers); without one the file's own track is played.
bool NumberOfFile(const std::string& file, bool userLevel, const TrackInfo*& track, int& number,
                  std::string* error) {
    GameContent& content = GameContent::Instance();
    std::string why;
    if (!(userLevel ? content.UseUserLevelFile(file, &why) : content.UseLevelFile(file, &why))) {
        *error = why;
        return false;
    }
    for (const auto& [n, level] : content.levels) {
        if (level.path == file)
            number = n;
    }
    const TrackInfo& own = TrackOfNumber(number);
    const bool fits =
        !track || track == &own || (track->track == Track::Time && own.track == Track::Career);
    if (!track)
        track = &own;
    if (!fits) {
        *error = file + ": level " + std::to_string(number) + " is not a " +
                 std::string(track->name) + " level";
        return false;
    }
    return true;
}

// The global number of level `k` of a track (the career without one), which the catalogue
// must hold.
bool NumberInTrack(std::optional<int> k, const TrackInfo*& track, int& number, std::string* error) {
    if (!track)
        track = &TrackTable(Track::Career);
    if (track->track != Track::Free && !k) {
        *error = "--level N is needed for the " + std::string(track->name) + " track";
        return false;
    }
    const int level = k.value_or(1);
    if (track->track != Track::Free && (level < 1 || level > track->length)) {
        *error = "level " + std::to_string(level) + " is outside the " + std::string(track->name) +
                 " track (1 to " + std::to_string(track->length) + ")";
        return false;
    }
    number = track->GlobalLevel(level);
    if (!GameContent::Instance().Level(number)) {
        *error = "level " + std::to_string(number) +
                 " is not in the catalogue (its file is missing or was refused)";
        return false;
    }
    return true;
}

// The session as the level selection would leave it for `number` of `track`.
void SetUpSession(const TrackInfo& track, int number) {
    RunSessionBootstrap();
    GameManager& session = GameManager::Instance();
    session.SpecialMode = track.SpecialMode;
    session.MegamRampMode = track.MegamRampMode;
    session.TimeTrialMode = track.TimeTrialMode;
    session.CurrentLevel = number;
    // The saved car when it is owned and in the catalogue; the first car otherwise.
    session.CurrentPlayer = 0;
    SaveData* save = SaveData::Instance();
    if (!save)
        return;
    const int car = save->currentCar;
    if (car >= 0 && car < static_cast<int>(GameContent::Instance().cars.size()) &&
        car < static_cast<int>(save->Cars.size()) && save->Cars[static_cast<std::size_t>(car)])
        session.CurrentPlayer = car;
    // A direct start skips the level selection screen, which creates the reward lists.
    if (!save->initData) {
        save->initData = true;
        for (const TrackInfo& info : kTracks) {
            if (info.track != Track::Free)
                save->*info.rewards =
                    std::vector<bool>(static_cast<std::size_t>(info.length), false);
        }
    }
}

}  // namespace

bool PrepareLevelStart(const LevelStartRequest& request, std::string* error) {
    GameContent::Instance().autopilot = request.autopilot;
    const TrackInfo* track = nullptr;
    if (!request.mode.empty()) {
        track = TrackNamed(request.mode);
        if (!track) {
            *error = "unknown mode \"" + request.mode + "\" (career, special, mega, time or free)";
            return false;
        }
    }
    int number = 0;
    const bool found = request.file.empty()
                           ? NumberInTrack(request.level, track, number, error)
                           : NumberOfFile(request.file, request.userLevel, track, number, error);
    if (!found)
        return false;
    if (request.sky < 0 || request.sky >= kMaxSkies) {
        *error = "no sky " + std::to_string(request.sky) + " (0 to " +
                 std::to_string(kMaxSkies - 1) + ")";
        return false;
    }
    SetUpSession(*track, number);
    GameManager::Instance().skyIndex = request.sky;
    GameManager::Instance().UserLevel = request.userLevel;
    const AdsConfig& ads = GameConfig::Instance().ads;
    AdsInitializationListener::StartAdServices(ads.placementGameId, ads.testMode);
    return true;
}

bool UseCar(int car, std::string* error) {
    const int cars = static_cast<int>(GameContent::Instance().cars.size());
    if (car < 0 || car >= cars) {
        if (error)
            *error = "car " + std::to_string(car) + " is not in the car catalogue (0 to " +
                     std::to_string(cars - 1) + ")";
        return false;
    }
    GameManager::Instance().CurrentPlayer = car;
    return true;
}

}  // namespace game
