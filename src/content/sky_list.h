#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/render/sky.h"

namespace game {

// One sky the level selection offers; its position in content/skies.json is the sky index the
// gameplay scene draws (GameManager::skyIndex).
struct SkyChoice {
    std::string name;
    // The button's picture.
    std::string picture;
    // What the gameplay scene looks like under it.
    platform::Sky look{};
};

inline constexpr const char* kSkyListFile = "skies.json";
// The gameplay scene draws this many skies, so a longer list would offer skies it cannot show.
inline constexpr int kMaxSkies = 6;

// The sky list; a broken file gives nullopt with one line in `error` naming the file, the JSON
// path of the field and what is wrong.
std::optional<std::vector<SkyChoice>> LoadSkyList(const std::string& path, std::string* error);

}  // namespace game
