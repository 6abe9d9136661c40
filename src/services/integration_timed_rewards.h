#pragma once

#include "platform/core/behaviour.h"

namespace game {

// Adds a claimed timed reward to the persistent counter "MY_REWARD_KEY". Subscribed exactly
// while enabled.
class IntegrationTimedRewards : public platform::Behaviour {
  public:
    static constexpr const char* kRewardKey = "MY_REWARD_KEY";

    void OnEnable() override;
    void OnDisable() override;
    void OnClaimPrizeTimedRewards(int index);

  private:
    int subscription_ = 0;
};

}  // namespace game
