#include <gtest/gtest.h>

#include <algorithm>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "content/car_catalogue.h"
#include "content/game_content.h"
#include "content/game_scenes.h"
#include "gameplay/autopilot.h"
#include "gameplay/game_play_manager.h"
#include "level/kvt_game_controller.h"
#include "level/level_outcome.h"
#include "level/level_tracks.h"
#include "platform/core/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/transform.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/render_settings.h"
#include "platform/render/sky.h"
#include "platform/storage/json.h"
#include "platform/storage/storage.h"
#include "platform/ui/text.h"
#include "runs/level_start.h"
#include "session/best_times.h"
#include "session/game_manager.h"
#include "session/kvt_save_load.h"
#include "session/medal.h"
#include "session/save_data.h"
#include "support/test_scene.h"

namespace {

using game::Track;
using game::TrackTable;

struct Run {
    Track track;
    int k;  // the level's number within its track
};

std::string Name(const testing::TestParamInfo<Run>& info) {
    return std::string(TrackTable(info.param.track).name) + std::to_string(info.param.k);
}

// Every shipped level in every mode that plays it: the career levels also in time mode.
std::vector<Run> AllRuns() {
    std::vector<Run> runs;
    for (Track track : {Track::Career, Track::Time, Track::MegaRamp, Track::Special}) {
        for (int k = 1; k <= TrackTable(track).length; ++k)
            runs.push_back({track, k});
    }
    runs.push_back({Track::Free, 1});
    return runs;
}

// A level started the way the command line starts it, the autopilot at the wheel.
struct AutopilotRun {
    testing_support::TestScene scene;
    game::LevelOutcome outcome;
    int coinsBefore = 0;
    int counterBefore = 0;

    AutopilotRun(const game::TrackInfo& track, int k, float speedScale = 1.0f, int car = 0) {
        std::string error;
        EXPECT_TRUE(game::PrepareLevelStart({std::string(track.name), k, "", true}, &error))
            << error;
        game::RegisterGameScenes(scene.engine().scenes());
        game::SaveData& save = *game::SaveData::Instance();
        // The newest open level of its track, so that a win opens the next one.
        if (track.counter)
            save.*track.counter = k;
        counterBefore = k;
        coinsBefore = save.Coins;
        game::GameManager::Instance().CurrentPlayer = car;
        platform::SceneManager::LoadScene("GamePlay");
        scene.Frame(kFrame);
        if (speedScale != 1.0f) {
            for (game::AutopilotWaypoint& point : Autopilot()->route)
                point.speedKmh *= speedScale;
        }
    }

    game::Autopilot* Autopilot() const {
        return platform::GameObject::FindWithTag("GameController")->GetComponent<game::Autopilot>();
    }

    // Frames until the outcome is decided (or `limit` seconds).
    void Drive(float limit) {
        for (float t = 0.0f; t < limit && !outcome.decided; t += kFrame) {
            scene.Frame(kFrame);
            outcome = game::ReadLevelOutcome();
        }
    }

    platform::Json SavedFile() const {
        std::optional<std::string> text = platform::ReadFile(game::KVT_SaveLoad::GetSavePath());
        return text ? platform::ParseJson(*text).value_or(platform::Json()) : platform::Json();
    }

    static constexpr float kFrame = 1.0f / 64.0f;
};

// The win is kept in the records with the medal its race time earns, and the win dialog says
// which; the autopilot's safe drive earns at least bronze.
void ExpectRaceRecorded(const game::TrackInfo& track, int number, const game::LevelFile& level,
                        const game::LevelOutcome& outcome) {
    ASSERT_TRUE(level.medals) << "no medal times";
    const game::BestTimes::Record* record = game::BestTimes::Live().Find(track.name, number);
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(record->seconds, outcome.raceSeconds);
    EXPECT_EQ(record->medal, game::MedalFor(*level.medals, outcome.raceSeconds));
    EXPECT_NE(record->medal, game::Medal::None) << outcome.raceSeconds << " s";
    auto* controller = platform::GameObject::FindWithTag("GameController")
                           ->GetComponent<game::KVT_GameController>();
    ASSERT_NE(controller->medalLine, nullptr);
    EXPECT_EQ(controller->medalLine->text, std::string(game::MedalName(record->medal)) + " " +
                                               game::RaceTimeText(record->seconds));
}

class ShippedLevel : public testing::TestWithParam<Run> {};

// The autopilot wins each level within its clock on real physics, the finale plays, the track
// opens the next level and the first win pays and is saved; a good drive ends in the top band.
TEST_P(ShippedLevel, AutopilotWinsItWithinTheClockAndTheWinIsSaved) {
    const game::TrackInfo& track = TrackTable(GetParam().track);
    const int k = GetParam().k;
    const int number = track.GlobalLevel(k);
    AutopilotRun run(track, k);
    const game::LevelFile* level = game::GameContent::Instance().Level(number);
    ASSERT_NE(level, nullptr);
    const int clock = level->Minutes * 60 + level->Seconds;
    run.Drive(static_cast<float>(clock > 0 ? clock : 120) + 20.0f);

    ASSERT_TRUE(run.outcome.decided) << "no outcome";
    EXPECT_TRUE(run.outcome.won);
    EXPECT_EQ(run.outcome.level, number);
    EXPECT_EQ(run.outcome.revives, 0);
    // Time mode runs the clock on every level.
    EXPECT_EQ(run.outcome.timed, level->isTimeBased || track.TimeTrialMode);
    if (run.outcome.timed) {
        EXPECT_GT(run.outcome.secondsLeft, 0);
    }
    // The finale danced before the objective was reported done.
    platform::GameObject* driver = platform::GameObject::Find("Driver");
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->GetComponent<platform::Animator>()->triggers().size(), 1u);
    EXPECT_EQ(game::GameManager::Instance().Objectives, 0);
    ExpectRaceRecorded(track, number, *level, run.outcome);

    const platform::Json file = run.SavedFile();
    const game::SaveData& save = *game::SaveData::Instance();
    EXPECT_EQ(file["Coins"], save.Coins);
    if (track.track == Track::Free) {
        // Free driving is the final level: its fixed amount on every win.
        EXPECT_GE(save.Coins, run.coinsBefore + level->RewardAmount);
        return;
    }
    const std::string counter = track.track == Track::Career     ? "Level"
                                : track.track == Track::Special  ? "LevelSpecial"
                                : track.track == Track::MegaRamp ? "LevelMegaRamp"
                                                                 : "LevelTime";
    EXPECT_EQ(file[counter], k + 1);
    EXPECT_EQ(file[std::string(track.rewardsName)][static_cast<std::size_t>(k - 1)], true);
    EXPECT_GE(save.Coins, run.coinsBefore + level->RewardAmount);
    ASSERT_FALSE(level->RewardLevels.empty());
    const game::Reward_Data& top = level->RewardLevels.front();
    EXPECT_EQ(top.MaxTime, 100);
    EXPECT_GE(run.outcome.secondsLeft * 100, top.MinTime * clock)
        << run.outcome.secondsLeft << " s of " << clock << " left";
}

INSTANTIATE_TEST_SUITE_P(EveryModeThatPlaysIt, ShippedLevel, testing::ValuesIn(AllRuns()), Name);

// A drive at half the route's speeds still wins the first career levels but leaves too little
// of the clock for the top band.
// The autopilot drives each car at its ability (the route's speeds scaled by the car's top speed,
// jump run-ups held as authored): the fastest and the slowest car both win the career and the
// mega ramp track, and the fastest takes clearly less time over them.
TEST(ShippedLevels, TheFastestAndTheSlowestCarWinAndTheirTimesDiffer) {
    std::vector<int> speeds;
    {
        testing_support::TestScene scene;
        for (const game::CarRecord& car : game::GameContent::Instance().cars)
            speeds.push_back(car.Speed);
    }
    ASSERT_GE(speeds.size(), 2u);
    const int fastest =
        static_cast<int>(std::max_element(speeds.begin(), speeds.end()) - speeds.begin());
    const int slowest =
        static_cast<int>(std::min_element(speeds.begin(), speeds.end()) - speeds.begin());
    float seconds[2] = {0.0f, 0.0f};
    for (int which = 0; which < 2; ++which) {
        const int car = which == 0 ? fastest : slowest;
        for (Track track : {Track::Career, Track::MegaRamp}) {
            for (int k = 1; k <= TrackTable(track).length; ++k) {
                SCOPED_TRACE("car " + std::to_string(car) + " " +
                             std::string(TrackTable(track).name) + std::to_string(k));
                AutopilotRun run(TrackTable(track), k, 1.0f, car);
                run.Drive(600.0f);
                EXPECT_TRUE(run.outcome.won);
                seconds[which] += static_cast<float>(run.scene.engine().time().time);
            }
        }
    }
    EXPECT_LT(seconds[0] * 1.05f, seconds[1])
        << "fastest " << seconds[0] << " s, slowest " << seconds[1] << " s";
}

TEST(ShippedLevels, ACarelessDriveMissesTheTopBand) {
    for (int k : {2, 6}) {
        SCOPED_TRACE(k);
        AutopilotRun run(TrackTable(Track::Career), k, 0.5f);
        const game::LevelFile* level = game::GameContent::Instance().Level(k);
        const int clock = level->Minutes * 60 + level->Seconds;
        run.Drive(static_cast<float>(clock) + 20.0f);
        ASSERT_TRUE(run.outcome.decided);
        const game::Reward_Data& top = level->RewardLevels.front();
        EXPECT_FALSE(run.outcome.won && run.outcome.secondsLeft * 100 >= top.MinTime * clock)
            << run.outcome.secondsLeft << " s of " << clock << " left";
    }
}

// A fall into the water costs a free revive at the last checkpoint; the autopilot picks its
// route up again from there and still wins.
TEST(ShippedLevels, AfterARevivedFallTheAutopilotDrivesOnFromTheCheckpoint) {
    AutopilotRun run(TrackTable(Track::Career), 3);
    platform::GameObject* checkpoint = platform::GameObject::Find("CheckPoint1");
    ASSERT_NE(checkpoint, nullptr);
    for (int i = 0; i < 40 * 64 && checkpoint->activeSelf(); ++i)
        run.scene.Frame(AutopilotRun::kFrame);
    ASSERT_FALSE(checkpoint->activeSelf());
    platform::GameObject* car = platform::GameObject::FindWithTag("GameController")
                                    ->GetComponent<game::GamePlayManager>()
                                    ->PlayerCar;
    // Dropped over the water beyond the jump.
    const glm::vec3 water = platform::GameObject::Find("Water1")->transform().position();
    car->transform().SetPosition(water + glm::vec3(0.0f, 5.0f, 0.0f));
    car->GetComponent<platform::RigidBody>()->SetVelocity(glm::vec3(0.0f));
    const game::LevelFile* level = game::GameContent::Instance().Level(3);
    run.Drive(static_cast<float>(level->Minutes * 60 + level->Seconds));
    ASSERT_TRUE(run.outcome.decided);
    EXPECT_TRUE(run.outcome.won);
    EXPECT_EQ(run.outcome.revives, 1);
}

// A special level the director gives no sky of its own is lit by the sky its file names, whatever
// the player chose; a name the sky list lacks is a warning, and the first sky lights it.
TEST(ShippedLevels, ASpecialLevelOutsideTheDirectorsTableIsLitByTheSkyItsFileNames) {
    for (const std::string broken : {"", "Nowhere"}) {
        SCOPED_TRACE(broken);
        testing_support::TestScene scene;
        game::GameContent& content = game::GameContent::Instance();
        auto named = std::find_if(content.levels.begin(), content.levels.end(), [](auto& entry) {
            return entry.first > 45 && !entry.second.look.sky.empty();
        });
        ASSERT_NE(named, content.levels.end()) << "no special level names its sky";
        const int k = TrackTable(Track::Special).TrackLevel(named->first);
        std::string error;
        ASSERT_TRUE(game::PrepareLevelStart({"special", k, "", true, 2}, &error)) << error;
        std::string expected = named->second.look.sky;
        if (!broken.empty()) {
            named->second.look.sky = broken;
            expected = content.Sky(0)->name;
        }
        game::RegisterGameScenes(scene.engine().scenes());
        platform::SceneManager::LoadScene("GamePlay");
        scene.Frame(AutopilotRun::kFrame);
        scene.Frame(AutopilotRun::kFrame);
        ASSERT_NE(platform::RenderSettings::skybox(), nullptr);
        EXPECT_EQ(platform::RenderSettings::skybox()->name, expected);
        EXPECT_EQ(scene.CountLogPrefix(platform::LogLevel::Warning, named->second.path + ": $.sky"),
                  broken.empty() ? 0 : 1);
    }
}

// A special level's file that names a sky is drawn under it, also where the director's own table
// picks the sky: a file may not promise a night the player then drives at sunset.
TEST(ShippedLevels, EverySpecialLevelThatNamesASkyIsDrawnUnderIt) {
    std::vector<std::pair<int, std::string>> named;
    {
        testing_support::TestScene scene;
        const game::TrackInfo& special = TrackTable(Track::Special);
        for (const auto& [number, level] : game::GameContent::Instance().levels) {
            const int k = special.TrackLevel(number);
            if (k >= 1 && k <= special.length && !level.look.sky.empty())
                named.emplace_back(number, level.look.sky);
        }
    }
    ASSERT_FALSE(named.empty());
    for (const auto& [number, sky] : named) {
        SCOPED_TRACE(number);
        testing_support::TestScene scene;
        std::string error;
        const int k = TrackTable(Track::Special).TrackLevel(number);
        ASSERT_TRUE(game::PrepareLevelStart({"special", k, "", true, 2}, &error)) << error;
        game::RegisterGameScenes(scene.engine().scenes());
        platform::SceneManager::LoadScene("GamePlay");
        scene.Frame(AutopilotRun::kFrame);
        scene.Frame(AutopilotRun::kFrame);
        ASSERT_NE(platform::RenderSettings::skybox(), nullptr);
        EXPECT_EQ(platform::RenderSettings::skybox()->name, sky);
    }
}

// The win dialog offers the next level only where there is one to load, or where a whole number
// range ends (the last mega ramp level), whose Next leads back to the level selection.
TEST(ShippedLevels, TheLastLevelOfATrackOffersNoNextLevel) {
    const int career = TrackTable(Track::Career).length;
    for (auto [track, k, shown] :
         {std::tuple{Track::Career, career - 1, true},
          std::tuple{Track::Career, career, game::EndsNumberRange(career)},
          std::tuple{Track::Special, TrackTable(Track::Special).length, false},
          std::tuple{Track::MegaRamp, TrackTable(Track::MegaRamp).length, true}}) {
        SCOPED_TRACE(k);
        AutopilotRun run(TrackTable(track), k);
        platform::GameObject* holder = platform::GameObject::FindWithTag("GameController");
        platform::GameObject* dialog =
            holder->GetComponent<game::KVT_GameController>()->Game_Elements.LevelComplete;
        EXPECT_EQ(dialog->transform().Find("Next")->gameObject().activeSelf(), shown);
    }
}

// The gameplay scene holds what the contact rules, the director and the level controller find
// by tag and by name.
TEST(ShippedLevels, TheSceneHoldsTheObjectsTheRulesLookFor) {
    AutopilotRun run(TrackTable(Track::Career), 10);
    for (const char* tag :
         {"GameController", "CheckPoint", "GameFail", "Nitro", "FinishPoint", "Coin", "Hurdle"})
        EXPECT_NE(platform::GameObject::FindWithTag(tag), nullptr) << tag;
    EXPECT_NE(platform::GameObject::Find("SFXController"), nullptr);
    EXPECT_NE(platform::GameObject::Find("FX_AudioSource"), nullptr);
    EXPECT_NE(platform::GameObject::Find("Particles"), nullptr);
    // The cut scene shows the car in its holder; the car carries the nitro flame.
    EXPECT_NE(platform::GameObject::Find("Car_Parent"), nullptr);
    EXPECT_NE(platform::GameObject::Find("BlueJetFlame2"), nullptr);
    EXPECT_NE(platform::GameObject::FindWithTag("Player"), nullptr);
    auto* director =
        platform::GameObject::FindWithTag("GameController")->GetComponent<game::GamePlayManager>();
    EXPECT_EQ(director->cars.size(), game::GameContent::Instance().cars.size());
    // Only the played level's geometry is left.
    EXPECT_NE(platform::GameObject::Find("Level10"), nullptr);
    run.scene.Frame(AutopilotRun::kFrame);
    EXPECT_EQ(platform::GameObject::Find("Level9"), nullptr);
}

}  // namespace

namespace {

// A save from when the career had ten levels still pays the first win of a level added since.
TEST(ShippedLevels, AnOlderSaveWithAShorterRewardListIsPaidForANewLevel) {
    const int k = TrackTable(Track::Career).length;
    ASSERT_GT(k, 10);
    AutopilotRun run(TrackTable(Track::Career), k);
    game::SaveData& save = *game::SaveData::Instance();
    save.LevelReward = std::vector<bool>(10, false);
    const game::LevelFile* level = game::GameContent::Instance().Level(k);
    run.Drive(static_cast<float>(level->Minutes * 60 + level->Seconds));
    ASSERT_TRUE(run.outcome.won);
    EXPECT_GE(save.Coins, run.coinsBefore + level->RewardAmount);
    ASSERT_TRUE(save.LevelReward);
    ASSERT_EQ(save.LevelReward->size(), static_cast<std::size_t>(k));
    EXPECT_TRUE(save.LevelReward->back());
}

}  // namespace
