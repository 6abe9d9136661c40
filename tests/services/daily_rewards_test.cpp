/*
 * Runs the daily calendar and the timed prizes against a clock that the tests set by hand, and
 * checks what can be claimed, what is paid and what is stored. Both parts hang off one
 * DailyRewards instance: a table is filled in, a listener subscribes, and a successful claim calls
 * the listener with the prize's index and is recorded so that it survives a restart. The tests at
 * the end load the tables from JSON, where a faulty table in one part leaves the other loaded.
 */
#include "platform/sdk/daily_rewards.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/wall_clock.h"
#include "platform/storage/player_prefs.h"
#include "platform/storage/storage.h"
#include "services/game_config.h"
#include "support/data_folder.h"
#include "support/test_scene.h"

namespace {

using platform::DailyRewards;
using platform::RewardsPart;
using platform::WallClock;
using testing_support::DataFolder;
using testing_support::TestScene;

// 2026-03-10 12:00 UTC.
constexpr std::int64_t kNoon = 1773144000;
constexpr std::int64_t kDay = 86400;

// Lets two scenes in turn use one data folder, so that the second finds what the first stored, as
// after a restart.
platform::EngineConfig InFolder(const DataFolder& folder) {
    platform::EngineConfig config;
    config.persistentDataPath = folder.path();
    return config;
}

// The package with a three-day calendar and two timed prizes, and a recorder of what it paid.
struct Package {
    DailyRewards& rewards = DailyRewards::Instance();
    std::vector<int> paidDays;
    std::vector<int> paidTimed;

    Package() {
        rewards.daily.rewards = {{"Coins", 100}, {"Coins", 200}, {"Car", 1}};
        // The third number is the wait in seconds: 10 minutes for the first prize, an hour for the
        // second.
        rewards.timed.rewards = {{"Coins", 10, 600}, {"Coins", 20, 3600}};
        // The callbacks hold this object's address, so a Package must stay where it was built and
        // must not be copied or moved.
        rewards.daily.Subscribe([this](int day) { paidDays.push_back(day); });
        rewards.timed.Subscribe([this](int index) { paidTimed.push_back(index); });
    }
};

TEST(DailyCalendar, PaysOnePrizePerLocalDayAndStartsAgainAfterAMissedDay) {
    TestScene scene;
    Package package;
    RewardsPart& daily = package.rewards.daily;
    struct Step {
        std::int64_t at;
        std::optional<int> claimable;
    };
    // Each row: the clock, then what can be claimed; a claimable prize is claimed at once.
    const std::vector<Step> steps = {
        {kNoon, 0},
        {kNoon + 3600, std::nullopt},  // same day
        {kNoon + kDay - 1, 1},         // next day, 11:59:59
        {kNoon + kDay + 3600, std::nullopt},
        {kNoon + 2 * kDay, 2},             // third day: the last prize
        {kNoon + 3 * kDay, 0},             // after the last day: back to the first
        {kNoon + 5 * kDay, 0},             // a missed day resets the streak
        {kNoon + 4 * kDay, std::nullopt},  // clock set back: nothing until it has caught up
        {kNoon + 5 * kDay + 60, std::nullopt},
        {kNoon + 6 * kDay, 1},
    };
    // The rows pay 0, 1, 2, 0, 0, 1. The second claim comes one second short of 24 hours after the
    // first, so the calendar day counts and not the time gone by. After the missed day the streak
    // starts again at 0, while the total of claims goes on rising to six.
    std::vector<int> expectedPaid;
    for (const Step& step : steps) {
        WallClock::Set(step.at);
        SCOPED_TRACE(step.at - kNoon);
        // ClaimablePrize only asks; ClaimAvailable pays. The question has to come first, since
        // after the claim it would give nothing for the same day.
        EXPECT_EQ(daily.ClaimablePrize(), step.claimable);
        EXPECT_EQ(daily.ClaimAvailable(), step.claimable.has_value());
        if (step.claimable)
            expectedPaid.push_back(*step.claimable);
    }
    EXPECT_EQ(package.paidDays, expectedPaid);
    EXPECT_EQ(daily.claimCount(), static_cast<int>(expectedPaid.size()));
    EXPECT_TRUE(package.paidTimed.empty());
}

TEST(DailyCalendar, TheDayChangesAtLocalMidnight) {
    TestScene scene;
    Package package;
    RewardsPart& daily = package.rewards.daily;
    // 23:30 UTC is 01:30 on the next day two hours east.
    constexpr std::int64_t lateEvening = kNoon + 11 * 3600 + 1800;
    WallClock::Set(lateEvening, 0);
    ASSERT_TRUE(daily.ClaimAvailable());
    EXPECT_EQ(daily.SecondsUntilClaimable(), 1800);
    // The second argument shifts local time in seconds. The instant is the same, but the local
    // date is now the day after the claim, so prize 1 is due.
    WallClock::Set(lateEvening, 2 * 3600);
    EXPECT_EQ(daily.ClaimablePrize(), 1);
    // A set clock runs on with the engine.
    WallClock::Set(lateEvening, 0);
    // 1801 steps of one second go from 23:30 to one second past midnight. The earlier question
    // claimed nothing, so prize 1 is still the one due.
    scene.Step(1801.0f, 1.0f);
    EXPECT_EQ(daily.ClaimablePrize(), 1);
}

TEST(DailyCalendar, AClaimSurvivesARestartAndIsNotRepeatedTheSameDay) {
    // Declared outside both blocks: the end of the first block shuts the engine down, and the
    // folder has to last until the second one opens it.
    DataFolder folder;
    {
        TestScene scene(InFolder(folder));
        Package package;
        WallClock::Set(kNoon);
        ASSERT_TRUE(package.rewards.daily.ClaimAvailable());
    }
    {
        TestScene scene(InFolder(folder));
        Package package;
        WallClock::Set(kNoon + 7200);
        EXPECT_EQ(package.rewards.daily.ClaimablePrize(), std::nullopt);
        EXPECT_FALSE(package.rewards.daily.ClaimPrize(0));
        WallClock::Set(kNoon + kDay);
        EXPECT_EQ(package.rewards.daily.ClaimablePrize(), 1);
        EXPECT_EQ(package.rewards.daily.claimCount(), 1);
        // The recorder is new in this run, so it would show an old claim being paid again.
        EXPECT_TRUE(package.paidDays.empty());
    }
}

TEST(TimedRewards, EachPrizeOpensAfterItsWaitSinceThePreviousClaimAcrossRestarts) {
    DataFolder folder;
    {
        TestScene scene(InFolder(folder));
        Package package;
        RewardsPart& timed = package.rewards.timed;
        WallClock::Set(kNoon);
        // The first run starts the first prize's wait.
        EXPECT_EQ(timed.ClaimablePrize(), std::nullopt);
        EXPECT_EQ(timed.NextPrize(), 0);
        EXPECT_EQ(timed.SecondsUntilClaimable(), 600);
        WallClock::Set(kNoon + 600);
        ASSERT_TRUE(timed.ClaimAvailable());
        EXPECT_EQ(timed.NextPrize(), 1);
        EXPECT_EQ(timed.SecondsUntilClaimable(), 3600);
        // Prize 1 is next, but its hour has only just begun.
        EXPECT_FALSE(timed.ClaimPrize(1));
        EXPECT_EQ(package.paidTimed, std::vector<int>{0});
    }
    {
        TestScene scene(InFolder(folder));
        Package package;
        RewardsPart& timed = package.rewards.timed;
        // The wait counts from the claim at 600 s, through the restart: 3599 s later is one second
        // short, 3600 s is enough.
        WallClock::Set(kNoon + 600 + 3599);
        EXPECT_EQ(timed.ClaimablePrize(), std::nullopt);
        WallClock::Set(kNoon + 600 + 3600);
        ASSERT_TRUE(timed.ClaimAvailable());
        // After the last prize the first one comes round again, after its own wait.
        EXPECT_EQ(timed.NextPrize(), 0);
        EXPECT_EQ(timed.SecondsUntilClaimable(), 600);
        // This run paid only prize 1, while the stored total also holds the claim of the first
        // run.
        EXPECT_EQ(package.paidTimed, std::vector<int>{1});
        EXPECT_EQ(timed.claimCount(), 2);
    }
}

TEST(RewardsPackage, RefusedClaimsRecordNothing) {
    TestScene scene;
    DailyRewards& rewards = DailyRewards::Instance();
    rewards.daily.rewards = {{"Coins", 100}, {"Coins", 200}};
    WallClock::Set(kNoon);
    // Nobody listening: the prize would be lost, so it stays claimable.
    EXPECT_FALSE(rewards.daily.ClaimAvailable());
    std::vector<int> paid;
    const int subscription = rewards.daily.Subscribe([&](int day) { paid.push_back(day); });
    EXPECT_FALSE(rewards.daily.ClaimPrize(1));  // not today's prize
    EXPECT_FALSE(rewards.daily.ClaimPrize(5));  // no such prize
    EXPECT_TRUE(rewards.daily.ClaimPrize(0));
    rewards.daily.Unsubscribe(subscription);
    // A day later prize 1 is due, but with the listener gone the claim is refused and the count
    // stays at 1.
    WallClock::Set(kNoon + kDay);
    EXPECT_FALSE(rewards.daily.ClaimAvailable());
    EXPECT_EQ(paid, std::vector<int>{0});
    EXPECT_EQ(rewards.daily.claimCount(), 1);
    EXPECT_EQ(scene.CountLogPrefix(platform::LogLevel::Warning, "No reward 5"), 1);
}

// A stored count, what a single claim makes of it, and whether reading it counts as damage. A
// negative count is taken as zero, so -5 gives 1; the highest int stays where it is, as adding one
// would overflow.
struct StoredClaims {
    int stored;
    int afterClaim;
    bool damaged;
};

TEST(DailyRewards, AClaimCountSaturatesAtTheTopAndANegativeOneCountsAsDamaged) {
    constexpr int kMax = std::numeric_limits<int>::max();
    const StoredClaims cases[] = {
        {3, 4, false},
        {kMax - 1, kMax, false},
        {kMax, kMax, false},
        {-5, 1, true},
        {std::numeric_limits<int>::min(), 1, true},
    };
    for (const StoredClaims& c : cases) {
        SCOPED_TRACE(c.stored);
        TestScene scene;
        DailyRewards& rewards = DailyRewards::Instance();
        rewards.daily.rewards = {{"Coins", 100}};
        rewards.daily.Subscribe([](int) {});
        platform::PlayerPrefs::SetInt("DailyRewards.claims", c.stored);

        rewards.daily.ClaimPrize(0);

        EXPECT_EQ(rewards.daily.claimCount(), c.afterClaim);
        EXPECT_EQ(platform::PlayerPrefs::GetInt("DailyRewards.claims"), c.afterClaim);
        EXPECT_EQ(scene.CountLogPrefix(platform::LogLevel::Warning,
                                       "Preferences entry DailyRewards.claims is damaged"),
                  c.damaged ? 1 : 0);
    }
}

TEST(RewardTables, AFaultyTableIsRefusedWithItsFieldAndLeavesTheOtherPartLoaded) {
    struct Case {
        const char* error;  // expected in the one error line; nullptr: both load
        bool dailyLoads;
        bool timedLoads;
    };
    const char* goodTimed = R"("timed": [{"unit": "Coins", "reward": 5, "waitSeconds": 60}])";
    // The reward 3000000000 is above the largest 32-bit int, 2147483647, so it is refused rather
    // than cut down.
    const std::vector<std::pair<std::string, Case>> cases = {
        {std::string(R"({"daily": [{"unit": "Coins", "reward": 1}], )") + goodTimed + "}",
         {nullptr, true, true}},
        {std::string(R"({"daily": [{"unit": "Coins", "reward": -1}], )") + goodTimed + "}",
         {"daily[0].reward", false, true}},
        {std::string(R"({"daily": [{"unit": "Coins", "reward": 1}, {"reward": 2}], )") + goodTimed +
             "}",
         {"daily[1].unit", false, true}},
        {std::string(R"({"daily": [{"unit": "Coins", "reward": 3000000000}], )") + goodTimed + "}",
         {"daily[0].reward", false, true}},
        {std::string(R"({"daily": [], )") + goodTimed + "}", {"daily has no prizes", false, true}},
        {R"({"daily": [{"unit": "Coins", "reward": 1}], "timed": [{"unit": "Coins", "reward": 1}]})",
         {"timed[0].waitSeconds", true, false}},
        {R"({"daily": [{"unit": "Coins", "reward": 1}], "timed": "soon"})",
         {"timed is missing or not an array", true, false}},
        {R"([1, 2])", {"not a JSON object", false, false}},
        {R"({"daily": [)", {"", false, false}},
    };
    for (const auto& [text, c] : cases) {
        SCOPED_TRACE(text);
        TestScene scene;
        const std::string path = platform::PathJoin(scene.dataPath(), "rewards.json");
        ASSERT_TRUE(platform::WriteFileAtomic(path, text));
        DailyRewards& rewards = DailyRewards::Instance();
        // An old table is in place beforehand: a part that fails to load must end up empty and not
        // keep paying the old prizes.
        rewards.daily.rewards = {{"Old", 1}};
        // True only when both parts load, even though one alone may have been filled.
        EXPECT_EQ(rewards.LoadTables(path), c.dailyLoads && c.timedLoads);
        EXPECT_EQ(rewards.daily.rewards.empty(), !c.dailyLoads);
        EXPECT_EQ(rewards.timed.rewards.empty(), !c.timedLoads);
        const std::vector<std::string> errors = scene.LogTexts(platform::LogLevel::Error);
        if (c.error) {
            // One fault gives one line, even where both parts fail to load.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(path), std::string::npos);
            EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        } else {
            EXPECT_TRUE(errors.empty());
        }
    }
}

TEST(RewardTables, TheShippedTablesLoad) {
    TestScene scene;
    DailyRewards& rewards = DailyRewards::Instance();
    ASSERT_TRUE(rewards.LoadTables(
        platform::PathJoin(game::GameConfig::ContentDir(), "daily_rewards.json")));
    // The daily table must hold exactly seven prizes; the timed one may change in length but not
    // be empty.
    EXPECT_EQ(rewards.daily.rewards.size(), 7u);
    EXPECT_FALSE(rewards.timed.rewards.empty());
}

}  // namespace
