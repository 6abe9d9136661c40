/*
 * Small helpers that build the parts of a selection screen on top of the widget builder. MakePanel
 * makes the placed object that MakeCover and MakeImage then add their image to.
 */
#include "content/selection_widgets.h"

#include "content/widget_builder.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace game {

platform::GameObject* MakePanel(std::string name, platform::GameObject* parent, glm::vec2 anchor,
                                glm::vec2 position, glm::vec2 size) {
    platform::GameObject* o = widgets::Object(std::move(name), parent);
    widgets::Rect(o, anchor, position, size);
    return o;
}

// Returns the button component instead of its object, so a caller can go on to change the button
// directly.
platform::Button* ButtonOf(std::string name, platform::GameObject* parent, std::string caption,
                           glm::vec2 anchor, glm::vec2 position, std::function<void()> onTap,
                           glm::vec2 size) {
    return widgets::Button(std::move(name), parent, std::move(caption), anchor, position,
                           std::move(onTap), size)
        ->GetComponent<platform::Button>();
}

// Centred on its parent and marked modal. The rect transform is fetched without a check, which
// relies on MakePanel having set one up.
platform::GameObject* MakeCover(std::string name, platform::GameObject* parent, glm::vec2 size,
                                glm::vec4 color) {
    platform::GameObject* o = MakePanel(std::move(name), parent, {0.5f, 0.5f}, {0.0f, 0.0f}, size);
    o->GetComponent<platform::RectTransform>()->modal = true;
    o->AddComponent<platform::Image>()->color = color;
    return o;
}

// The image keeps the bare `sprite` pointer and doesn't own it, so the sprite has to outlive the
// image's use of it.
platform::Image* MakeImage(std::string name, platform::GameObject* parent,
                           const platform::Sprite* sprite, glm::vec2 anchor, glm::vec2 position,
                           glm::vec2 size) {
    auto* image =
        MakePanel(std::move(name), parent, anchor, position, size)->AddComponent<platform::Image>();
    image->sprite = sprite;
    return image;
}

}  // namespace game
