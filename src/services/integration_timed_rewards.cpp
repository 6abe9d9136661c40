/*
 * Adds timed reward claims to an integer kept in PlayerPrefs, apart from the coin balance in the
 * save record. The subscription taken in OnEnable is given back in OnDisable, since its callback
 * holds a bare pointer to this object.
 */
#include "services/integration_timed_rewards.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/saturating.h"
#include "platform/sdk/daily_rewards.h"
#include "platform/storage/player_prefs.h"

namespace game {

void IntegrationTimedRewards::OnEnable() {
    subscription_ = platform::DailyRewards::Instance().timed.Subscribe(
        [this](int index) { OnClaimPrizeTimedRewards(index); });
}

void IntegrationTimedRewards::OnDisable() {
    platform::DailyRewards::Instance().timed.Unsubscribe(subscription_);
    subscription_ = 0;
}

void IntegrationTimedRewards::OnClaimPrizeTimedRewards(int index) {
    const platform::Reward* reward = platform::DailyRewards::Instance().timed.GetReward(index);
    if (!reward) {
        platform::Log::Error("Timed reward " + std::to_string(index) +
                             " claimed but there is no such reward");
        return;
    }
    platform::Log::Info(reward->unit);
    platform::Log::Info(std::to_string(reward->reward));
    // A key not yet written counts as 0, so a first reward of 25 stores 25 and a following 40
    // stores 65. The sum saturates instead of overflowing.
    const int total =
        platform::SaturatingAdd(platform::PlayerPrefs::GetInt(kRewardKey, 0), reward->reward);
    platform::PlayerPrefs::SetInt(kRewardKey, total);
    platform::PlayerPrefs::Save();
}

}  // namespace game
