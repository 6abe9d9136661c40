#pragma once

#include <functional>

#include "platform/core/behaviour.h"

namespace game {

// Pays a claimed daily reward into the coin balance (a "Car" reward also makes car 2 owned),
// saves, and tells `onPaid` (the main menu refreshes its coin label there). Subscribed exactly
// while enabled, so a hook in a scene that has ended hears nothing and each claim is paid once per
// live hook.
class IntegrationDailyRewards : public platform::Behaviour {
  public:
    // The car that a reward whose unit contains "Car" gives.
    static constexpr int kRewardCar = 2;
    // Called after a reward was paid and saved.
    std::function<void()> onPaid;

    void OnEnable() override;
    void OnDisable() override;
    void OnClaimPrizeDailyRewards(int day);

  private:
    int subscription_ = 0;
};

}  // namespace game
