/*
 * Drives game objects through a TestScene and checks three things: the order and count of
 * lifecycle hooks, lookup by name and tag, and transform arithmetic. The hook tests attach a
 * Recorder, which appends "id.hook" strings to a vector owned by the test, then step the scene
 * with Frame() and compare that journal. A behaviour added to an active object awakes inside
 * AddComponent, so a test that wants Awake in the journal either opens a build scope or adds the
 * behaviour below an inactive parent. The journal has to be declared before the scene, because
 * locals are destroyed in reverse order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "support/test_scene.h"

namespace {

using platform::GameObject;
using testing_support::TestScene;

// Records which hooks fired, in order, into a shared journal.
class Recorder : public platform::Behaviour {
  public:
    // Not owned. Hooks that fire while this is still null are dropped, so set it before the first
    // hook that matters.
    std::vector<std::string>* journal = nullptr;
    std::string id = "r";
    void Note(const char* hook) {
        if (journal)
            journal->push_back(id + "." + hook);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

TEST(Lifecycle, AwakeAtCreationStartBeforeFirstUpdate) {
    std::vector<std::string> journal;  // outlives the scene, whose teardown still reports
    TestScene scene;
    GameObject* o = scene.Make("o");
    // Runtime creation awakes at once, so the journal must be set through a build scope.
    scene.engine().BeginBuild();
    auto* r = o->AddComponent<Recorder>();
    r->journal = &journal;
    // Closing the scope delivers the held Awake and OnEnable, now that the journal is set. Start
    // is not among them: it waits for the first frame.
    scene.engine().EndBuild();
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    scene.Frame();
    scene.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update",
                                                 "r.Update"}));
}

TEST(Lifecycle, InactiveObjectWaitsForActivationBeforeAwake) {
    std::vector<std::string> journal;  // outlives the scene, whose teardown still reports
    TestScene scene;
    GameObject* parent = scene.Make("parent");
    GameObject* child = scene.Make("child", parent);
    // Only the parent is switched off; the child counts as inactive through its ancestor. That
    // holds back Awake, so the journal can be set after AddComponent without a build scope.
    parent->SetActive(false);
    auto* r = child->AddComponent<Recorder>();
    r->journal = &journal;
    scene.Frame();
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    scene.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update"}));
}

TEST(Lifecycle, DeactivateAndDestroyRunTheirHooksOnce) {
    std::vector<std::string> journal;  // outlives the scene, whose teardown still reports
    TestScene scene;
    GameObject* o = scene.Make("o");
    scene.engine().BeginBuild();
    o->AddComponent<Recorder>()->journal = &journal;
    scene.engine().EndBuild();
    scene.Frame();
    o->SetActive(false);
    scene.Frame();  // no Update while inactive
    GameObject::DestroyImmediate(o);
    // The repeated call must add nothing to the journal. The pointer may still be passed because a
    // destroyed object keeps its memory until its scene unloads.
    GameObject::DestroyImmediate(o);
    // The single OnDisable comes from SetActive(false); destroying an object that is already
    // inactive adds only OnDestroy.
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update",
                                                 "r.OnDisable", "r.OnDestroy"}));
}

// OnDisable that destroys its own object (or an ancestor) while that object is already being
// destroyed must not make the hooks of either run twice.
class DestroysInOnDisable : public Recorder {
  public:
    // Must be set before the behaviour is first disabled, since OnDisable passes it on unchecked.
    GameObject* target = nullptr;
    void OnDisable() override {
        // Recorded before the nested destroy, so the entry is in the journal whatever that call
        // triggers.
        Recorder::OnDisable();
        GameObject::DestroyImmediate(target);
    }
};

TEST(Lifecycle, DestroyFromOnDisableDuringDestroyRunsEachHookOnce) {
    struct Case {
        const char* what;
        bool targetParent;
    };
    // The outer call destroys the parent in both cases. The nested call then re-enters either for
    // the child, midway through its own teardown, or for the parent, where the outer call began.
    for (Case c : {Case{"own object", false}, Case{"parent", true}}) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> journal;
        TestScene scene;
        GameObject* parent = scene.Make("parent");
        GameObject* child = scene.Make("child", parent);
        scene.engine().BeginBuild();
        auto* p = parent->AddComponent<Recorder>();
        p->journal = &journal;
        p->id = "p";
        auto* k = child->AddComponent<DestroysInOnDisable>();
        k->journal = &journal;
        k->id = "c";
        k->target = c.targetParent ? parent : child;
        scene.engine().EndBuild();
        journal.clear();
        GameObject::DestroyImmediate(parent);
        // Counting entries leaves the order between parent and child open; only a missing or
        // doubled hook fails.
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "c.OnDestroy"), 1);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "p.OnDestroy"), 1);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "c.OnDisable"), 1);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "p.OnDisable"), 1);
        EXPECT_TRUE(parent->destroyed());
        EXPECT_TRUE(child->destroyed());
    }
}

TEST(Lifecycle, DestroyWaitsForTheEndOfTheFrame) {
    TestScene scene;
    GameObject* o = scene.Make("late");
    GameObject::Destroy(o);
    // Destroy has only scheduled the removal, so lookups still return the object until the frame
    // has run.
    EXPECT_EQ(GameObject::Find("late"), o);
    scene.Frame();
    EXPECT_EQ(GameObject::Find("late"), nullptr);
    EXPECT_TRUE(o->destroyed());
}

TEST(Lookup, FindSkipsInactiveAndDestroyedObjects) {
    TestScene scene;
    struct Case {
        const char* what;
        void (*spoil)(GameObject*);
    };
    const Case cases[] = {
        {"inactive itself", [](GameObject* o) { o->SetActive(false); }},
        {"inactive parent",
         [](GameObject* o) { o->transform().parent()->gameObject().SetActive(false); }},
        {"destroyed", [](GameObject* o) { GameObject::DestroyImmediate(o); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* holder = scene.Make("holder");
        GameObject* first = scene.Make("Target", holder, "Special");
        // Shares name and tag with the first object, so a lookup must pass over the spoiled one
        // and still reach this one.
        GameObject* second = scene.Make("Target", nullptr, "Special");
        c.spoil(first);
        EXPECT_EQ(GameObject::Find("Target"), second);
        EXPECT_EQ(GameObject::FindWithTag("Special"), second);
        // Takes the first object along as its child, which leaves the shared scene without a
        // "Target" for the next case.
        GameObject::DestroyImmediate(holder);
        GameObject::DestroyImmediate(second);
        EXPECT_EQ(GameObject::Find("Target"), nullptr);
    }
}

TEST(Lookup, RenameAndRetagMoveTheIndexes) {
    TestScene scene;
    GameObject* o = scene.Make("Before", nullptr, "Coin");
    o->SetName("After");
    o->SetTag("Hurdle");
    // The old keys must be dropped as well as the new ones added, or a stale name would still find
    // the object.
    EXPECT_EQ(GameObject::Find("Before"), nullptr);
    EXPECT_EQ(GameObject::Find("After"), o);
    EXPECT_EQ(GameObject::FindWithTag("Coin"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Hurdle"), o);
}

TEST(Lookup, DestroyImmediateKeepsMemoryValidUntilTheSceneUnloads) {
    TestScene scene;
    scene.engine().scenes().Register("Next", [] {});
    GameObject* parent = scene.Make("parent");
    GameObject* child = scene.Make("child", parent);
    auto* r = child->AddComponent<Recorder>();
    GameObject::DestroyImmediate(parent);
    // An authored pointer to a destroyed object still reads (ASan would flag a freed block).
    EXPECT_TRUE(child->destroyed());
    EXPECT_EQ(child->name(), "child");
    EXPECT_EQ(r->id, "r");
    // Destruction also unlinks: the parent lists no child and the scene no root, although both
    // blocks can still be read.
    EXPECT_EQ(parent->transform().childCount(), 0);
    EXPECT_EQ(scene.engine().activeScene().RootObjects().size(), 0u);
}

TEST(TransformMath, EulerAnglesRoundTripAndPitchDown) {
    TestScene scene;
    GameObject* o = scene.Make("o");
    o->transform().SetEulerAngles({30.0f, 45.0f, 10.0f});
    glm::vec3 e = o->transform().eulerAngles();
    EXPECT_NEAR(e.x, 30.0f, 1e-3f);
    EXPECT_NEAR(e.y, 45.0f, 1e-3f);
    EXPECT_NEAR(e.z, 10.0f, 1e-3f);
    o->transform().SetEulerAngles({90.0f, 0.0f, 0.0f});
    // Forward is local +Z, and a pitch of 90 degrees about X turns it to -Y.
    glm::vec3 f = o->transform().forward();
    EXPECT_NEAR(f.y, -1.0f, 1e-5f);  // nose down
    o->transform().SetEulerAngles({-10.0f, 0.0f, 0.0f});
    // Angles are read back as non-negative degrees: -10 + 360 = 350.
    EXPECT_NEAR(o->transform().eulerAngles().x, 350.0f, 1e-3f);
}

TEST(TransformMath, SetParentKeepsWorldPoseOrLocalValues) {
    TestScene scene;
    GameObject* parent = scene.Make("parent");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0});
    GameObject* a = scene.Make("a");
    a->transform().SetPosition({1, 2, 3});
    // By default the world pose is kept, so the position stays (1, 2, 3) under a parent that is
    // both moved and turned.
    a->transform().SetParent(&parent->transform());
    glm::vec3 p = a->transform().position();
    EXPECT_NEAR(p.x, 1, 1e-4f);
    EXPECT_NEAR(p.y, 2, 1e-4f);
    EXPECT_NEAR(p.z, 3, 1e-4f);
    GameObject* b = scene.Make("b");
    b->transform().SetLocalPosition({0, 0, 1});
    // Passing false keeps the local values instead: (0, 0, 1) turned by the parent's yaw is (1, 0,
    // 0), and adding its position (10, 0, 0) gives (11, 0, 0).
    b->transform().SetParent(&parent->transform(), false);
    p = b->transform().position();  // parent's forward is +X after a 90 degree yaw
    EXPECT_NEAR(p.x, 11, 1e-4f);
    EXPECT_NEAR(p.z, 0, 1e-4f);
    EXPECT_EQ(parent->transform().Find("b"), &b->transform());
    EXPECT_EQ(b->Path(), "parent/b");
}

}  // namespace
