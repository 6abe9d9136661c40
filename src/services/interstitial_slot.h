#pragma once

#include <memory>
#include <mutex>

#include "platform/sdk/interstitial_ads.h"

namespace game {

// Holds the one preloaded interstitial. Every read and write moves the whole handle in one
// step, so a reader on one thread sees the old or the new ad, never a mix. A short private lock
// rather than std::atomic<std::shared_ptr>: the standard library this game builds with releases
// that type's internal lock in load() without release ordering, a data race of its own.
class InterstitialSlot {
  public:
    std::shared_ptr<platform::InterstitialAd> load() const {
        std::lock_guard lock(mutex_);
        return ad_;
    }
    // Any thread (the load callback runs on the SDK's worker). Two loads can be in flight (a
    // screen's creation and a resume both request one): the ad this one replaces would
    // otherwise stay loaded with nobody left to destroy it.
    void store(std::shared_ptr<platform::InterstitialAd> ad) {
        const platform::InterstitialAd* stored = ad.get();
        {
            std::lock_guard lock(mutex_);
            ad_.swap(ad);
        }
        // The old handle (now in `ad`) is destroyed and released after the lock.
        if (ad && ad.get() != stored)
            ad->Destroy();
    }
    std::shared_ptr<platform::InterstitialAd> exchange(
        std::shared_ptr<platform::InterstitialAd> ad) {
        std::lock_guard lock(mutex_);
        ad_.swap(ad);
        return ad;
    }

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<platform::InterstitialAd> ad_;
};

}  // namespace game
