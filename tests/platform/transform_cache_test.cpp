#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "support/test_scene.h"

namespace {

using platform::GameObject;
using platform::Transform;
using testing_support::TestScene;

// The world matrix worked out from the local values alone, walking up the parents.
glm::mat4 FreshMatrix(const Transform& t) {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) *
                      glm::mat4_cast(t.localRotation()) *
                      glm::scale(glm::mat4(1.0f), t.localScale());
    return t.parent() ? FreshMatrix(*t.parent()) * local : local;
}

glm::quat FreshRotation(const Transform& t) {
    return t.parent() ? FreshRotation(*t.parent()) * t.localRotation() : t.localRotation();
}

glm::vec3 FreshScale(const Transform& t) {
    return t.parent() ? FreshScale(*t.parent()) * t.localScale() : t.localScale();
}

void ExpectNear(glm::vec3 a, glm::vec3 b, const std::string& what) {
    EXPECT_NEAR(glm::distance(a, b), 0.0f, 1e-3f) << what;
}

// Every kept world value must match a fresh walk after each change, whichever transform of the
// hierarchy the change was made on; each step reads all of them first, so that a value kept
// from before the change would show.
TEST(TransformCache, WorldValuesFollowEveryChangeAboveThem) {
    TestScene scene;
    GameObject* root = scene.Make("root");
    GameObject* mid = scene.Make("mid", root);
    GameObject* leaf = scene.Make("leaf", mid);
    GameObject* other = scene.Make("other");
    mid->transform().SetLocalPosition({1, 2, 3});
    leaf->transform().SetLocalPosition({0, 0, 2});
    other->transform().SetPosition({-5, 1, 0});
    const std::vector<Transform*> all = {&root->transform(), &mid->transform(), &leaf->transform(),
                                         &other->transform()};

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const glm::vec3 target(4, -2, 7);
    const Change changes[] = {
        {"root moved",
         [&] {
             root->transform().SetPosition({10, 0, -3});
         }},
        {"mid turned",
         [&] {
             mid->transform().SetEulerAngles({0, 90, 30});
         }},
        {"root scaled",
         [&] {
             root->transform().SetLocalScale({2, 0.5f, 3});
         }},
        {"root turned",
         [&] {
             root->transform().Rotate({10, 20, 0});
         }},
        {"leaf placed in the world", [&] { leaf->transform().SetPosition(target); }},
        {"mid moved to other, world pose kept",
         [&] { mid->transform().SetParent(&other->transform()); }},
        {"other moved",
         [&] {
             other->transform().Translate({0, 3, 0});
         }},
        {"mid back under root, local values kept",
         [&] { mid->transform().SetParent(&root->transform(), false); }},
        {"leaf made a root", [&] { leaf->transform().SetParent(nullptr); }},
        {"leaf under other", [&] { leaf->transform().SetParent(&other->transform(), false); }},
        {"other scaled",
         [&] {
             other->transform().SetLocalScale({1, 4, 1});
         }},
    };
    for (const Change& change : changes) {
        for (Transform* t : all)
            t->position();  // keep every value
        change.apply();
        for (Transform* t : all) {
            const std::string what = std::string(change.what) + ": " + t->gameObject().name();
            glm::mat4 m = FreshMatrix(*t);
            ExpectNear(t->position(), glm::vec3(m[3]), what + " position");
            glm::quat q = FreshRotation(*t);
            EXPECT_NEAR(std::abs(glm::dot(t->rotation(), glm::normalize(q))), 1.0f, 1e-4f)
                << what << " rotation";
            ExpectNear(t->lossyScale(), FreshScale(*t), what + " scale");
            glm::vec3 p(0.5f, -1.0f, 2.0f);
            ExpectNear(t->TransformPoint(p), glm::vec3(m * glm::vec4(p, 1.0f)), what + " point");
            ExpectNear(t->InverseTransformPoint(p), glm::vec3(glm::inverse(m) * glm::vec4(p, 1.0f)),
                       what + " inverse");
        }
    }
    // A world position set under a parent that had moved and been scaled since is reached.
    root->transform().SetPosition({0, 0, 0});
    root->transform().position();
    root->transform().SetLocalScale({0.25f, 1, 1});
    mid->transform().SetPosition(target);
    ExpectNear(mid->transform().position(), target, "SetPosition under a rescaled parent");
}

// A destroyed object leaves its parent: its world values are its own local ones from then on.
TEST(TransformCache, DestroyedChildNoLongerFollowsItsParent) {
    TestScene scene;
    GameObject* parent = scene.Make("parent");
    GameObject* child = scene.Make("child", parent);
    parent->transform().SetPosition({5, 0, 0});
    child->transform().SetLocalPosition({1, 0, 0});
    ExpectNear(child->transform().position(), {6, 0, 0}, "before");
    GameObject::DestroyImmediate(child);
    ExpectNear(child->transform().position(), {1, 0, 0}, "after");
}

}  // namespace
