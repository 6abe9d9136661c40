#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/sequence.h"

namespace platform {
class GameObject;
}

namespace game {

// The rewarded-video offer panel, tied to the session flag GameManager::SessionAd (an offer
// video was completed in this run). It pays nothing; the ad service's rewarded-video entry it
// forwards to shows no video, so nothing shows the panel again after start-up.
class KVT_OfferWall : public platform::Behaviour {
  public:
    // Authored switch; nothing reads it.
    bool EnabeOfferWall = false;
    platform::GameObject* OfferWall = nullptr;
    // Handed to the ad service with the video request.
    int SequenceID = 0;

    // Hides the panel; starts the timed check unless an offer video was completed already.
    void Start() override;
    void ShowRewardedVideo();
    void RewardedVideoCompleted();
    // Waits 2 s of game time and decides nothing.
    platform::Sequence CheckRewardedVideo();
    bool checking() const { return checking_; }

  private:
    bool checking_ = false;
};

}  // namespace game
