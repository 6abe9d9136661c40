/*
 * Wraps a whole run so that an escaping exception ends in a log line, an attempt to save progress
 * and a fixed exit code. The save depends on RecordIsSound, which keeps a damaged live record from
 * overwriting the file. The other two functions check a requested run length and turn it into a
 * frame count.
 */
#include "runs/run_guard.h"

#include <cmath>
#include <exception>
#include <sstream>

#include "platform/core/log.h"
#include "session/progress.h"
#include "session/save_data.h"

namespace game {

namespace {

void Stop(const std::string& what) {
    platform::Log::Error("Stopped by an unexpected error: " + what);
    SaveData* record = SaveData::Instance();
    if (!record)
        return;  // no progress loaded, nothing to keep
    std::string why;
    if (!RecordIsSound(*record, &why)) {
        platform::Log::Error("Progress not saved: the live record is damaged (" + why +
                             "); the save file keeps the last good progress");
        return;
    }
    // This already runs inside RunGuarded's handler, where a second exception would escape the
    // guard, so a failed save is only logged.
    try {
        progress::Save();
        platform::Log::Info("Progress saved before stopping");
    } catch (const std::exception& e) {
        platform::Log::Error(std::string("Progress not saved: ") + e.what());
    } catch (...) {
        platform::Log::Error("Progress not saved: unknown error");
    }
}

}  // namespace

std::string CheckRunSeconds(float seconds) {
    // isfinite turns away NaN as well as infinity.
    if (std::isfinite(seconds) && seconds > 0.0f && seconds <= kMaxRunSeconds)
        return "";
    std::ostringstream text;
    text << "--seconds must be more than 0 and at most " << kMaxRunSeconds << " (got " << seconds
         << ")";
    return text.str();
}

long long RunFrames(float seconds, float frameSeconds) {
    // Written as negated comparisons so that NaN, which fails every comparison, also gives 0.
    if (!(seconds > 0.0f) || !(frameSeconds > 0.0f))
        return 0;
    // Rounding matters: 1/60 as a float is slightly too large, so 10 s divides to just under 600,
    // which truncation would make 599.
    return std::llround(static_cast<double>(seconds) / static_cast<double>(frameSeconds));
}

bool RecordIsSound(const SaveData& record, std::string* why) {
    // Returns false so that each check can name its field and leave in one statement; the first
    // fault found is the one reported.
    auto fault = [why](const char* field) {
        if (why)
            *why = field;
        return false;
    };
    for (const auto& [field, counter] :
         {std::pair{"Level", record.Level}, std::pair{"LevelRace", record.LevelRace},
          std::pair{"LevelMegaRamp", record.LevelMegaRamp},
          std::pair{"LevelSpecial", record.LevelSpecial},
          std::pair{"LevelTime", record.LevelTime}}) {
        if (counter < 1 || counter > SaveData::kMaxTrackCounter)
            return fault(field);
    }
    if (record.Coins < 0)
        return fault("Coins");
    if (record.Gems < 0)
        return fault("Gems");
    if (record.Cars.empty())
        return fault("Cars");
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    if (record.currentCar < 0 || static_cast<std::size_t>(record.currentCar) >= record.Cars.size())
        return fault("currentCar");
    return true;
}

int RunGuarded(const std::function<int()>& run) {
    try {
        return run();
    } catch (const std::exception& e) {
        Stop(e.what());
    } catch (...) {
        Stop("an exception that is not a standard one");
    }
    return kRunFailed;
}

}  // namespace game
