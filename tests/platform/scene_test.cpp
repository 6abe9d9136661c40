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

TEST_F(ScenesTest, AsyncLoadRisesToNinetyPercentThenCompletes) {
    auto op = SceneManager::LoadSceneAsync("Second");
    float last = -1.0f;
    int frames = 0;
    while (!op->isDone && frames < 20) {
        EXPECT_GE(op->progress, last);
        EXPECT_LE(op->progress, 0.9f + 1e-6f);
        last = op->progress;
        scene.Frame();
        ++frames;
    }
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_GT(frames, 2);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
}

}  // namespace
