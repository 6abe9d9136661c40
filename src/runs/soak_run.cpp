#include "runs/soak_run.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "content/game_content.h"
#include "level/level_outcome.h"
#include "level/level_tracks.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/engine/engine.h"
#include "platform/sdk/placement_ads.h"
#include "platform/storage/json.h"
#include "platform/storage/storage.h"
#include "platform/ui/button.h"
#include "runs/level_start.h"
#include "runs/script_runner.h"
#include "session/game_manager.h"
#include "session/progress.h"
#include "session/save_data.h"
#include "session/session_bootstrap.h"

namespace game {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Resident memory once the allocator has handed its free pages back: a big level built and torn
// down leaves the heap with holes that count as resident until trimmed, which is no leak.
long ResidentKiB() {
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Counters {
    int values[4] = {1, 1, 1, 1};
    static Counters Of(const SaveData& s) {
        return {{s.Level, s.LevelSpecial, s.LevelMegaRamp, s.LevelTime}};
    }
};

std::vector<platform::Button*> DialogButtons() {
    std::vector<platform::Button*> out;
    for (platform::GameObject* o : platform::Runtime::Current().AllObjects()) {
        auto* b = o->GetComponent<platform::Button>();
        if (b && b->interactable && o->activeInHierarchy() &&
            o->Path().find("/Dialogs/") != std::string::npos)
            out.push_back(b);
    }
    return out;
}

// The soak's one source of chance, seeded, so that a failing soak can be run again.
struct Dice {
    std::mt19937_64 pick;
    // 0 to n - 1.
    int operator()(int n) { return static_cast<int>(pick() % static_cast<std::uint64_t>(n)); }
};

// The level being played, as the failure messages name it.
struct SoakLevel {
    const TrackInfo* track = nullptr;
    int k = 0;
};

// Starts one of the open levels of a random track with one of the owned cars and a random
// ending for its videos. Empty, or why it could not start.
std::string StartRandomLevel(Dice& chance, const SaveData& save, SoakLevel& level) {
    const TrackInfo& track = kTracks[static_cast<std::size_t>(chance(5))];
    int open = track.counter ? std::min(save.*track.counter, track.length) : 1;
    level = {&track, 1 + chance(std::max(1, open))};
    LevelStartRequest request;
    request.mode = std::string(track.name);
    if (track.track != Track::Free)
        request.level = level.k;
    request.autopilot = true;
    std::string error;
    if (!PrepareLevelStart(request, &error))
        return "cannot start " + request.mode + " " + std::to_string(level.k) + ": " + error;
    std::vector<int> owned;
    for (std::size_t c = 0; c < save.Cars.size() && c < GameContent::Instance().cars.size(); ++c) {
        if (save.Cars[c])
            owned.push_back(static_cast<int>(c));
    }
    GameManager::Instance().CurrentPlayer =
        owned.empty() ? 0 : owned[static_cast<std::size_t>(chance(static_cast<int>(owned.size())))];
    platform::PlacementAds::Current().config.viewerOutcome =
        chance(2) ? platform::PlacementViewerOutcome::Completed
                  : platform::PlacementViewerOutcome::Skipped;
    platform::Time::SetTimeScale(1.0f);
    platform::SceneManager::LoadScene("GamePlay");
    return {};
}

// Plays the started level until it is decided and left, or stuck. The first outcome the level
// shows is its result; taps on its dialogs come after.
LevelOutcome PlayLevel(platform::Engine& engine, Dice& chance, int maxFrames) {
    LevelOutcome result;
    // The level's own scene becomes active in the first frame; any later activation is a retry,
    // the next level or a menu, which is another run.
    engine.Frame(kFrame);
    const long long played = engine.scenesActivated();
    for (int frames = 1; frames < maxFrames; ++frames) {
        engine.Frame(kFrame);
        if (engine.scenesActivated() != played)
            break;
        LevelOutcome now = ReadLevelOutcome();
        if (now.decided && !result.decided)
            result = now;
        if (!now.decided || frames % 30 != 0)
            continue;
        // A dialog is up: now and then tap one of its buttons (revive, retry, next, menu),
        // as an impatient player would, or leave for the next level.
        std::vector<platform::Button*> buttons = DialogButtons();
        if (buttons.empty() || chance(3) == 0)
            break;
        // A retry, the next level or the menu loads a scene from the next frame on (after a
        // loading screen perhaps): that ends this level, above. A revive plays on.
        buttons[static_cast<std::size_t>(chance(static_cast<int>(buttons.size())))]->Tap();
    }
    // Let a tapped command, a revive or a scene load settle before looking.
    for (int f = 0; f < 30; ++f)
        engine.Frame(kFrame);
    return result;
}

// What must hold after level `i`: empty, or the first thing that did not. The log is read
// from `logSeen` on and cleared.
std::string CheckAfterLevel(platform::Engine& engine, const SaveData& save, int i,
                            const SoakLevel& level, Counters& last, std::size_t& logSeen) {
    std::string failure;
    Counters now = Counters::Of(save);
    for (int t = 0; t < 4; ++t) {
        if (now.values[t] < last.values[t])
            failure = "a track counter went down after level " + std::to_string(i + 1);
    }
    last = now;
    std::string why;
    if (save.Coins < 0)
        failure = "coins went negative: " + std::to_string(save.Coins);
    else if (!progress::FileVerifies(why))
        failure = why;
    std::vector<platform::LogLine> lines = engine.LogLines();
    for (std::size_t l = logSeen; l < lines.size() && failure.empty(); ++l) {
        if (lines[l].level == platform::LogLevel::Error)
            failure = "an error was logged after " + std::string(level.track->name) + " level " +
                      std::to_string(level.k) + " (now global level " +
                      std::to_string(GameManager::Instance().CurrentLevel) + "): " + lines[l].text;
    }
    engine.log().Clear();
    logSeen = 0;
    return failure;
}

struct Tally {
    int won = 0, lost = 0, stuck = 0;
    long firstRss = 0, peakRss = 0;
    // The first level never decided, named so that it can be played again on its own.
    std::string firstStuck;

    void Count(const LevelOutcome& result, const SoakLevel& level) {
        if (result.decided && result.won) {
            ++won;
        } else if (result.decided) {
            ++lost;
        } else if (++stuck == 1) {
            firstStuck = std::string(level.track->name) + " level " + std::to_string(level.k);
        }
    }
};

// The checks over the whole soak, once every level has passed its own: empty when they hold.
std::string CheckWholeSoak(const Tally& tally, long lastRss) {
    // Flat: after the first tenth of the levels (caches, pools, content, the heap's high-water
    // mark) it may grow only by noise. A kilobyte kept a level is 900 KiB over the last 900 of
    // the test command's 1,000 levels, past this budget.
    const long first = tally.firstRss;
    if (first != 0 && lastRss > first + std::max(512L, first / 40))
        return "resident memory grew from " + std::to_string(first) + " KiB to " +
               std::to_string(lastRss) + " KiB";
    if (tally.stuck > 0)
        return std::to_string(tally.stuck) + " level(s) never decided, the first " +
               tally.firstStuck;
    return {};
}

}  // namespace

int RunSoak(platform::Engine& engine, int levels, std::uint64_t seed, int maxFramesPerLevel) {
    Dice chance{std::mt19937_64(seed)};
    GameContent::Instance().autopilot = true;
    RunSessionBootstrap();
    SaveData* save = SaveData::Instance();
    Counters last = Counters::Of(*save);
    std::size_t logSeen = engine.LogLines().size();
    Tally tally;
    std::string failure;
    // The baseline is taken once the biggest levels have each been built a few times: the heap
    // grows to the largest build it has met and keeps that, which is no leak. A tenth of the run
    // (at least ten levels) meets them all in a soak of a thousand.
    const int settle = std::min(levels - 1, std::max(9, levels / 10 - 1));
    for (int i = 0; i < levels && failure.empty(); ++i) {
        SoakLevel level;
        failure = StartRandomLevel(chance, *save, level);
        if (!failure.empty())
            break;
        tally.Count(PlayLevel(engine, chance, maxFramesPerLevel), level);
        failure = CheckAfterLevel(engine, *save, i, level, last, logSeen);
        long rss = ResidentKiB();
        if (i == settle)
            tally.firstRss = rss;
        tally.peakRss = std::max(tally.peakRss, rss);
    }
    long lastRss = ResidentKiB();
    if (failure.empty())
        failure = CheckWholeSoak(tally, lastRss);
    std::printf(
        "soak: %d levels, %d won, %d lost, %d stuck; coins %d; resident %ld KiB after "
        "the first levels, %ld KiB at the end, peak %ld KiB: %s\n",
        tally.won + tally.lost + tally.stuck, tally.won, tally.lost, tally.stuck, save->Coins,
        tally.firstRss, lastRss, tally.peakRss,
        failure.empty() ? "ok" : ("FAILED, " + failure).c_str());
    return failure.empty() ? 0 : 1;
}

}  // namespace game
