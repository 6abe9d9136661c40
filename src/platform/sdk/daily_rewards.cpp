/*
 * Hands out prizes from two tables, a daily calendar and a timed sequence, and keeps the player's
 * progress in PlayerPrefs. LoadTables fills the tables from JSON, and an empty table offers
 * nothing. The queries work out the claimable or next prize from the stored entries and WallClock.
 * ClaimPrize checks against those same queries, records the claim and then calls the subscribed
 * handlers, so a handler must be subscribed before a claim can go through.
 */
#include "platform/sdk/daily_rewards.h"

#include <algorithm>
#include <limits>
#include <tuple>

#include "platform/core/log.h"
#include "platform/core/service_registry.h"
#include "platform/core/wall_clock.h"
#include "platform/storage/json.h"
#include "platform/storage/player_prefs.h"
#include "platform/storage/storage.h"

namespace platform {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// The store keeps 32-bit integers; calendar values beyond that range cannot come from a sane
// clock and are held at the ends.
int ToStored(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// Rounds towards negative infinity where plain division rounds towards zero, so an instant before
// 1970 lands on the day that contains it: -1 / 86400 is 0, but FloorDiv gives -1, and StoreInstant
// then keeps second 86399 of day -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// The store keeps 32-bit integers, so an instant is kept as its UTC day and second of the day.
void StoreInstant(const std::string& dayKey, const std::string& secondKey,
                  std::int64_t unixSeconds) {
    const std::int64_t day = FloorDiv(unixSeconds, kSecondsPerDay);
    PlayerPrefs::SetInt(dayKey, ToStored(day));
    PlayerPrefs::SetInt(secondKey, static_cast<int>(unixSeconds - day * kSecondsPerDay));
}

// Reverses StoreInstant. The day is widened before multiplying because day * 86400 no longer fits
// a 32-bit int from day 24856 on.
std::int64_t ReadInstant(const std::string& dayKey, const std::string& secondKey) {
    return static_cast<std::int64_t>(PlayerPrefs::GetInt(dayKey)) * kSecondsPerDay +
           PlayerPrefs::GetInt(secondKey);
}

}  // namespace

// The returned id is what Unsubscribe needs. Handlers are called in the order they subscribed.
int RewardsPart::Subscribe(Handler handler) {
    const int id = nextSubscription_++;
    handlers_.emplace_back(id, std::move(handler));
    return id;
}

void RewardsPart::Unsubscribe(int subscription) {
    std::erase_if(handlers_, [subscription](const auto& h) { return h.first == subscription; });
}

// Returns nullptr for an index outside the table. The pointer leads into `rewards`, so it must not
// be kept across a LoadTables call, which replaces the contents.
const Reward* RewardsPart::GetReward(int dayOrIndex) const {
    if (dayOrIndex < 0 || static_cast<std::size_t>(dayOrIndex) >= rewards.size())
        return nullptr;
    return &rewards[static_cast<std::size_t>(dayOrIndex)];
}

// A player with no recorded claim gets prize 0 at once. An empty result therefore implies that
// "lastDay" is stored, which SecondsUntilClaimable relies on.
std::optional<int> RewardsPart::DailyClaimable(std::int64_t today) const {
    if (!PlayerPrefs::HasKey(Key("lastDay")))
        return 0;
    const std::int64_t lastDay = PlayerPrefs::GetInt(Key("lastDay"));
    if (today <= lastDay)
        return std::nullopt;  // claimed today, or the clock went back
    return DailyNext(today);
}

// Also answers on a day already claimed, when it names tomorrow's prize. With 7 prizes and prize 2
// claimed on day 100, days 100 and 101 give 3 and day 102 gives 0; after prize 6 the calendar
// returns to 0.
int RewardsPart::DailyNext(std::int64_t today) const {
    if (!PlayerPrefs::HasKey(Key("lastDay")))
        return 0;
    const std::int64_t lastDay = PlayerPrefs::GetInt(Key("lastDay"));
    if (today > lastDay + 1)
        return 0;  // a day was missed: the streak starts again
    const int last = PlayerPrefs::GetInt(Key("lastPrize"), -1);
    const int count = static_cast<int>(rewards.size());
    // A stored prize outside the table (a shorter table since, or a damaged entry) restarts.
    if (last < 0 || last >= count - 1)
        return 0;
    return last + 1;
}

// A stored index outside the table, as after the table was shortened, falls back to the first
// prize.
int RewardsPart::TimedNext() const {
    const int next = PlayerPrefs::GetInt(Key("next"), 0);
    return next >= 0 && next < static_cast<int>(rewards.size()) ? next : 0;
}

// Not a pure query: when either half of the instant is absent it stores a new one, so merely
// asking about a timed prize can start its wait.
std::int64_t RewardsPart::TimedReadyAt() {
    // The first run starts the wait of the first prize.
    if (!PlayerPrefs::HasKey(Key("readyDay")) || !PlayerPrefs::HasKey(Key("readySecond"))) {
        const Reward* first = GetReward(TimedNext());
        StoreInstant(Key("readyDay"), Key("readySecond"),
                     WallClock::Now().unixSeconds + (first ? first->waitSeconds : 0));
    }
    return ReadInstant(Key("readyDay"), Key("readySecond"));
}

// The empty check has to come first, since DailyClaimable and TimedNext both answer 0 without
// looking for a prize at that index.
std::optional<int> RewardsPart::ClaimablePrize() {
    if (rewards.empty())
        return std::nullopt;
    if (kind_ == Kind::DailyCalendar)
        return DailyClaimable(WallClock::Now().LocalDay());
    if (WallClock::Now().unixSeconds < TimedReadyAt())
        return std::nullopt;
    return TimedNext();
}

// Names the coming prize whether or not it can be claimed yet; ClaimablePrize tells that.
std::optional<int> RewardsPart::NextPrize() {
    if (rewards.empty())
        return std::nullopt;
    if (kind_ == Kind::DailyCalendar)
        return DailyNext(WallClock::Now().LocalDay());
    return TimedNext();
}

// An empty table also gives 0, so 0 alone does not mean that a prize is waiting.
std::int64_t RewardsPart::SecondsUntilClaimable() {
    if (rewards.empty())
        return 0;
    const WallTime now = WallClock::Now();
    if (kind_ == Kind::Timed)
        return std::max<std::int64_t>(0, TimedReadyAt() - now.unixSeconds);
    if (DailyClaimable(now.LocalDay()))
        return 0;
    // Claimed on day 100 and asked that day at 22:00 (second 79200), this gives 1 * 86400 - 79200
    // = 7200 seconds. A clock set back to an earlier day adds a whole day for each one.
    const std::int64_t lastDay = PlayerPrefs::GetInt(Key("lastDay"));
    // Opens at the local midnight after the last claim's day.
    return (lastDay + 1 - now.LocalDay()) * kSecondsPerDay - now.LocalSecondOfDay();
}

bool RewardsPart::ClaimPrize(int dayOrIndex) {
    if (!GetReward(dayOrIndex)) {
        Log::Warning("No reward " + std::to_string(dayOrIndex) + " to claim for " + prefix_);
        return false;
    }
    const std::optional<int> claimable = ClaimablePrize();
    // An empty optional differs from every int, so this one test refuses both a closed prize and a
    // request for the wrong one.
    if (claimable != dayOrIndex) {
        Log::Warning("Reward " + std::to_string(dayOrIndex) + " of " + prefix_ +
                     " cannot be claimed now");
        return false;
    }
    if (handlers_.empty()) {
        // Nobody would pay it out: keep it for when the game is listening.
        Log::Warning("Reward " + std::to_string(dayOrIndex) + " of " + prefix_ +
                     " not claimed: nothing in the game pays it out");
        return false;
    }
    // Recorded before anyone is told, so that a prize can never be paid twice; the store writes
    // the claim to disk at once.
    RecordClaim(dayOrIndex);
    // Handlers may subscribe or unsubscribe while being notified.
    const auto snapshot = handlers_;
    for (const auto& [id, handler] : snapshot) {
        // Looks in the live list, so a handler removed by an earlier one in this round is skipped.
        // One added during the round is not in the snapshot and first hears of the next claim.
        const bool stillSubscribed = std::any_of(
            handlers_.begin(), handlers_.end(), [id = id](const auto& h) { return h.first == id; });
        if (stillSubscribed && handler)
            handler(dayOrIndex);
    }
    return true;
}

bool RewardsPart::ClaimAvailable() {
    const std::optional<int> prize = ClaimablePrize();
    return prize && ClaimPrize(*prize);
}

// Expects an index already checked by ClaimPrize, which also guarantees a non-empty table for the
// modulo below.
void RewardsPart::RecordClaim(int dayOrIndex) {
    const WallTime now = WallClock::Now();
    if (kind_ == Kind::DailyCalendar) {
        PlayerPrefs::SetInt(Key("lastDay"), ToStored(now.LocalDay()));
        PlayerPrefs::SetInt(Key("lastPrize"), dayOrIndex);
    } else {
        // Wraps after the last prize: with 4 prizes, claiming 3 makes 0 next. The wait stored is
        // that of the next prize and runs from the moment of this claim, so claiming late pushes
        // the next one back.
        const int next = (dayOrIndex + 1) % static_cast<int>(rewards.size());
        PlayerPrefs::SetInt(Key("next"), next);
        StoreInstant(Key("readyDay"), Key("readySecond"),
                     now.unixSeconds + rewards[static_cast<std::size_t>(next)].waitSeconds);
    }
    // The count stays at the top of the range instead of wrapping to a negative one.
    const int claims = claimCount();
    PlayerPrefs::SetInt(Key("claims"),
                        claims == std::numeric_limits<int>::max() ? claims : claims + 1);
    PlayerPrefs::Save();
}

int RewardsPart::claimCount() const {
    const int claims = PlayerPrefs::GetInt(Key("claims"));
    if (claims < 0) {
        // No claim count is negative: a damaged entry, counted from the start again.
        Log::Warning("Preferences entry " + Key("claims") + " is damaged (" +
                     std::to_string(claims) + "); counting claims from 0");
        return 0;
    }
    return claims;
}

DailyRewards& DailyRewards::Instance() {
    return Service<DailyRewards>();
}

namespace {

// Reads one table; on a fault names the field in `error` and returns nullopt.
std::optional<std::vector<Reward>> ReadTable(const Json& root, const char* name, bool timed,
                                             std::string* error) {
    auto it = root.find(name);
    if (it == root.end() || !it->is_array()) {
        *error = std::string(name) + " is missing or not an array";
        return std::nullopt;
    }
    // Built aside and returned only when complete, so one bad entry rejects the whole table and no
    // half-read list gets out.
    std::vector<Reward> table;
    for (std::size_t i = 0; i < it->size(); ++i) {
        const Json& entry = (*it)[i];
        const std::string where = std::string(name) + "[" + std::to_string(i) + "]";
        if (!entry.is_object()) {
            *error = where + " is not an object";
            return std::nullopt;
        }
        Reward reward;
        auto unit = entry.find("unit");
        if (unit == entry.end() || !unit->is_string() || unit->get<std::string>().empty()) {
            *error = where + ".unit is missing or not a non-empty string";
            return std::nullopt;
        }
        reward.unit = unit->get<std::string>();
        auto readCount = [&](const char* field, int* out) {
            auto value = entry.find(field);
            // Unsigned values are compared as unsigned, because one above the 64-bit signed range
            // could turn negative when read as signed. A number written as 5.0 is a float to the
            // parser and is refused.
            if (value == entry.end() || !value->is_number_integer() ||
                (value->is_number_unsigned()
                     ? value->get<std::uint64_t>() >
                           static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                     : (value->get<std::int64_t>() < 0 ||
                        value->get<std::int64_t>() > std::numeric_limits<int>::max()))) {
                *error = where + "." + field + " is missing or not a whole number from 0 to " +
                         std::to_string(std::numeric_limits<int>::max());
                return false;
            }
            *out = static_cast<int>(value->get<std::int64_t>());
            return true;
        };
        if (!readCount("reward", &reward.reward))
            return std::nullopt;
        // Only timed prizes need a wait; in the daily table the field is not read, and
        // `waitSeconds` keeps its default.
        if (timed && !readCount("waitSeconds", &reward.waitSeconds))
            return std::nullopt;
        table.push_back(std::move(reward));
    }
    if (table.empty()) {
        *error = std::string(name) + " has no prizes";
        return std::nullopt;
    }
    return table;
}

}  // namespace

// Both tables are emptied before the file is read, so a failed reload leaves no old prizes behind.
// `tablesRead_` marks the attempt, not its success. The result is true only when both tables were
// loaded; the stored claims are not touched.
bool DailyRewards::LoadTables(const std::string& path) {
    tablesRead_ = true;
    daily.rewards.clear();
    timed.rewards.clear();
    std::string error;
    std::optional<std::string> text = ReadFile(path, &error);
    std::optional<Json> root = text ? ParseJson(*text, &error) : std::nullopt;
    if (!root || !root->is_object()) {
        Log::Error("Reward table " + path + ": " + (error.empty() ? "not a JSON object" : error) +
                   "; the reward panels stay empty");
        return false;
    }
    bool ok = true;
    for (auto [part, name, isTimed] :
         {std::tuple{&daily, "daily", false}, std::tuple{&timed, "timed", true}}) {
        std::optional<std::vector<Reward>> table = ReadTable(*root, name, isTimed, &error);
        if (!table) {
            Log::Error("Reward table " + path + ": " + error + "; the " + name +
                       " rewards panel stays empty");
            ok = false;
            // Goes on to the other table, so a fault in "daily" still lets "timed" load.
            continue;
        }
        part->rewards = std::move(*table);
    }
    return ok;
}

}  // namespace platform
