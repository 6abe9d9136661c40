#pragma once

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/sequence.h"

namespace platform {
class Button;
class RewardsPart;
class Text;
}  // namespace platform

namespace game {

// The panel of one part of the rewards package (the daily calendar or the timed rewards): the
// table's prizes, what can be claimed or how long until it can, and the claim button. The
// package pays out through the hooks; the panel only shows and claims. With an empty table (one
// that failed to load) it lists nothing and its button stays off.
class RewardsPanel : public platform::Behaviour {
  public:
    // Which part; nullptr shows nothing.
    platform::RewardsPart* part = nullptr;
    // "Day" for the calendar, "Prize" for timed rewards: how the entries are named.
    std::string entryName = "Day";
    // One label per prize of the table, in order; extra labels are hidden.
    std::vector<platform::Text*> entries;
    platform::Text* status = nullptr;
    platform::Button* claimButton = nullptr;
    // Optional: a label showing the persistent counter `totalKey` that the part's hook adds the
    // claimed amounts to, as "<totalCaption><n>".
    platform::Text* total = nullptr;
    std::string totalKey;
    std::string totalCaption = "Saved: ";

    // Fills the panel whenever it is opened and keeps it current once a second of real time
    // while it is shown.
    void OnEnable() override;
    // Claim button.
    void Claim();
    void Refresh();

  private:
    platform::Sequence RefreshEverySecond();
};

}  // namespace game
