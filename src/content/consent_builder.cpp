/*
 * Builds the consent scene in code: a camera, a canvas, the controller and a panel with its texts
 * and two buttons. The controller is made before the buttons because their callbacks call into it,
 * and it gets the finished panel last.
 */
#include "content/consent_builder.h"

#include "content/widget_builder.h"
#include "menus/conscent_scene.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"

namespace game {

ConscentScene* BuildConsentScene() {
    widgets::Object("Main Camera")->AddComponent<platform::Camera>();
    platform::GameObject* canvas = widgets::Canvas();
    auto* consent = widgets::Object("ConscentScene")->AddComponent<ConscentScene>();
    // Hidden until the controller has seen that the player has not accepted yet, so a returning
    // player never sees it flash.
    platform::GameObject* panel = widgets::Panel("ConsentPanel", canvas, false);
    widgets::Label("Title", panel, "Privacy", {0.5f, 1.0f}, {0.0f, -60.0f});
    widgets::Label("Text", panel,
                   "Stuntyard uses ads and usage statistics. Please read and accept our privacy "
                   "policy to play.",
                   {0.5f, 0.5f}, {0.0f, 40.0f}, {700.0f, 120.0f});
    // The callbacks copy the raw controller pointer, so they still work after this function
    // returns, but the controller must be alive whenever a button is tapped.
    widgets::Button("PrivacyPolicy", panel, "Privacy policy", {0.5f, 0.0f}, {-120.0f, 80.0f},
                    [consent] { consent->PrivacyLink(); }, {220.0f, 60.0f});
    widgets::Button("Accept", panel, "Accept", {0.5f, 0.0f}, {120.0f, 80.0f},
                    [consent] { consent->Accept(); }, {220.0f, 60.0f});
    consent->Panel = panel;
    return consent;
}

}  // namespace game
