#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine_service.h"

namespace platform {

// One prize of the rewards package: what kind of reward it is and how much.
struct Reward {
    std::string unit;
    int reward = 0;
};

// One part of the rewards package (the daily calendar or the timed rewards): its reward table,
// the prize-claimed notification and the claim bookkeeping in the key-value store. Main thread.
class RewardsPart {
  public:
    using Handler = std::function<void(int)>;

    // `prefsKey` names the store entry that counts the claims of this part.
    explicit RewardsPart(std::string prefsKey) : prefsKey_(std::move(prefsKey)) {}

    // The reward table, from content data; day numbers and indexes both count from 0.
    std::vector<Reward> rewards;

    // Returns a subscription id for Unsubscribe.
    int Subscribe(Handler handler);
    void Unsubscribe(int subscription);
    // nullptr when there is no such prize.
    const Reward* GetReward(int dayOrIndex) const;
    // Records the claim and notifies every subscriber with `dayOrIndex`. Unknown prizes are
    // refused with a warning.
    void ClaimPrize(int dayOrIndex);
    int claimCount() const;

  private:
    std::string prefsKey_;
    int nextSubscription_ = 1;
    std::vector<std::pair<int, Handler>> handlers_;
};

// The package's shared instances: one daily part and one timed part per engine.
class DailyRewards : public EngineService {
  public:
    static DailyRewards& Instance();

    RewardsPart daily{"DailyRewards.claims"};
    RewardsPart timed{"TimedRewards.claims"};
};

}  // namespace platform
