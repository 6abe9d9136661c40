#include "platform/sdk/daily_rewards.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/log.h"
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

}  // namespace
