#include "platform/sdk/daily_rewards.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/service_registry.h"
#include "platform/storage/player_prefs.h"

namespace platform {

int RewardsPart::Subscribe(Handler handler) {
    const int id = nextSubscription_++;
    handlers_.emplace_back(id, std::move(handler));
    return id;
}

void RewardsPart::Unsubscribe(int subscription) {
    std::erase_if(handlers_, [subscription](const auto& h) { return h.first == subscription; });
}

const Reward* RewardsPart::GetReward(int dayOrIndex) const {
    if (dayOrIndex < 0 || static_cast<std::size_t>(dayOrIndex) >= rewards.size())
        return nullptr;
    return &rewards[static_cast<std::size_t>(dayOrIndex)];
}

void RewardsPart::ClaimPrize(int dayOrIndex) {
    if (!GetReward(dayOrIndex)) {
        Log::Warning("No reward " + std::to_string(dayOrIndex) + " to claim for " + prefsKey_);
        return;
    }
    PlayerPrefs::SetInt(prefsKey_, PlayerPrefs::GetInt(prefsKey_) + 1);
    PlayerPrefs::Save();
    // Handlers may subscribe or unsubscribe while being notified.
    const auto snapshot = handlers_;
    for (const auto& [id, handler] : snapshot) {
        const bool stillSubscribed = std::any_of(
            handlers_.begin(), handlers_.end(), [id = id](const auto& h) { return h.first == id; });
        if (stillSubscribed && handler)
            handler(dayOrIndex);
    }
}

int RewardsPart::claimCount() const {
    return PlayerPrefs::GetInt(prefsKey_);
}

DailyRewards& DailyRewards::Instance() {
    return Service<DailyRewards>();
}

}  // namespace platform
