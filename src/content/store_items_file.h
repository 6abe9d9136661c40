#pragma once

#include <optional>
#include <string>
#include <vector>

namespace game {

// One item of content/store_items.json: what the coin store sells. Only cars are sold (ItemKey
// "Car", AmountToGive the car index), since nothing else in the game would use what an item
// gives.
struct StoreItemRecord {
    std::string Name;
    std::string ItemKey;
    int Price = 0;
    int AmountToGive = 0;
    // Picture name.
    std::string Icon;
};

// Reads the item list; a broken file gives nullopt with one line in `error` naming the file,
// the JSON path of the field and what is wrong. `carCount` is the length of the car catalogue.
std::optional<std::vector<StoreItemRecord>> LoadStoreItems(const std::string& path, int carCount,
                                                           std::string* error);

}  // namespace game
