/*
 * Runs the level countdown through whole simulated seconds and checks the clock text, its colour,
 * the warning object and the session status after each step. A timed world builds one level from
 * minutes and seconds and starts it at once, so the first reading is already one second below the
 * authored time. From there the tests move game time on, pause and resume through the shared
 * GameManager, and read the result back from the controller and its widgets.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "level/kvt_game_controller.h"
#include "level_world.h"
#include "platform/core/time.h"
#include "session/game_manager.h"

namespace {

using game::GameManager;
using level_test::LevelWorld;

const glm::vec4 kRed(1.0f, 0.0f, 0.0f, 1.0f);

// A timed level of `minutes`:`seconds`, started.
struct ClockWorld : LevelWorld {
    // Start() runs inside the constructor, so the time and the timed flag have to be written
    // before it. Whatever a test changes afterwards reaches a level that is already running.
    ClockWorld(int minutes, int seconds, int objectives = 1) {
        game::Level_Data& level = AddLevel(objectives);
        level.isTimeBased = true;
        level.Minutes = minutes;
        level.Seconds = seconds;
        Start();
    }
};

TEST(LevelClock, TwentySecondLevelTurnsRedAtFifteenAndIsLostAtZero) {
    ClockWorld world(0, 20);
    // The start-up tick already takes a second off.
    EXPECT_EQ(world.clock->text, "00:19");
    // Three more seconds leave 16, the last value before the warning, so the colour and the
    // CountDown object must still be untouched.
    world.Step(3.0f);
    EXPECT_EQ(world.clock->text, "00:16");
    EXPECT_NE(world.clock->color, kRed);
    EXPECT_FALSE(world.warning->activeSelf());

    world.Step(1.0f);
    EXPECT_EQ(world.clock->text, "00:15");
    EXPECT_EQ(world.clock->color, kRed);
    EXPECT_TRUE(world.warning->activeSelf());

    // 15 less 14 leaves 1, and the status has to stay empty until the clock really reaches zero.
    world.Step(14.0f);
    EXPECT_EQ(world.clock->text, "00:01");
    EXPECT_FALSE(GameManager::Instance().GameStatus.has_value());
    world.Step(1.0f);
    EXPECT_EQ(world.clock->text, "00:00");
    EXPECT_EQ(GameManager::Instance().GameStatus, "Loose");
    EXPECT_FALSE(world.warning->activeSelf());
    EXPECT_EQ(world.clock->color, kRed);

    // A lost level's clock stands at zero.
    world.Step(3.0f);
    EXPECT_EQ(world.clock->text, "00:00");
    EXPECT_EQ(world.controller->LevelTime, 0.0f);
}

// The time-out is decided on whole seconds at or below zero, so a clock authored too short still
// ends the level instead of running on below zero.
TEST(LevelClock, ALevelAuthoredWithoutTimeLeftIsLostAtTheFirstTick) {
    struct Case {
        int seconds;
        float lostAfter;  // game seconds after start-up
    };
    // Levels of 0 and 1 second are lost by the start-up tick itself and ask for no further time. A
    // level of 2 seconds stands at 1 after start-up and needs one more second.
    for (const Case c : {Case{0, 0.0f}, Case{1, 0.0f}, Case{2, 1.0f}}) {
        SCOPED_TRACE(c.seconds);
        ClockWorld world(0, c.seconds);
        world.Step(c.lostAfter);
        EXPECT_EQ(world.clock->text, "00:00");
        EXPECT_EQ(GameManager::Instance().GameStatus, "Loose");
        EXPECT_EQ(world.controller->LevelTime, 0.0f);
    }
}

// The finish holds the clock through the finale and the next objective lifts that hold only:
// a pause asked for through the session stays until it is resumed.
TEST(LevelClock, AnObjectiveStepLiftsTheFinishHoldButNotAPause) {
    struct Case {
        const char* name;
        bool heldAtFinish;
        bool paused;
        bool runsAfterTheStep;
    };
    const Case cases[] = {
        {"finish hold", true, false, true},
        {"pause", false, true, false},
        {"finish hold and pause", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With three objectives the single TaskComplete below is a step between objectives and not
        // a win, which would hold the clock by itself.
        ClockWorld world(1, 0, 3);
        GameManager& session = GameManager::Instance();
        if (c.paused)
            session.PauseTimer();
        if (c.heldAtFinish)
            session.HoldClockAtFinish();
        world.Step(2.0f);
        EXPECT_EQ(world.clock->text, "00:59");

        session.TaskComplete();
        world.Step(2.0f);
        EXPECT_EQ(world.clock->text, c.runsAfterTheStep ? "00:57" : "00:59");
        EXPECT_EQ(world.controller->TimerPaused, c.paused);
    }
}

TEST(LevelClock, ShowsMinutesAndSecondsWithTwoDigits) {
    ClockWorld world(2, 0);
    EXPECT_EQ(world.clock->text, "01:59");
    EXPECT_EQ(world.controller->minutes, 1);
    EXPECT_EQ(world.controller->seconds, 59);
    // 119 seconds less 50 is 69, shown as 01:09, so this reading also proves the leading zero of
    // the seconds.
    world.Step(50.0f);
    EXPECT_EQ(world.clock->text, "01:09");
}

TEST(LevelClock, StandsStillWhilePausedOrAtTimeScaleZero) {
    ClockWorld world(1, 0);
    world.Step(2.0f);
    EXPECT_EQ(world.clock->text, "00:57");

    GameManager::Instance().PauseTimer();
    EXPECT_TRUE(world.controller->TimerPaused);
    world.Step(5.0f);
    EXPECT_EQ(world.clock->text, "00:57");
    GameManager::Instance().ResumeTimer();
    EXPECT_FALSE(world.controller->TimerPaused);
    // The five paused seconds are not caught up: one second after resuming takes 57 to 56.
    world.Step(1.0f);
    EXPECT_EQ(world.clock->text, "00:56");

    platform::Time::SetTimeScale(0.0f);
    world.Step(5.0f);
    EXPECT_EQ(world.clock->text, "00:56");
    platform::Time::SetTimeScale(1.0f);
    world.Step(1.0f);
    EXPECT_EQ(world.clock->text, "00:55");
}

TEST(LevelClock, UntimedLevelHidesTheClockAndNeverTicks) {
    LevelWorld world;
    game::Level_Data& level = world.AddLevel();
    level.Minutes = 1;
    level.Seconds = 30;
    world.clock->text = "authored";
    world.Start();
    world.Step(3.0f);
    EXPECT_FALSE(world.controller->isTimerEnabled);
    EXPECT_FALSE(world.controller->Game_Elements.Timer->activeSelf());
    EXPECT_EQ(world.clock->text, "authored");
    // The time is worked out even for an untimed level, 1 * 60 + 30 = 90, and three seconds of
    // play take nothing off it.
    EXPECT_EQ(world.controller->LevelTime, 90.0f);
}

TEST(LevelClock, IsDecidedOnceAtStartUp) {
    ClockWorld timed(0, 30);
    // The flag is cleared after start-up, yet the clock still goes from 30 to 29 at the start and
    // to 27 two seconds later.
    timed.controller->Levels[0].isTimeBased = false;
    timed.Step(2.0f);
    EXPECT_EQ(timed.clock->text, "00:27");
}

}  // namespace
