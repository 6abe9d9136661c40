#include <gtest/gtest.h>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "support/test_scene.h"

namespace {

using platform::GameObject;
using platform::SceneManager;
using testing_support::TestScene;

class Counter : public platform::Behaviour {
  public:
    int* destroyed = nullptr;
    void OnDestroy() override {
        if (destroyed)
            ++*destroyed;
    }
};

class ScenesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scene.engine().scenes().Register("First", [] { GameObject::Create("first-object"); });
        scene.engine().scenes().Register("Second", [] { GameObject::Create("second-object"); });
    }
    TestScene scene;
};

TEST_F(ScenesTest, LoadTakesEffectNextFrameAndKeepsPersistentObjects) {
    SceneManager::LoadScene("First");
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Untitled");
    scene.Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);

    int destroyed = 0;
    GameObject* keeper = scene.Make("keeper");
    GameObject::DontDestroyOnLoad(keeper);
    GameObject* old = GameObject::Find("first-object");
    old->AddComponent<Counter>()->destroyed = &destroyed;

    SceneManager::LoadScene(1);
    scene.Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(GameObject::Find("first-object"), nullptr);
    EXPECT_NE(GameObject::Find("second-object"), nullptr);
    EXPECT_EQ(GameObject::Find("keeper"), keeper);
}

// A reload of the active scene (a retry) keeps its name and index; the count of activations is
// what tells a caller that it took effect, plain or built in steps, and only once it did.
TEST_F(ScenesTest, EveryActivationIsCountedOnceItTakesEffect) {
    const long long before = scene.engine().scenesActivated();
    SceneManager::LoadScene("First");
    EXPECT_EQ(scene.engine().scenesActivated(), before);
    scene.Frame();
    EXPECT_EQ(scene.engine().scenesActivated(), before + 1);
    SceneManager::LoadScene("First");
    scene.Frame();
    EXPECT_EQ(scene.engine().scenesActivated(), before + 2);
    auto op = SceneManager::LoadSceneAsync("First");
    for (int f = 0; f < 10 && !op->isDone; ++f) {
        EXPECT_EQ(scene.engine().scenesActivated(), before + 2);
        scene.Frame();
    }
    ASSERT_TRUE(op->isDone);
    EXPECT_EQ(scene.engine().scenesActivated(), before + 3);
    scene.Frame();
    EXPECT_EQ(scene.engine().scenesActivated(), before + 3);
}

// Hooks that run while a scene unloads may leave behaviours behind in it: one made by OnDestroy,
// one added to an object already destroyed. Both go with the scene's memory, so the frame loop
// must not call them afterwards (ASan flags the freed block otherwise).
class SpawnsOnDestroy : public platform::Behaviour {
  public:
    GameObject* dead = nullptr;
    void OnDestroy() override {
        GameObject::Create("spawned")->AddComponent<Counter>();
        if (dead)
            dead->AddComponent<Counter>();
    }
};

TEST_F(ScenesTest, BehavioursLeftInAnUnloadedSceneAreNotRunAgain) {
    SceneManager::LoadScene("First");
    scene.Frame();
    GameObject* dead = scene.Make("dead");
    GameObject::DestroyImmediate(dead);
    scene.Make("spawner")->AddComponent<SpawnsOnDestroy>()->dead = dead;
    SceneManager::LoadScene("Second");
    scene.Frame();
    scene.Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
    EXPECT_EQ(GameObject::Find("spawned"), nullptr);
}

// A child parented under a persistent object goes with its new root, as a whole subtree.
TEST_F(ScenesTest, ObjectParentedUnderAPersistentOneSurvivesTheLoad) {
    GameObject* keeper = scene.Make("keeper");
    GameObject::DontDestroyOnLoad(keeper);
    GameObject* child = scene.Make("child");
    scene.Make("grandchild", child);
    child->transform().SetParent(&keeper->transform());
    SceneManager::LoadScene("First");
    scene.Frame();
    ASSERT_EQ(keeper->transform().childCount(), 1);
    EXPECT_EQ(keeper->transform().GetChild(0)->gameObject().name(), "child");
    EXPECT_EQ(GameObject::Find("child"), child);
    EXPECT_NE(GameObject::Find("grandchild"), nullptr);
}

// A destroyed object stays in its old scene's graveyard until that scene unloads, so a link
// to or from a surviving object must not be made: the survivor would point into freed memory
// (ASan), or a live child would be freed with the old scene.
TEST_F(ScenesTest, ReparentingToOrFromADestroyedObjectLeavesBothAsTheyWere) {
    struct Case {
        const char* name;
        bool destroyChild;
    };
    for (const Case c : {Case{"destroyed child under a survivor", true},
                         Case{"survivor under a destroyed parent", false}}) {
        SCOPED_TRACE(c.name);
        TestScene fresh;
        fresh.engine().scenes().Register("First", [] {});
        GameObject* keeper = fresh.Make("keeper");
        GameObject::DontDestroyOnLoad(keeper);
        GameObject* survivor = fresh.Make("survivor");
        GameObject::DontDestroyOnLoad(survivor);
        int survivorDestroyed = 0;
        survivor->AddComponent<Counter>()->destroyed = &survivorDestroyed;
        GameObject* dead = fresh.Make("dead");
        GameObject::DestroyImmediate(dead);

        if (c.destroyChild)
            dead->transform().SetParent(&keeper->transform());
        else
            survivor->transform().SetParent(&dead->transform());
        SceneManager::LoadScene("First");
        fresh.Frame();
        fresh.Frame();

        EXPECT_EQ(keeper->transform().childCount(), 0);
        for (int i = 0; i < keeper->transform().childCount(); ++i)
            EXPECT_NE(keeper->transform().GetChild(i)->gameObject().name(), "dead");
        EXPECT_EQ(GameObject::Find("survivor"), survivor);
        EXPECT_EQ(survivorDestroyed, 0);
    }
}

TEST_F(ScenesTest, UnknownSceneIsRefusedWithAnError) {
    SceneManager::LoadScene("Nowhere");
    scene.Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Untitled");
    EXPECT_TRUE(scene.HasLog(platform::LogLevel::Error, "Scene 'Nowhere' is not in the build"));
}

class AwakeCounter : public platform::Behaviour {
  public:
    int* awoken = nullptr;
    void Awake() override { ++*awoken; }
};

// A scene built in three steps of weights 1, 2 and 1: each frame runs one step behind the active
// scene, whose objects stay the only ones found; the bar follows the weight done.
TEST_F(ScenesTest, AsyncLoadBuildsOneStepAFrameAndReportsTheWorkDone) {
    SceneManager::LoadScene("First");
    scene.Frame();
    int awoken = 0;
    scene.engine().scenes().RegisterInSteps("Stepped", [&awoken](platform::SceneBuildPlan& plan) {
        plan.Step(1.0f, [&awoken] {
            GameObject::Create("road")->AddComponent<AwakeCounter>()->awoken = &awoken;
        });
        plan.Step(2.0f, [] { GameObject::Create("cars"); });
        plan.Step(1.0f, [] { GameObject::Create("widgets"); });
    });
    auto op = SceneManager::LoadSceneAsync("Stepped");
    std::vector<float> seen;
    for (int frame = 0; frame < 4; ++frame) {
        scene.Frame();
        seen.push_back(op->progress);
        EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
        EXPECT_NE(GameObject::Find("first-object"), nullptr);
        EXPECT_EQ(GameObject::Find("road"), nullptr);
        EXPECT_EQ(awoken, 0);
    }
    const std::vector<float> expected{0.225f, 0.675f, 0.9f, 0.9f};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(seen[i], expected[i], 1e-5f) << "after frame " << i + 1;
    EXPECT_FALSE(op->isDone);

    scene.Frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Stepped");
    EXPECT_EQ(awoken, 1);
    EXPECT_EQ(GameObject::Find("first-object"), nullptr);
    for (const char* name : {"road", "cars", "widgets"})
        EXPECT_NE(GameObject::Find(name), nullptr) << name;
}

TEST_F(ScenesTest, SingleStepBuilderStillLoadsAsynchronously) {
    auto op = SceneManager::LoadSceneAsync("Second");
    int frames = 0;
    while (!op->isDone && frames < 20) {
        scene.Frame();
        ++frames;
    }
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
    EXPECT_NE(GameObject::Find("second-object"), nullptr);
}

// The newest request wins: a plain load during an asynchronous build drops the build, whose
// objects are never awoken and whose operation never completes.
TEST_F(ScenesTest, PlainLoadDuringAnAsyncBuildDropsTheBuild) {
    int awoken = 0;
    scene.engine().scenes().RegisterInSteps("Slow", [&awoken](platform::SceneBuildPlan& plan) {
        for (int i = 0; i < 3; ++i) {
            plan.Step(1.0f, [&awoken] {
                GameObject::Create("slow-object")->AddComponent<AwakeCounter>()->awoken = &awoken;
            });
        }
    });
    auto op = SceneManager::LoadSceneAsync("Slow");
    scene.Frame();
    SceneManager::LoadScene("First");
    for (int i = 0; i < 6; ++i)
        scene.Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(awoken, 0);
    EXPECT_EQ(GameObject::Find("slow-object"), nullptr);
}

}  // namespace
