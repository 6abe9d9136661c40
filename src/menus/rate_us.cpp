/*
 * Turns a tapped star into feedback: the pops of that star and of those before it restart, then
 * the index picks either the store page or the thank-you picture, and both ways end in the timed
 * close. A missing star, child or image skips only the step that needed it, so the dialog still
 * closes.
 */
#include "menus/rate_us.h"

#include "platform/core/application.h"
#include "platform/core/checked.h"
#include "platform/core/game_object.h"
#include "platform/core/tween.h"
#include "platform/storage/player_prefs.h"
#include "platform/ui/image.h"
#include "services/external_links.h"
#include "services/game_config.h"

namespace game {

namespace {

// The first child of `object`, or nullptr with the scene-data fault naming `field`.
platform::GameObject* FirstChild(const platform::GameObject& object, std::string_view field) {
    platform::Transform* child = object.transform().GetChild(0);
    if (!child) {
        platform::ReportSceneDataFault(field, 0, 0);
        return nullptr;
    }
    return &child->gameObject();
}

}  // namespace

void RateUS::rateUS(int index) {
    // The bound is inclusive because index counts from 0: index 2 restarts the pops of stars 0, 1
    // and 2.
    for (int i = 0; i <= index; ++i) {
        platform::GameObject** star = platform::CheckedAt(stars, i, "stars");
        if (!star || !*star)
            continue;
        if (platform::GameObject* pop = FirstChild(**star, "stars[].child")) {
            if (platform::Tween* tween = pop->GetComponent<platform::Tween>())
                tween->Restart();
        }
    }
    // Of the five stars only index 4 passes; index 3, which is four stars, goes on to the
    // thank-you picture.
    if (index > 3) {
        platform::PlayerPrefs::SetInt("RateUS", 1);
        ExternalLinks::OpenStorePage(GameConfig::Instance().links.storeLinkPrefix,
                                     platform::Application::identifier(), "store page");
        StartSequence(CloseDialog());
        return;
    }
    platform::GameObject* frame = FirstChild(gameObject(), "dialog.child");
    platform::GameObject* headline = frame ? FirstChild(*frame, "dialog.child.child") : nullptr;
    if (platform::Image* image = headline ? headline->GetComponent<platform::Image>() : nullptr) {
        image->sprite = thankSprite;
        image->SetNativeSize();
    }
    StartSequence(CloseDialog());
}

platform::Sequence RateUS::CloseDialog() {
    // The caller gets control back at this wait, since StartSequence runs a sequence only up to
    // its first suspension.
    co_await platform::WaitReal(kCloseSeconds);
    gameObject().SetActive(false);
}

}  // namespace game
