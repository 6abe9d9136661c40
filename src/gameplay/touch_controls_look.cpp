/*
 * Polls whether the on-screen controls are in use and, on a change, rewrites the opacity of the
 * whole tree below this object.
 */
#include "gameplay/touch_controls_look.h"

#include "platform/core/game_object.h"
#include "platform/input/mobile_controls.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

namespace {

// Every picture and caption at and under `object` at full or no opacity.
void SetOpacity(platform::GameObject& object, float alpha) {
    // Only alpha is written, so the tint survives, but an authored partial opacity is replaced by
    // 0 or 1.
    if (auto* image = object.GetComponent<platform::Image>())
        image->color.a = alpha;
    if (auto* text = object.GetComponent<platform::Text>())
        text->color.a = alpha;
    platform::Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i)
        SetOpacity(t.GetChild(i)->gameObject(), alpha);
}

}  // namespace

void TouchControlsLook::OnEnable() {
    // Applied without comparing, because shown_ may not match the children's real opacity yet.
    Apply(platform::MobileControls::onScreenInUse());
}

void TouchControlsLook::LateUpdate() {
    // The comparison keeps the recursive walk out of frames where nothing changed.
    if (const bool shown = platform::MobileControls::onScreenInUse(); shown != shown_)
        Apply(shown);
}

void TouchControlsLook::Apply(bool shown) {
    shown_ = shown;
    platform::Transform& t = transform();
    // Starts at the children, so a picture on this object itself keeps its opacity.
    for (int i = 0; i < t.childCount(); ++i)
        SetOpacity(t.GetChild(i)->gameObject(), shown ? 1.0f : 0.0f);
}

}  // namespace game
