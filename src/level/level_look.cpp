#include "level/level_look.h"

#include <string_view>
#include <utility>

namespace game {

std::optional<SceneryKind> ParseSceneryKind(const std::string& name) {
    static constexpr std::pair<std::string_view, SceneryKind> kNames[] = {
        {"tree", SceneryKind::Tree},     {"pine", SceneryKind::Pine},
        {"bush", SceneryKind::Bush},     {"rock", SceneryKind::Rock},
        {"cactus", SceneryKind::Cactus}, {"fence", SceneryKind::Fence},
        {"stand", SceneryKind::Stand},   {"tower", SceneryKind::Tower},
        {"hill", SceneryKind::Hill}};
    for (const auto& [text, kind] : kNames) {
        if (text == name)
            return kind;
    }
    return std::nullopt;
}

}  // namespace game
