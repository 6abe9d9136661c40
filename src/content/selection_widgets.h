#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

namespace platform {
class Button;
class GameObject;
class Image;
struct Sprite;
}  // namespace platform

namespace game {

// What the selection scene builders need beyond the shared widget makers (widget_builder.h).
// Positions are pixels from an anchor in [0, 1] of the parent rectangle.
// A plain rectangle to hold other widgets.
platform::GameObject* MakePanel(std::string name, platform::GameObject* parent, glm::vec2 anchor,
                                glm::vec2 position, glm::vec2 size);
// A button of the shared widget makers, by its button component.
platform::Button* ButtonOf(std::string name, platform::GameObject* parent, std::string caption,
                           glm::vec2 anchor, glm::vec2 position, std::function<void()> onTap,
                           glm::vec2 size = {180.0f, 60.0f});
// A panel with a solid or darkened backdrop, drawn over what was made before it; while shown it
// takes all input (a notice, a loading screen).
platform::GameObject* MakeCover(std::string name, platform::GameObject* parent, glm::vec2 size,
                                glm::vec4 color);
// The picture of a coin, shown beside each balance.
inline constexpr const char* kCoinPicture = "store_item";
// The backdrop of a loading screen: it hides the whole screen under it.
inline constexpr glm::vec4 kLoadingBackdrop{0.06f, 0.07f, 0.09f, 1.0f};
platform::Image* MakeImage(std::string name, platform::GameObject* parent,
                           const platform::Sprite* sprite, glm::vec2 anchor, glm::vec2 position,
                           glm::vec2 size);

}  // namespace game
