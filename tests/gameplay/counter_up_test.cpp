#include <gtest/gtest.h>

#include <string>

#include "gameplay/counter_up.h"
#include "platform/core/time.h"
#include "platform/ui/text.h"
#include "support/test_scene.h"

namespace {

// A clock label on its own object; frames of binary fractions add up exactly.
struct Clock {
    testing_support::TestScene scene;
    platform::Text* label = nullptr;
    Clock() {
        label = scene.Add<platform::Text>("Timer");
        label->gameObject().AddComponent<game::CounterUp>()->timerText = label;
    }
    const std::string& Shown() const { return label->text; }
};

TEST(CounterUp, ShowsSixtySecondsForOneFrameThenRollsOverDroppingTheOvershoot) {
    Clock clock;
    clock.scene.Step(59.5f, 0.25f);
    EXPECT_EQ(clock.Shown(), "0h:0m:59s");

    clock.scene.Frame(0.3125f);  // 59.8125
    clock.scene.Frame(0.3125f);  // 60.125: shown, then the minute rolls over
    EXPECT_EQ(clock.Shown(), "0h:0m:60s");
    clock.scene.Frame(0.25f);
    EXPECT_EQ(clock.Shown(), "0h:1m:0s");
    // The 0.125 s beyond 60 was dropped: 0.875 s since the roll-over is still under one second.
    clock.scene.Step(0.625f, 0.125f);
    EXPECT_EQ(clock.Shown(), "0h:1m:0s");
    clock.scene.Frame(0.125f);
    EXPECT_EQ(clock.Shown(), "0h:1m:1s");
}

TEST(CounterUp, ShowsSixtyMinutesForOneFrameBeforeTheHour) {
    Clock clock;
    // 60 whole minutes; each roll-over frame passes 60 s exactly.
    clock.scene.Step(3600.0f, 0.25f);
    EXPECT_EQ(clock.Shown(), "0h:59m:60s");
    clock.scene.Frame(0.25f);
    EXPECT_EQ(clock.Shown(), "0h:60m:0s");
    clock.scene.Frame(0.25f);
    EXPECT_EQ(clock.Shown(), "1h:0m:0s");
}

TEST(CounterUp, StandsStillWhileThePauseHoldsGameTime) {
    Clock clock;
    clock.scene.Step(4.0f, 0.25f);
    platform::Time::SetTimeScale(0.0f);
    clock.scene.Step(10.0f, 0.25f);
    EXPECT_EQ(clock.Shown(), "0h:0m:4s");
    platform::Time::SetTimeScale(1.0f);
    clock.scene.Step(1.0f, 0.25f);
    EXPECT_EQ(clock.Shown(), "0h:0m:5s");
}

}  // namespace
