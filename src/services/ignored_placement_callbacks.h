#pragma once

#include <string_view>

#include "platform/sdk/placement_ads.h"

namespace game {

// A screen that hands itself to the ad service as load and show listener but has nothing to do
// with the answers (the level controller, the selection screens): all six callbacks do nothing.
class IgnoredPlacementCallbacks : public platform::PlacementLoadListener,
                                  public platform::PlacementShowListener {
  public:
    void OnAdLoaded(std::string_view /*placementId*/) override {}
    void OnAdFailedToLoad(std::string_view /*placementId*/, platform::PlacementLoadError /*error*/,
                          std::string_view /*message*/) override {}
    void OnAdShowFailure(std::string_view /*placementId*/, platform::PlacementShowError /*error*/,
                         std::string_view /*message*/) override {}
    void OnAdShowStart(std::string_view /*placementId*/) override {}
    void OnAdShowClick(std::string_view /*placementId*/) override {}
    void OnAdShowComplete(std::string_view /*placementId*/,
                          platform::PlacementShowCompletionState /*state*/) override {}
};

}  // namespace game
