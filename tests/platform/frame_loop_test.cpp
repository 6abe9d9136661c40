#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "support/test_scene.h"

namespace {

using platform::GameObject;
using testing_support::TestScene;

TEST(FrameLoop, AdvanceRunsEveryFrameThatFits) {
    struct Case {
        float seconds;
        float frameSeconds;
        long long frames;
    };
    const Case cases[] = {
        {60.0f, 1.0f / 60.0f, 3600},  // 1/60 is not exact in float
        {1.0f, 1.0f / 60.0f, 60},
        {10.0f, 1.0f / 30.0f, 300},
        {0.5f, 0.02f, 25},
        {1.01f, 1.0f / 60.0f, 60},  // a partial frame is left out
        {0.1f, 0.03f, 3},
        {0.01f, 0.02f, 0},
    };
    for (const Case& c : cases) {
        TestScene scene;
        scene.Step(c.seconds, c.frameSeconds);
        EXPECT_EQ(platform::Time::frameCount(), c.frames)
            << c.seconds << " s in frames of " << c.frameSeconds << " s";
    }
}

// A frame count that does not fit is refused with an error instead of being converted into
// some other number of frames.
TEST(FrameLoop, AdvanceRefusesMoreFramesThanCanBeCounted) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<float, float> cases[] = {{1e30f, 1.0f / 60.0f},
                                             {inf, 1.0f / 60.0f},
                                             {nan, 1.0f / 60.0f},
                                             {1.0f, nan},
                                             {1.0f, 1e-30f}};
    for (const auto& [seconds, frameSeconds] : cases) {
        SCOPED_TRACE(testing::Message() << seconds << " s in frames of " << frameSeconds << " s");
        TestScene scene;
        scene.Step(seconds, frameSeconds);
        EXPECT_EQ(platform::Time::frameCount(), 0);
        EXPECT_EQ(scene.CountLogPrefix(platform::LogLevel::Error, "Cannot advance "), 1);
    }
}

// Writes its hooks into a shared journal; `onUpdate` runs inside its Update.
class Hooks : public platform::Behaviour {
  public:
    std::vector<std::string>* journal = nullptr;
    std::string id;
    std::function<void()> onUpdate;
    // On an object of its own named `id`, writing into `journal`.
    static Hooks* Add(TestScene& scene, const std::string& id, std::vector<std::string>& journal) {
        auto* h = scene.Add<Hooks>(id);
        h->journal = &journal;
        h->id = id;
        return h;
    }
    void Start() override { journal->push_back(id + ".Start"); }
    void Update() override {
        journal->push_back(id + ".Update");
        if (onUpdate)
            onUpdate();
    }
};

TEST(FrameLoop, EnablingDuringAPassFollowsTheOrderOfAddition) {
    TestScene scene;
    std::vector<std::string> journal;
    auto make = [&](const std::string& id) { return Hooks::Add(scene, id, journal); };
    Hooks* a = make("a");
    Hooks* b = make("b");
    Hooks* c = make("c");
    Hooks* d = make("d");
    scene.Frame();
    a->SetEnabled(false);
    d->SetEnabled(false);
    // b turns a (before it) and d (after it) back on and c (after it) off, mid-pass.
    b->onUpdate = [&] {
        a->SetEnabled(true);
        d->SetEnabled(true);
        c->SetEnabled(false);
        b->onUpdate = nullptr;
    };
    journal.clear();
    scene.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"b.Update", "d.Update"}));
    journal.clear();
    scene.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Update", "b.Update", "d.Update"}));
}

TEST(FrameLoop, BehavioursOnInactiveObjectsStartWhenActivatedInTheirFirstOrder) {
    TestScene scene;
    std::vector<std::string> journal;
    auto make = [&](const std::string& id) { return Hooks::Add(scene, id, journal); };
    Hooks* early = make("early");
    early->gameObject().SetActive(false);  // before its Start
    for (int i = 0; i < 5; ++i)
        scene.Frame();
    EXPECT_TRUE(journal.empty());
    make("late");
    early->gameObject().SetActive(true);
    scene.Frame();
    // Queued first, so it starts first, although it went live again after "late" was made.
    EXPECT_EQ(journal, (std::vector<std::string>{"early.Start", "late.Start", "early.Update",
                                                 "late.Update"}));
    // Deactivated and reactivated after its Start: no second Start, Updates in creation order.
    early->gameObject().SetActive(false);
    early->gameObject().SetActive(true);
    journal.clear();
    scene.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"early.Update", "late.Update"}));
}

// Passes call only behaviours whose class overrides the hook; one inherited from a base class
// counts, and so does one that is not public.
class AllHooks : public platform::Behaviour {
  public:
    std::vector<std::string>* journal = nullptr;
    void FixedUpdate() override { journal->push_back("FixedUpdate"); }
    void Update() override { journal->push_back("Update"); }
    void LateUpdate() override { journal->push_back("LateUpdate"); }
};
class InheritsHooks : public AllHooks {};
class HiddenLateUpdate : public platform::Behaviour {
  public:
    std::vector<std::string>* journal = nullptr;

  private:
    void LateUpdate() override { journal->push_back("hidden LateUpdate"); }
};

TEST(FrameLoop, InheritedAndNonPublicHooksAreCalled) {
    TestScene scene;
    std::vector<std::string> journal;
    scene.Add<InheritsHooks>("inherits")->journal = &journal;
    scene.Add<HiddenLateUpdate>("hidden")->journal = &journal;
    scene.Frame(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"FixedUpdate", "Update", "LateUpdate",
                                                 "hidden LateUpdate"}));
}

}  // namespace
