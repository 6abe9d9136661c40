#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

namespace platform {
class GameObject;
class RectTransform;
class Text;
}  // namespace platform

namespace game::widgets {

// Small makers of the screens' widgets, all in canvas pixels around an anchor of the parent's
// rectangle. The objects belong to the scene being built.

platform::GameObject* Object(std::string name, platform::GameObject* parent = nullptr);
// Makes `o` a widget of `size` at `position` from one anchor point of its parent's rectangle.
platform::RectTransform* Rect(platform::GameObject* o, glm::vec2 anchor, glm::vec2 position,
                              glm::vec2 size);
// A text label.
platform::Text* Label(std::string name, platform::GameObject* parent, std::string text,
                      glm::vec2 anchor, glm::vec2 position, glm::vec2 size = {300.0f, 40.0f});
// A button with a picture behind it and a caption label named "Label".
platform::GameObject* Button(std::string name, platform::GameObject* parent, std::string caption,
                             glm::vec2 anchor, glm::vec2 position, std::function<void()> onTap,
                             glm::vec2 size = {180.0f, 60.0f});
// A dialog: a darkened panel, shown or hidden, that while shown takes all input.
platform::GameObject* Panel(std::string name, platform::GameObject* parent, bool shown,
                            glm::vec2 size = {800.0f, 500.0f});
// Makes a widget span its parent's whole rectangle, whatever its size.
void FillParent(platform::GameObject* o);
// The screen's root rectangle: the whole canvas, 720 high and as wide as the window's shape
// makes it (1280 on a 16:9 screen), so that widgets anchored to a corner stay in that corner.
platform::GameObject* Canvas();

}  // namespace game::widgets
