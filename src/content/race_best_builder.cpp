/*
 * Adds a 300 by 46 button to the panel with a RaceBestToggle on the same object, and runs the
 * toggle's Toggle on a click.
 */
#include "content/race_best_builder.h"

#include "content/widget_builder.h"
#include "menus/race_best_toggle.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace game {

void MakeRaceBestToggle(platform::GameObject* panel) {
    platform::GameObject* button = widgets::Button("RaceYourBest", panel, "", {0.5f, 0.0f},
                                                   {0.0f, 30.0f}, nullptr, {300.0f, 46.0f});
    auto* toggle = button->AddComponent<RaceBestToggle>();
    // Found by name, so a button without a "Label" child leaves the caption as the component had
    // it.
    if (platform::Transform* label = button->transform().Find("Label"))
        toggle->caption = label->gameObject().GetComponent<platform::Text>();
    button->GetComponent<platform::Button>()->AddListener([toggle] { toggle->Toggle(); });
}

}  // namespace game
