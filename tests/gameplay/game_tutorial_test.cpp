#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "gameplay/game_play_manager.h"
#include "gameplay/game_tutorial.h"
#include "gameplay/tutorial_trigger.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "session/game_manager.h"
#include "support/test_scene.h"

namespace {

using game::GameManager;
using game::GameTutorial;

constexpr float kFrame = 1.0f / 64.0f;

// A tutorial of three hidden messages in a hidden panel, in a level with two objectives left;
// TaskComplete outside the gameplay scene only counts the objective down.
struct Tutorial {
    testing_support::TestScene scene;
    GameTutorial* tutorial = nullptr;
    platform::GameObject* panel = nullptr;
    std::vector<platform::GameObject*> messages;

    Tutorial() {
        GameManager::Instance().Objectives = 2;
        panel = scene.Make("MsgPanel");
        panel->SetActive(false);
        tutorial = scene.Add<GameTutorial>("Tutorial");
        tutorial->MsgPanel = panel;
        for (int i = 0; i < 3; ++i) {
            messages.push_back(scene.Make("Message" + std::to_string(i + 1)));
            messages.back()->SetActive(false);
        }
        tutorial->Instruction = messages;
        scene.Frame(kFrame);
    }
    void Step(float seconds) { scene.Step(seconds, kFrame); }
    // Which message is open, from 1; 0 when none is (or the panel is hidden).
    int Open() const {
        int open = 0;
        for (std::size_t i = 0; i < messages.size(); ++i) {
            if (messages[i]->activeSelf())
                open = open == 0 ? static_cast<int>(i) + 1 : -1;
        }
        return panel->activeSelf() ? open : 0;
    }
    int ObjectivesLeft() const { return GameManager::Instance().Objectives; }
};

TEST(GameTutorial, StepsInOrderOpenEachMessageThreeSecondsLaterAndEndWithOneObjective) {
    Tutorial t;
    EXPECT_EQ(t.Open(), 1);
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        t.tutorial->ShowInstruction(step);
        EXPECT_EQ(t.Open(), 0);
        t.Step(GameTutorial::kPauseSeconds - kFrame);
        EXPECT_EQ(t.Open(), 0);
        EXPECT_EQ(t.ObjectivesLeft(), 2);
        t.Step(kFrame);
        EXPECT_EQ(t.Open(), step < 3 ? step + 1 : 0);
    }
    EXPECT_EQ(t.ObjectivesLeft(), 1);
    // Nothing restarts it: further reports and time change nothing.
    for (int step = 1; step <= 4; ++step)
        t.tutorial->ShowInstruction(step);
    t.Step(10.0f);
    EXPECT_EQ(t.ObjectivesLeft(), 1);
}

TEST(GameTutorial, IgnoresStepsOutOfOrderRepeatedOrDuringThePause) {
    Tutorial t;
    t.tutorial->ShowInstruction(2);  // message 1 is open
    t.tutorial->ShowInstruction(0);
    EXPECT_EQ(t.Open(), 1);
    EXPECT_EQ(t.tutorial->x, 1);

    t.tutorial->ShowInstruction(1);
    t.tutorial->ShowInstruction(1);
    t.Step(1.0f);
    t.tutorial->ShowInstruction(2);  // the right number, but message 2 is not open yet
    t.Step(2.0f);
    EXPECT_EQ(t.Open(), 2);
    EXPECT_EQ(t.tutorial->x, 2);
    EXPECT_TRUE(t.tutorial->nextMsg);
    // Had the early report counted, message 3 would open 3 s after it.
    t.Step(4.0f);
    EXPECT_EQ(t.Open(), 2);
    EXPECT_EQ(t.ObjectivesLeft(), 2);
}

// A player who drives past a step without doing it (or follows the messages late) must still
// be able to finish: reaching a later step's volume moves the tutorial on to that step.
TEST(GameTutorial, ReachingALaterStepSkipsTheMissedOnesSoTheLevelCanStillFinish) {
    Tutorial t;
    t.tutorial->Reached(1);  // the expected step: nothing to skip
    EXPECT_EQ(t.Open(), 1);
    t.tutorial->Reached(3);  // steps 1 and 2 missed
    EXPECT_EQ(t.Open(), 3);
    EXPECT_EQ(t.tutorial->x, 3);
    t.tutorial->Reached(2);  // going back changes nothing
    t.tutorial->ShowInstruction(2);
    EXPECT_EQ(t.Open(), 3);
    t.tutorial->ShowInstruction(3);
    t.Step(GameTutorial::kPauseSeconds + kFrame);
    EXPECT_EQ(t.ObjectivesLeft(), 1);

    // Reached during the pause: the message that opens is the one reached.
    Tutorial paused;
    paused.tutorial->ShowInstruction(1);
    paused.tutorial->Reached(3);
    paused.Step(GameTutorial::kPauseSeconds + kFrame);
    EXPECT_EQ(paused.Open(), 3);
}

TEST(GameTutorial, AnAcceptedStepPutsTheGameClockBackToNormal) {
    Tutorial t;
    platform::Time::SetTimeScale(0.0f);
    t.tutorial->ShowInstruction(2);
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    t.tutorial->ShowInstruction(1);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
}

// A weightless body tagged "Player" gliding along +Z through a 10 m trigger box at z = 20 that
// reports step 1 of a one-message tutorial.
struct TriggerRun {
    testing_support::TestScene scene;
    GameTutorial* tutorial = nullptr;
    game::TutorialTrigger* trigger = nullptr;
    platform::RigidBody* car = nullptr;
    game::GamePlayManager* director = nullptr;

    TriggerRun() {
        GameManager::Instance().Objectives = 1;
        tutorial = scene.Add<GameTutorial>("Tutorial");
        tutorial->Instruction = {scene.Make("Message1")};
        // The director's nitro flag is all the trigger reads; its object stays inactive.
        platform::GameObject* holder = scene.Make("GameController");
        holder->SetActive(false);
        director = holder->AddComponent<game::GamePlayManager>();

        platform::GameObject* volume = scene.Make("Step1");
        volume->transform().SetPosition({0.0f, 0.0f, 20.0f});
        auto* box = volume->AddComponent<platform::BoxCollider>();
        box->size = glm::vec3(10.0f);
        box->isTrigger = true;
        trigger = volume->AddComponent<game::TutorialTrigger>();
        trigger->tutorial = tutorial;
        trigger->step = 1;
        trigger->GP = director;

        platform::GameObject* body = scene.Make("Car", nullptr, "Player");
        car = body->AddComponent<platform::RigidBody>();
        body->AddComponent<platform::BoxCollider>()->size = {1.8f, 1.0f, 4.0f};
        car->useGravity = false;
        car->SetVelocity({0.0f, 0.0f, 20.0f});
    }
    // Glides for `seconds`; whether the step was reported by then.
    bool Reported(float seconds) {
        scene.Step(seconds, 0.02f);
        return tutorial->x == 2;
    }
};

TEST(TutorialTrigger, ReportsItsStepWhenTheCarDrivesIn) {
    TriggerRun run;
    EXPECT_FALSE(run.Reported(0.5f));  // still 10 m short
    EXPECT_TRUE(run.Reported(0.5f));
}

TEST(TutorialTrigger, TheBrakingStepCountsOnlyOnceTheCarIsSlowInsideTheVolume) {
    TriggerRun run;
    run.trigger->maxSpeedKmh = 10.0f;
    EXPECT_FALSE(run.Reported(0.9f));  // inside at 72 km/h
    run.car->SetVelocity({0.0f, 0.0f, 2.0f});
    EXPECT_TRUE(run.Reported(0.1f));
}

TEST(TutorialTrigger, TheNitroStepCountsOnlyWhileTheNitroBurnsAndNotAfterTheCarLeft) {
    TriggerRun run;
    run.trigger->needsNitro = true;
    EXPECT_FALSE(run.Reported(0.9f));
    run.car->SetVelocity({0.0f, 0.0f, 40.0f});
    EXPECT_FALSE(run.Reported(0.5f));  // through and out at the far side
    run.director->useNitro = true;
    EXPECT_FALSE(run.Reported(0.1f));

    TriggerRun again;
    again.trigger->needsNitro = true;
    again.director->useNitro = true;
    EXPECT_TRUE(again.Reported(1.0f));
}

// Nitro fired inside the volume before the step's message opened still counts once it opens,
// even after the car has left the volume.
TEST(TutorialTrigger, AStepDoneBeforeItsMessageCountsWhenTheMessageOpens) {
    TriggerRun run;
    run.tutorial->Instruction.push_back(run.scene.Make("Message2"));
    run.trigger->step = 2;
    run.trigger->needsNitro = true;
    run.director->useNitro = true;
    run.scene.Step(0.9f, 0.02f);  // inside, with the nitro burning, while message 1 is open
    run.director->useNitro = false;
    run.scene.Step(1.0f, 0.02f);  // out at the far side
    // Reaching step 2's volume skipped the missed step 1, and the done step 2 was taken.
    EXPECT_EQ(run.tutorial->x, 3);
}

}  // namespace
