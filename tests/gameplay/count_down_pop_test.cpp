/*
 * Puts a CountDownPop, an Animator and a Text on one object and steps time to pin when the label
 * is visible: hidden while the animator is off, shown once it is switched on, then hidden for
 * good.
 */
#include <gtest/gtest.h>

#include "gameplay/count_down_pop.h"
#include "platform/core/animator.h"
#include "platform/core/time.h"
#include "platform/ui/text.h"
#include "support/test_scene.h"

namespace {

TEST(CountDownPop, ANumberShowsFromItsAnimatorForItsSecondsAndHoldsWhilePaused) {
    testing_support::TestScene scene;
    auto* display = scene.Make("Count3");
    auto* animator = display->AddComponent<platform::Animator>();
    animator->enabled = false;
    auto* label = display->AddComponent<platform::Text>();
    display->AddComponent<game::CountDownPop>()->seconds = 0.5f;

    scene.Step(1.0f);
    EXPECT_FALSE(label->enabled);  // before the countdown reaches it
    animator->enabled = true;
    scene.Frame();
    EXPECT_TRUE(label->enabled);
    platform::Time::SetTimeScale(0.0f);
    scene.Step(2.0f);
    EXPECT_TRUE(label->enabled);  // a paused game holds it up
    platform::Time::SetTimeScale(1.0f);
    // Game time shown reaches about 0.4 s of the 0.5 s allowed; the next 0.2 s passes the limit.
    scene.Step(0.4f);
    EXPECT_TRUE(label->enabled);
    scene.Step(0.2f);
    EXPECT_FALSE(label->enabled);
    scene.Step(2.0f);
    EXPECT_FALSE(label->enabled);  // and it does not come back
}

}  // namespace
