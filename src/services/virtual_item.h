#pragma once

#include <string>

namespace platform {
class Button;
struct Sprite;
}  // namespace platform

namespace game {

// One item on sale in the coin store (authored).
struct VirtualItem {
    // The item kind that makes a purchase give a car: AmountToGive is then the car index.
    static constexpr const char* kCarKey = "Car";

    // Written into the button's "Name" label.
    std::string Name;
    std::string ItemKey;
    // In coins.
    int Price = 0;
    int AmountToGive = 0;
    // Written into the button's "Icon" image.
    const platform::Sprite* Icon = nullptr;
    platform::Button* ItemButton = nullptr;
};

}  // namespace game
