#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine_service.h"

namespace platform {

// One prize of the rewards package: what kind of reward it is and how much. Timed prizes also
// say how long after the previous claim they become claimable.
struct Reward {
    std::string unit;
    int reward = 0;
    // Timed prizes only: seconds on the calendar clock from the previous timed claim (or from
    // the first time the game asked about the timed part) until this prize can be claimed.
    int waitSeconds = 0;
};

// One part of the rewards package: its reward table, the prize-claimed notification and the
// claim bookkeeping in the key-value store, read fresh on every call so that quitting and
// starting again neither loses nor repeats a claim. Times come from WallClock. Main thread.
//
// The daily calendar pays one prize per local calendar day: day 0 on the first claim, the next
// day of the table on each following day, back to day 0 after the last day or after a day
// without a claim. The timed rewards pay their prizes in table order, each one claimable once its
// wait since the previous timed claim has passed, and start again from the first after the last.
// A clock that reads earlier than the last claim opens nothing until it has caught up again, so
// setting the device clock back and forth cannot pay a prize twice.
class RewardsPart {
  public:
    enum class Kind { DailyCalendar, Timed };
    using Handler = std::function<void(int)>;

    // `prefsPrefix` names the store entries of this part ("<prefix>.claims" and so on).
    RewardsPart(Kind kind, std::string prefsPrefix)
        : kind_(kind), prefix_(std::move(prefsPrefix)) {}

    // The reward table, from content data; day numbers and indexes both count from 0.
    std::vector<Reward> rewards;

    // Returns a subscription id for Unsubscribe.
    int Subscribe(Handler handler);
    void Unsubscribe(int subscription);
    int subscriberCount() const { return static_cast<int>(handlers_.size()); }
    // nullptr when there is no such prize.
    const Reward* GetReward(int dayOrIndex) const;

    // The prize that can be claimed now, if any.
    std::optional<int> ClaimablePrize();
    // The prize the next claim pays, whether it can be claimed now or later; nullopt with an
    // empty table.
    std::optional<int> NextPrize();
    // Calendar seconds until NextPrize can be claimed; 0 when it can be now. Daily: the time to
    // the next local midnight once today's prize is claimed.
    std::int64_t SecondsUntilClaimable();

    // Records the claim, then notifies every subscriber with `dayOrIndex`. Refused with a
    // warning, and nothing recorded, unless `dayOrIndex` is the claimable prize and someone is
    // subscribed to pay it out. Returns whether the claim was made.
    bool ClaimPrize(int dayOrIndex);
    // Claims whatever ClaimablePrize says; false when nothing is claimable.
    bool ClaimAvailable();
    int claimCount() const;

  private:
    std::string Key(const char* name) const { return prefix_ + "." + name; }
    // Daily: the last claim's local day and prize. Timed: the next prize and when it opens.
    std::optional<int> DailyClaimable(std::int64_t today) const;
    int DailyNext(std::int64_t today) const;
    int TimedNext() const;
    std::int64_t TimedReadyAt();
    void RecordClaim(int dayOrIndex);

    Kind kind_;
    std::string prefix_;
    int nextSubscription_ = 1;
    std::vector<std::pair<int, Handler>> handlers_;
};

// The package's shared instances: one daily part and one timed part per engine.
class DailyRewards : public EngineService {
  public:
    static DailyRewards& Instance();

    RewardsPart daily{RewardsPart::Kind::DailyCalendar, "DailyRewards"};
    RewardsPart timed{RewardsPart::Kind::Timed, "TimedRewards"};

    // Reads both reward tables from `path` ({"daily": [...], "timed": [...]}, each entry
    // {"unit", "reward", and for timed "waitSeconds"}). A table with a fault is refused whole,
    // with one error naming the file and the field, and its part is left without prizes; the
    // other part is not affected. Returns whether both tables loaded.
    bool LoadTables(const std::string& path);
    // LoadTables has run in this process, whatever its outcome.
    bool tablesRead() const { return tablesRead_; }

  private:
    bool tablesRead_ = false;
};

}  // namespace platform
