/*
 * Checks which clock the waits of a sequence and the repeating calls follow, and what ends them.
 * The Runner's coroutines note their progress in `steps`, and the tests judge by that list how far
 * a sequence has come. Each test builds its own TestScene, starts the work on a component and then
 * advances time with Step or Frame. SetTimeScale is static, so a test that sets it to zero puts it
 * back to one before going on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "support/test_scene.h"

namespace {

using platform::GameObject;
using platform::Sequence;
using testing_support::TestScene;

class Runner : public platform::Behaviour {
  public:
    std::vector<std::string> steps;
    Sequence Game(float s) {
        steps.push_back("begin");
        co_await platform::WaitGame(s);
        steps.push_back("after game wait");
    }
    Sequence Real(float s) {
        steps.push_back("begin");
        co_await platform::WaitReal(s);
        steps.push_back("after real wait");
    }
    // The flag is passed by pointer because the condition is tested again on later frames and must
    // see the caller's change; the flag has to outlive the sequence.
    Sequence Until(const bool* flag) {
        co_await platform::WaitUntil([flag] { return *flag; });
        steps.push_back("condition met");
        co_await platform::NextFrame();
        steps.push_back("next frame");
    }
};

TEST(Sequences, FirstStepRunsAtOnce) {
    TestScene scene;
    auto* r = scene.Add<Runner>("r");
    r->StartSequence(r->Game(1.0f));
    // No frame has run yet, so StartSequence itself must carry the coroutine up to its first wait.
    EXPECT_EQ(r->steps, std::vector<std::string>{"begin"});
}

// Which waits stand still while the game is paused.
TEST(Sequences, GameTimeWaitsStopAtTimeScaleZeroRealTimeWaitsGoOn) {
    struct Case {
        const char* what;
        bool real;
        bool expectDoneWhilePaused;
    };
    for (const Case& c :
         {Case{"game-time wait", false, false}, Case{"real-time wait", true, true}}) {
        SCOPED_TRACE(c.what);
        TestScene scene;
        auto* r = scene.Add<Runner>("r");
        r->StartSequence(c.real ? r->Real(1.5f) : r->Game(1.5f));
        platform::Time::SetTimeScale(0.0f);
        // Three seconds outlast the 1.5 s wait, so only a clock that stands still can keep the
        // second step from appearing.
        scene.Step(3.0f);
        EXPECT_EQ(r->steps.size() == 2, c.expectDoneWhilePaused);
        platform::Time::SetTimeScale(1.0f);
        scene.Step(1.6f);
        EXPECT_EQ(r->steps.size(), 2u);
    }
}

TEST(Sequences, GameTimeWaitEndsAfterExactlyItsSeconds) {
    TestScene scene;
    auto* r = scene.Add<Runner>("r");
    r->StartSequence(r->Game(5.0f));
    scene.Step(4.99f);
    EXPECT_EQ(r->steps.size(), 1u);
    // Two frames' worth, about 0.033 s, brings the total from 4.99 to about 5.02 s, just past the
    // wait.
    scene.Step(2.0f / 60.0f);
    EXPECT_EQ(r->steps.size(), 2u);
}

TEST(Sequences, WaitUntilAndNextFrame) {
    TestScene scene;
    auto* r = scene.Add<Runner>("r");
    bool flag = false;
    r->StartSequence(r->Until(&flag));
    scene.Step(0.5f);
    EXPECT_TRUE(r->steps.empty());
    flag = true;
    // One frame sees the flag and adds the first step; NextFrame holds back the second until the
    // frame after.
    scene.Frame();
    EXPECT_EQ(r->steps, std::vector<std::string>{"condition met"});
    scene.Frame();
    EXPECT_EQ(r->steps.size(), 2u);
}

TEST(Sequences, EndWithTheirOwner) {
    struct Case {
        const char* what;
        void (*end)(GameObject*);
    };
    const Case cases[] = {
        {"destroyed", [](GameObject* o) { GameObject::DestroyImmediate(o); }},
        {"deactivated", [](GameObject* o) { o->SetActive(false); }},
        {"parent deactivated",
         [](GameObject* o) { o->transform().parent()->gameObject().SetActive(false); }},
        {"disabled, then deactivated",
         [](GameObject* o) {
             o->GetComponent<Runner>()->SetEnabled(false);
             o->SetActive(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestScene scene;
        GameObject* parent = scene.Make("parent");
        auto* r = scene.Add<Runner>("r", parent);
        r->StartSequence(r->Game(1.0f));
        c.end(&r->gameObject());
        // Switching the objects on again tells an ended sequence from a suspended one, which would
        // now resume and add its second step within the 2 s below.
        if (!r->gameObject().destroyed()) {
            r->gameObject().SetActive(true);
            parent->SetActive(true);
        }
        scene.Step(2.0f);
        EXPECT_EQ(r->steps, std::vector<std::string>{"begin"});
    }
}

TEST(Sequences, DisablingTheBehaviourLetsItsSequencesRun) {
    TestScene scene;
    auto* r = scene.Add<Runner>("r");
    r->StartSequence(r->Game(1.0f));
    // Disabling alone ends nothing, whereas deactivating the object does, even for a disabled
    // behaviour, as the last case above shows.
    r->SetEnabled(false);
    scene.Step(1.2f);
    EXPECT_EQ(r->steps.size(), 2u);
}

class Ticker : public platform::Behaviour {
  public:
    int ticks = 0;
};

TEST(RepeatingCalls, FollowGameTimeAndStopWhenCancelled) {
    TestScene scene;
    auto* t = scene.Add<Ticker>("t");
    t->InvokeRepeating([t] { ++t->ticks; }, 0.0f, 1.0f);
    scene.Frame();
    EXPECT_EQ(t->ticks, 1);  // first call at once
    // Calls fall at about 0, 1 and 2 s, which makes three; the paused 5 s add none, and one more
    // second brings the fourth.
    scene.Step(2.0f);
    EXPECT_EQ(t->ticks, 3);
    platform::Time::SetTimeScale(0.0f);
    scene.Step(5.0f);
    EXPECT_EQ(t->ticks, 3);
    platform::Time::SetTimeScale(1.0f);
    scene.Step(1.0f);
    EXPECT_EQ(t->ticks, 4);
    t->CancelInvoke();
    scene.Step(3.0f);
    EXPECT_EQ(t->ticks, 4);
}

TEST(RepeatingCalls, EndWhenTheOwnerIsDestroyed) {
    TestScene scene;
    auto* t = scene.Add<Ticker>("t");
    int calls = 0;
    t->InvokeRepeating([&calls] { ++calls; }, 0.5f, 0.5f);
    scene.Step(1.0f);
    GameObject::DestroyImmediate(&t->gameObject());
    // Counting here, not against a fixed number, leaves open whether the call due at exactly 1.0 s
    // has already run.
    int before = calls;
    scene.Step(2.0f);
    EXPECT_EQ(calls, before);
}

}  // namespace
