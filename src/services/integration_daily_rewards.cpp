/*
 * Turns daily reward claims into changes of the save record while the component is enabled.
 * OnEnable keeps the subscription id that OnDisable hands back, and a claim runs through lookup,
 * payment, save and notification in that order.
 */
#include "services/integration_daily_rewards.h"

#include "platform/core/checked.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/saturating.h"
#include "platform/sdk/daily_rewards.h"
#include "session/kvt_save_load.h"
#include "session/save_data.h"

namespace game {

void IntegrationDailyRewards::OnEnable() {
    subscription_ = platform::DailyRewards::Instance().daily.Subscribe(
        [this](int day) { OnClaimPrizeDailyRewards(day); });
}

void IntegrationDailyRewards::OnDisable() {
    platform::DailyRewards::Instance().daily.Unsubscribe(subscription_);
    subscription_ = 0;
}

void IntegrationDailyRewards::OnClaimPrizeDailyRewards(int day) {
    const platform::Reward* reward = platform::DailyRewards::Instance().daily.GetReward(day);
    SaveData* save = SaveData::Instance();
    // Both are checked before anything is paid, so a failed claim changes nothing and never
    // reaches onPaid.
    if (!reward || !save) {
        platform::Log::Error("Daily reward " + std::to_string(day) +
                             " claimed but there is no such reward or no save record");
        return;
    }
    save->Coins = platform::SaturatingAdd(save->Coins, reward->reward);
    // Matches "Car" anywhere in the unit, case-sensitively: "SportCar" counts, "car" does not. The
    // coins above are paid in either case.
    if (reward->unit.find("Car") != std::string::npos)
        platform::CheckedSet(save->Cars, kRewardCar, "Cars", true);
    KVT_SaveLoad::SaveProgress();
    if (onPaid)
        onPaid();
}

}  // namespace game
