#include "runs/run_guard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/storage/json.h"
#include "platform/storage/storage.h"
#include "session/kvt_save_load.h"
#include "session/save_data.h"
#include "session/session_bootstrap.h"
#include "support/test_scene.h"

namespace {

using platform::LogLevel;
using testing_support::TestScene;

TEST(RunOptions, SecondsOutsideARunnableRangeAreRefusedWithTheValue) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float bad : {1e30f, inf, -inf, nan, -3.0f, 0.0f, game::kMaxRunSeconds * 2}) {
        SCOPED_TRACE(bad);
        const std::string error = game::CheckRunSeconds(bad);
        EXPECT_EQ(error.rfind("--seconds must be more than 0 and at most 86400 (got ", 0), 0u)
            << error;
    }
    for (float good : {1.0f / 60.0f, 3.0f, game::kMaxRunSeconds})
        EXPECT_EQ(game::CheckRunSeconds(good), "") << good;
}

// A level run counts whole frames: an hour is 216,000 of them, not the 3,602 s a float clock
// summing a 60th of a second reaches.
TEST(RunOptions, ARunLastsItsSecondsInWholeFrames) {
    const std::pair<float, long long> cases[] = {{1.0f / 60.0f, 1},
                                                 {0.1f, 6},
                                                 {600.0f, 36000},
                                                 {3600.0f, 216000},
                                                 {game::kMaxRunSeconds, 5184000}};
    for (const auto& [seconds, frames] : cases)
        EXPECT_EQ(game::RunFrames(seconds), frames) << seconds;
}

class Thrower : public platform::Behaviour {
  public:
    std::function<void()> fail;
    void Update() override { fail(); }
};

int SavedCoins() {
    std::optional<std::string> text = platform::ReadFile(game::KVT_SaveLoad::GetSavePath());
    std::optional<platform::Json> json = text ? platform::ParseJson(*text) : std::nullopt;
    return json ? json->value("Coins", -1) : -1;
}

// A library's exception in the middle of a frame ends the run with a log line and a non-zero
// code, and the progress made so far is kept unless the live record itself is damaged.
TEST(RunGuard, AnErrorInAFrameIsLoggedAndTheProgressKeptIfTheRecordIsSound) {
    struct Case {
        const char* name;
        std::function<void()> fail;
        int coins;  // put into the live record before the frame
        int savedCoins;
        const char* logged;
    };
    const Case cases[] = {
        {"library error", [] { throw std::runtime_error("json parse error at byte 7"); }, 250, 250,
         "Stopped by an unexpected error: json parse error at byte 7"},
        {"not a standard exception", [] { throw 42; }, 250, 250,
         "Stopped by an unexpected error: an exception that is not a standard one"},
        {"damaged record", [] { throw std::runtime_error("random device unavailable"); }, -5, 0,
         "Progress not saved: the live record is damaged (Coins); the save file keeps the last "
         "good progress"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        game::RunSessionBootstrap();  // the live record, and a first file with 0 coins
        ASSERT_EQ(SavedCoins(), 0);
        game::SaveData::Instance()->Coins = c.coins;
        scene.Add<Thrower>("thrower")->fail = c.fail;

        const int code = game::RunGuarded([&] {
            scene.Frame();
            return 0;
        });

        EXPECT_EQ(code, game::kRunFailed);
        EXPECT_TRUE(scene.HasLog(LogLevel::Error, c.logged));
        EXPECT_EQ(SavedCoins(), c.savedCoins);
        EXPECT_EQ(scene.HasLog(LogLevel::Info, "Progress saved before stopping"),
                  c.savedCoins == c.coins);
    }
}

TEST(RunGuard, ARunWithoutErrorsKeepsItsOwnExitCode) {
    TestScene scene;
    EXPECT_EQ(game::RunGuarded([] { return 3; }), 3);
    EXPECT_TRUE(scene.LogTexts(LogLevel::Error).empty());
}

}  // namespace
