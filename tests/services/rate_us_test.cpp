/*
 * Taps the rating dialog and runs the offer wall controller on simulated frames, then checks what
 * the player would see and what is stored. A tap goes from the dialog to the star tweens, then
 * either to the store page and a stored key or to a thank-you picture, and last to a delayed
 * close. The offer wall tests share the session's GameManager, whose SessionAd flag carries a
 * completed offer over to a later controller. Each test builds its objects, runs a frame so they
 * can start, and then acts.
 */
#include "menus/rate_us.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/kvt_offer_wall.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/tween.h"
#include "platform/storage/player_prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "session/game_manager.h"
#include "support/test_scene.h"

namespace {

using platform::GameObject;
using testing_support::TestScene;

const platform::Sprite kHeadline{"rate", {300, 80}};
const platform::Sprite kThanks{"thanks", {420, 120}};

// The dialog as the scene data lays it out: a frame whose first child is the headline image,
// and five stars whose first child carries the pop animation.
struct Dialog {
    TestScene scene;
    GameObject* dialog = nullptr;
    platform::Image* headline = nullptr;
    game::RateUS* rate = nullptr;

    Dialog() {
        dialog = scene.Make("RateUs");
        GameObject* frame = scene.Make("Frame", dialog);
        GameObject* head = scene.Make("Headline", frame);
        // The thank-you cases read sizeDelta from this component, so the headline needs it beside
        // its image.
        head->AddComponent<platform::RectTransform>();
        headline = head->AddComponent<platform::Image>();
        headline->sprite = &kHeadline;
        rate = dialog->AddComponent<game::RateUS>();
        rate->thankSprite = &kThanks;
        // Stars are pushed from left to right, so the index given to rateUS is also the position
        // in stars and in the list from Pops().
        for (int i = 0; i < 5; ++i) {
            GameObject* star = scene.Make("Star" + std::to_string(i + 1), frame);
            scene.Make("Pop", star)->AddComponent<platform::Tween>();
            rate->stars.push_back(star);
        }
        scene.Frame();
    }
    // Counts restarts instead of asking whether a tween is running, so two taps on the same star
    // show up as 2.
    std::vector<int> Pops() {
        std::vector<int> pops;
        for (GameObject* star : rate->stars) {
            pops.push_back(star->transform()
                               .GetChild(0)
                               ->gameObject()
                               .GetComponent<platform::Tween>()
                               ->restarts());
        }
        return pops;
    }
};

TEST(RateUs, StarsPopUpToTheTapAndOnlyFiveStarsOpenTheStoreAndEndTheAsking) {
    struct Case {
        int index;
        std::vector<int> pops;
        bool fiveStars;
    };
    // The tapped index counts from 0 and pops the stars up to and including itself: index 2 gives
    // 1, 1, 1, 0, 0. Index -1 pops nothing, yet still shows the thanks and closes the dialog.
    const Case cases[] = {
        {0, {1, 0, 0, 0, 0}, false}, {2, {1, 1, 1, 0, 0}, false},  {3, {1, 1, 1, 1, 0}, false},
        {4, {1, 1, 1, 1, 1}, true},  {-1, {0, 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // A new dialog for each case keeps the key stored by the five-star case from being seen by
        // the -1 case that follows it.
        Dialog run;
        // The level has ended: game time stands still while the dialog is up.
        platform::Time::SetTimeScale(0.0f);
        run.rate->rateUS(c.index);
        EXPECT_EQ(run.Pops(), c.pops);
        EXPECT_EQ(platform::PlayerPrefs::HasKey("RateUS"), c.fiveStars);
        const std::vector<std::string>& opened = run.scene.engine().application().openedUrls;
        if (c.fiveStars) {
            EXPECT_EQ(platform::PlayerPrefs::GetInt("RateUS"), 1);
            EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=" +
                                                       platform::Application::identifier()});
            EXPECT_EQ(run.headline->sprite, &kHeadline);
        } else {
            EXPECT_TRUE(opened.empty());
            EXPECT_EQ(run.headline->sprite, &kThanks);
            EXPECT_EQ(run.headline->GetComponent<platform::RectTransform>()->sizeDelta,
                      kThanks.nativeSize);
        }
        // The close falls between 1.9 and 2.1 seconds after the tap. With the time scale at 0, a
        // wait counted in scaled game time would not end.
        run.scene.Step(1.9f);
        EXPECT_TRUE(run.dialog->activeSelf());
        run.scene.Step(0.2f);
        EXPECT_FALSE(run.dialog->activeSelf());
    }
}

TEST(RateUs, EveryTapStartsItsOwnCloseAndTheFirstToEndHidesTheDialog) {
    Dialog run;
    run.rate->rateUS(1);
    run.scene.Step(1.0f);
    run.rate->rateUS(2);
    // The first tap pops stars 0 and 1, the second pops 0 to 2, which adds up to 2, 2, 1, 0, 0.
    EXPECT_EQ(run.Pops(), (std::vector<int>{2, 2, 1, 0, 0}));
    // This is 2.1 seconds after the first tap but only 1.1 after the second, so it is the first
    // tap's close that hides the dialog.
    run.scene.Step(1.1f);
    EXPECT_FALSE(run.dialog->activeSelf());
}

TEST(OfferWall, ThePanelStartsHiddenAndACompletedOfferEndsTheCheckForTheRun) {
    TestScene scene;
    GameObject* panel = scene.Make("Offer");
    auto* offer = scene.Add<game::KVT_OfferWall>("OfferController");
    offer->OfferWall = panel;
    scene.Frame();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(offer->checking());
    scene.Step(2.1f);
    EXPECT_FALSE(offer->checking());

    offer->ShowRewardedVideo();
    scene.Step(1.0f);
    // Asking for the video is not enough to set the flag; it changes with the completion call
    // below.
    EXPECT_FALSE(game::GameManager::Instance().SessionAd);
    // The panel was hidden at the start, so it is shown by hand to make the hiding on completion
    // visible.
    panel->SetActive(true);
    offer->RewardedVideoCompleted();
    EXPECT_TRUE(game::GameManager::Instance().SessionAd);
    EXPECT_FALSE(panel->activeSelf());

    // A later scene's offer starts hidden and runs no check.
    GameObject* laterPanel = scene.Make("LaterOffer");
    // SessionAd is still true here, because this controller lives in the same session as the
    // first.
    auto* later = scene.Add<game::KVT_OfferWall>("LaterController");
    later->OfferWall = laterPanel;
    scene.Frame();
    EXPECT_FALSE(laterPanel->activeSelf());
    EXPECT_FALSE(later->checking());
}

}  // namespace
