#include "platform/sdk/daily_rewards.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/core/log.h"
#include "platform/storage/player_prefs.h"
#include "support/test_scene.h"

namespace {

using platform::DailyRewards;
using testing_support::TestScene;

TEST(DailyRewards, AClaimNotifiesTheSubscribersOfItsPartAndIsCounted) {
    TestScene scene;
    DailyRewards& rewards = DailyRewards::Instance();
    rewards.daily.rewards = {{"Coins", 100}, {"Car", 1}};
    rewards.timed.rewards = {{"Coins", 10}};
    std::vector<int> daily;
    std::vector<int> timed;
    const int first = rewards.daily.Subscribe([&](int day) { daily.push_back(day); });
    rewards.timed.Subscribe([&](int index) { timed.push_back(index); });

    rewards.daily.ClaimPrize(1);
    rewards.daily.Unsubscribe(first);
    rewards.daily.ClaimPrize(0);
    rewards.daily.ClaimPrize(5);  // no such prize

    EXPECT_EQ(daily, std::vector<int>{1});
    EXPECT_TRUE(timed.empty());
    EXPECT_EQ(rewards.daily.claimCount(), 2);
    EXPECT_EQ(rewards.daily.GetReward(1)->unit, "Car");
    EXPECT_EQ(rewards.daily.GetReward(5), nullptr);
    EXPECT_EQ(scene.CountLogPrefix(platform::LogLevel::Warning, "No reward 5"), 1);
}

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
        platform::PlayerPrefs::SetInt("DailyRewards.claims", c.stored);

        rewards.daily.ClaimPrize(0);

        EXPECT_EQ(rewards.daily.claimCount(), c.afterClaim);
        EXPECT_EQ(platform::PlayerPrefs::GetInt("DailyRewards.claims"), c.afterClaim);
        EXPECT_EQ(scene.CountLogPrefix(platform::LogLevel::Warning,
                                       "Preferences entry DailyRewards.claims is damaged"),
                  c.damaged ? 1 : 0);
    }
}

}  // namespace
