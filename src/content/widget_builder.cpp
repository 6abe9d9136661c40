#include "content/widget_builder.h"

#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace game::widgets {

platform::GameObject* Object(std::string name, platform::GameObject* parent) {
    platform::GameObject* o = platform::GameObject::Create(std::move(name));
    if (parent)
        o->transform().SetParent(&parent->transform(), false);
    return o;
}

platform::RectTransform* Rect(platform::GameObject* o, glm::vec2 anchor, glm::vec2 position,
                              glm::vec2 size) {
    auto* rect = o->AddComponent<platform::RectTransform>();
    rect->anchorMin = anchor;
    rect->anchorMax = anchor;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return rect;
}

platform::Text* Label(std::string name, platform::GameObject* parent, std::string text,
                      glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    platform::GameObject* o = Object(std::move(name), parent);
    Rect(o, anchor, position, size);
    auto* label = o->AddComponent<platform::Text>();
    label->text = std::move(text);
    return label;
}

platform::GameObject* Button(std::string name, platform::GameObject* parent, std::string caption,
                             glm::vec2 anchor, glm::vec2 position, std::function<void()> onTap,
                             glm::vec2 size) {
    platform::GameObject* o = Object(std::move(name), parent);
    Rect(o, anchor, position, size);
    o->AddComponent<platform::Image>();
    auto* button = o->AddComponent<platform::Button>();
    if (onTap)
        button->AddListener(std::move(onTap));
    Label("Label", o, std::move(caption), {0.5f, 0.5f}, {0.0f, 0.0f}, size);
    return o;
}

platform::GameObject* Panel(std::string name, platform::GameObject* parent, bool shown,
                            glm::vec2 size) {
    platform::GameObject* o = Object(std::move(name), parent);
    // A tap beside it or a key meant for the screen behind must not reach that screen.
    Rect(o, {0.5f, 0.5f}, {0.0f, 0.0f}, size)->modal = true;
    // Dark enough that the screen under it does not read through its own captions.
    o->AddComponent<platform::Image>()->color = glm::vec4(0.0f, 0.0f, 0.0f, 0.95f);
    o->SetActive(shown);
    return o;
}

void FillParent(platform::GameObject* o) {
    auto* rect = o->GetComponent<platform::RectTransform>();
    if (!rect)
        rect = o->AddComponent<platform::RectTransform>();
    rect->anchorMin = {0.0f, 0.0f};
    rect->anchorMax = {1.0f, 1.0f};
    rect->anchoredPosition = {0.0f, 0.0f};
    rect->sizeDelta = {0.0f, 0.0f};
}

platform::GameObject* Canvas() {
    platform::GameObject* canvas = Object("Canvas");
    FillParent(canvas);
    return canvas;
}

}  // namespace game::widgets
