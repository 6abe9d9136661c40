/*
 * Hides the offer panel at start and, when a video is reported complete, sets SessionAd and hides
 * it again; a later Start then skips the check, which merely holds checking_ true while it waits.
 */
#include "menus/kvt_offer_wall.h"

#include "platform/core/game_object.h"
#include "services/kvt_ads_manager.h"
#include "session/game_manager.h"

namespace game {

void KVT_OfferWall::Start() {
    if (OfferWall)
        OfferWall->SetActive(false);
    if (!GameManager::Instance().SessionAd)
        StartSequence(CheckRewardedVideo());
}

void KVT_OfferWall::ShowRewardedVideo() {
    KVT_AdsManager::ShowRewardedVideo(SequenceID, "Rewarded Video");
}

void KVT_OfferWall::RewardedVideoCompleted() {
    GameManager::Instance().SessionAd = true;
    if (OfferWall)
        OfferWall->SetActive(false);
}

platform::Sequence KVT_OfferWall::CheckRewardedVideo() {
    checking_ = true;
    co_await platform::WaitGame(2.0f);
    checking_ = false;
}

}  // namespace game
