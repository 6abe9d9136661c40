#include "platform/sdk/daily_rewards.h"

#include <algorithm>
#include <limits>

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
    // The count stays at the top of the range instead of wrapping to a negative one.
    const int claims = claimCount();
    PlayerPrefs::SetInt(prefsKey_, claims == std::numeric_limits<int>::max() ? claims : claims + 1);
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
    const int claims = PlayerPrefs::GetInt(prefsKey_);
    if (claims < 0) {
        // No claim count is negative: a damaged entry, counted from the start again.
        Log::Warning("Preferences entry " + prefsKey_ + " is damaged (" + std::to_string(claims) +
                     "); counting claims from 0");
        return 0;
    }
    return claims;
}

DailyRewards& DailyRewards::Instance() {
    return Service<DailyRewards>();
}

}  // namespace platform
