#include "runs/soak_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "content/game_scenes.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "support/test_scene.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// A fault in the middle of a level: one error logged by a persistent object `frames` frames
// after the soak starts.
class ErrorAfter : public platform::Behaviour {
  public:
    int frames = 0;
    void Update() override {
        if (--frames == 0)
            platform::Log::Error("a fault in the middle of the level");
    }
};

// The soak over the shipped content in a fresh data folder, its summary line kept.
struct Soak {
    testing_support::TestScene scene;
    std::string summary;
    int code = -1;

    Soak() { game::RegisterGameScenes(scene.engine().scenes()); }
    void Run(int levels, int maxFramesPerLevel = game::kSoakFramesPerLevel) {
        testing::internal::CaptureStdout();
        code = game::RunSoak(scene.engine(), levels, 7, maxFramesPerLevel);
        summary = testing::internal::GetCapturedStdout();
    }
};

TEST(SoakLoop, LevelsPlayedToTheirOutcomeHoldEveryCheck) {
    Soak soak;
    soak.Run(2);
    EXPECT_EQ(soak.code, 0) << soak.summary;
    EXPECT_THAT(soak.summary, HasSubstr("soak: 2 levels,"));
    EXPECT_THAT(soak.summary, HasSubstr(" 0 stuck;"));
    EXPECT_THAT(soak.summary, HasSubstr(": ok\n"));
}

TEST(SoakLoop, ALevelLeftUndecidedIsCountedStuckNamedAndFailsTheSoak) {
    Soak soak;
    // One second of game a level: every level is still in its intro when the limit comes.
    soak.Run(2, 60);
    EXPECT_EQ(soak.code, 1) << soak.summary;
    EXPECT_THAT(soak.summary, HasSubstr("soak: 2 levels, 0 won, 0 lost, 2 stuck;"));
    EXPECT_THAT(soak.summary, HasSubstr("FAILED, 2 level(s) never decided, the first "));
    EXPECT_THAT(soak.summary, Not(HasSubstr(": ok")));
}

TEST(SoakLoop, AnErrorLoggedDuringALevelStopsTheSoakAndNamesTheLevelAndTheError) {
    Soak soak;
    platform::GameObject* fault = platform::GameObject::Create("Fault");
    platform::GameObject::DontDestroyOnLoad(fault);
    fault->AddComponent<ErrorAfter>()->frames = 120;
    soak.Run(5);
    EXPECT_EQ(soak.code, 1) << soak.summary;
    // It stops after the level in which the error came.
    EXPECT_THAT(soak.summary, HasSubstr("soak: 1 levels,"));
    EXPECT_THAT(soak.summary, HasSubstr("FAILED, an error was logged after "));
    EXPECT_THAT(soak.summary, HasSubstr(": a fault in the middle of the level"));
}

}  // namespace
