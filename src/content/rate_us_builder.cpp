/*
 * Assembles the rating dialog as a tree: a panel carrying the RateUS component, a frame inside it,
 * then the headline and five stars inside the frame. Clicks on a star go to the RateUS component
 * with that star's index, and the component also holds the star objects and the thank-you picture.
 */
#include "content/rate_us_builder.h"

#include <string>

#include "content/game_content.h"
#include "content/widget_builder.h"
#include "menus/rate_us.h"
#include "platform/core/game_object.h"
#include "platform/core/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace game {

platform::GameObject* BuildRateUsDialog(platform::GameObject* parent, GameContent& content) {
    platform::GameObject* dialog = widgets::Panel("RateUS", parent, false, {640.0f, 360.0f});
    auto* rate = dialog->AddComponent<RateUS>();
    rate->thankSprite = content.Picture("rate_us_thanks");
    platform::GameObject* frame = widgets::Object("Frame", dialog);
    frame->AddComponent<platform::RectTransform>()->sizeDelta = {640.0f, 360.0f};
    // The headline is the frame's first child: the thank-you picture takes its place.
    platform::GameObject* headline = widgets::Object("Headline", frame);
    auto* headlineRect = headline->AddComponent<platform::RectTransform>();
    headlineRect->anchoredPosition = {0.0f, 100.0f};
    headlineRect->sizeDelta = {400.0f, 80.0f};
    headline->AddComponent<platform::Image>()->sprite = content.Picture("rate_us_headline");
    // The stars sit 100 apart and centred on the frame, at x = -200, -100, 0, 100 and 200.
    for (int i = 0; i < 5; ++i) {
        platform::GameObject* star = widgets::Object("Star" + std::to_string(i + 1), frame);
        auto* rect = star->AddComponent<platform::RectTransform>();
        rect->anchoredPosition = {-200.0f + 100.0f * static_cast<float>(i), -40.0f};
        rect->sizeDelta = {80.0f, 80.0f};
        // The index is captured by value and runs from 0 to 4, while the object names run from
        // Star1 to Star5.
        star->AddComponent<platform::Button>()->AddListener([rate, i] { rate->rateUS(i); });
        // The pop animation sits on the star's first child, its picture.
        platform::GameObject* pop = widgets::Object("Pop", star);
        pop->AddComponent<platform::RectTransform>()->sizeDelta = {80.0f, 80.0f};
        pop->AddComponent<platform::Image>()->sprite = content.Picture("rate_us_star");
        pop->AddComponent<platform::Tween>();
        // Appending in loop order keeps stars[i] the star whose click passes i.
        rate->stars.push_back(star);
    }
    return dialog;
}

}  // namespace game
