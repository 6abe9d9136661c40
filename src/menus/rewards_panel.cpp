/*
 * Opening the panel, claiming and a once-a-second sequence all lead to Refresh, which asks the
 * part anew and redraws everything from the answers. The next prize is marked in the list and
 * named in the status; whether a prize is claimable is asked separately, and decides between the
 * claim text with a live button and the countdown.
 */
#include "menus/rewards_panel.h"

#include <cstdio>
#include <optional>

#include "platform/core/game_object.h"
#include "platform/sdk/daily_rewards.h"
#include "platform/storage/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace game {

namespace {

// Hours are not wrapped into days: 90061 seconds give 25:01:01.
std::string Countdown(std::int64_t seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

std::string PrizeText(const platform::Reward& reward) {
    return std::to_string(reward.reward) + " " + reward.unit;
}

void SetText(platform::Text* label, const std::string& text) {
    // Writes only on a change, so the refresh each second leaves a label alone when its text is
    // the same.
    if (label && label->text != text)
        label->text = text;
}

}  // namespace

void RewardsPanel::OnEnable() {
    Refresh();
    StartSequence(RefreshEverySecond());
}

platform::Sequence RewardsPanel::RefreshEverySecond() {
    // The loop has no exit of its own; it ends when the panel's object is deactivated or
    // destroyed, which stops its sequences.
    for (;;) {
        co_await platform::WaitReal(1.0f);
        Refresh();
    }
}

void RewardsPanel::Claim() {
    if (part)
        part->ClaimAvailable();
    Refresh();
}

void RewardsPanel::Refresh() {
    const std::size_t count = part ? part->rewards.size() : 0;
    // -1: no prize (no part, or an empty table).
    const int next = part ? part->NextPrize().value_or(-1) : -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        platform::Text* label = entries[i];
        if (!label)
            continue;
        label->gameObject().SetActive(i < count);
        if (i < count) {
            const bool isNext = next >= 0 && static_cast<std::size_t>(next) == i;
            SetText(label, (isNext ? "> " : "") + entryName + " " + std::to_string(i + 1) + ": " +
                               PrizeText(part->rewards[i]));
        }
    }
    const bool claimable = part && part->ClaimablePrize().has_value();
    if (claimButton)
        claimButton->interactable = claimable;
    if (total && !totalKey.empty())
        SetText(total, totalCaption + std::to_string(platform::PlayerPrefs::GetInt(totalKey, 0)));
    // Catches both -1 and an index past the table, so the lookup below stays in range. It also
    // guards part, since next is -1 without one.
    if (next < 0 || static_cast<std::size_t>(next) >= count) {
        SetText(status, "No rewards");
        return;
    }
    const platform::Reward& prize = part->rewards[static_cast<std::size_t>(next)];
    if (claimable)
        SetText(status, "Claim " + PrizeText(prize));
    else
        SetText(status, PrizeText(prize) + " in " + Countdown(part->SecondsUntilClaimable()));
}

}  // namespace game
