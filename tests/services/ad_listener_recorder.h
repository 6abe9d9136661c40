/*
 * Turns each load and show callback into one line of text, such as "start id" or "complete id
 * skipped", so that a test can compare the order of calls with a list of strings. The overrides
 * share one helper, which appends to a vector owned outside the component.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/sdk/placement_ads.h"

namespace ads_testing {

// A screen that listens to placement ads and writes every callback into a journal that
// outlives it, so a callback reaching it after its end shows up (or trips ASan).
class ListenerRecorder : public platform::Behaviour,
                         public platform::PlacementLoadListener,
                         public platform::PlacementShowListener {
  public:
    // Not owned. It must stay alive as long as callbacks can arrive; while it is null they are
    // dropped.
    std::vector<std::string>* journal = nullptr;

    void Note(std::string text) {
        if (journal)
            journal->push_back(std::move(text));
    }
    void OnAdLoaded(std::string_view id) override { Note("loaded " + std::string(id)); }
    void OnAdFailedToLoad(std::string_view id, platform::PlacementLoadError error,
                          std::string_view) override {
        // The error goes in as its enum number and the message is left out, so expected lines
        // depend on the enum's values, not on wording.
        Note("load failed " + std::string(id) + " " + std::to_string(static_cast<int>(error)));
    }
    void OnAdShowFailure(std::string_view id, platform::PlacementShowError error,
                         std::string_view) override {
        Note("show failed " + std::string(id) + " " + std::to_string(static_cast<int>(error)));
    }
    void OnAdShowStart(std::string_view id) override { Note("start " + std::string(id)); }
    void OnAdShowClick(std::string_view id) override { Note("click " + std::string(id)); }
    void OnAdShowComplete(std::string_view id,
                          platform::PlacementShowCompletionState state) override {
        // A state other than the two named ones is written as unknown.
        const char* name = state == platform::PlacementShowCompletionState::Completed ? "completed"
                           : state == platform::PlacementShowCompletionState::Skipped ? "skipped"
                                                                                      : "unknown";
        Note("complete " + std::string(id) + " " + name);
    }
};

}  // namespace ads_testing
