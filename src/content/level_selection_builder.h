#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "content/screen_flow.h"
#include "content/sky_list.h"
#include "level/level_tracks.h"

namespace platform {
class Button;
class SceneRegistry;
}  // namespace platform

namespace game {

class GameContent;
class KVT_LevelSelection;
struct LevelFile;

// What the level selection scene is made from.
struct LevelSelectionContent {
    ScreenFlow flow;
    std::vector<SkyChoice> skies;
    // Shipped levels of the career, special, mega ramp and time tracks.
    std::array<int, 4> trackLengths{};
    std::array<std::vector<int>, 4> missingLevels;
    // Each track's level names in button order (empty for a missing level).
    std::array<std::vector<std::string>, 4> levelNames;
};

// What the builder made, for tests and tools; every pointer belongs to the scene.
struct LevelSelectionSceneObjects {
    KVT_LevelSelection* screen = nullptr;
    // Career, special, mega ramp, time, free (the order of the Track values).
    std::array<platform::Button*, 5> modes{};
    // By sky index.
    std::vector<platform::Button*> skies;
    platform::Button* back = nullptr;
    platform::Button* closeNotice = nullptr;
};

// The length of a track's grid: up to its highest number from offset + 1 on that the catalogue
// holds, before the next track's numbers begin. Time replays the career levels; free driving
// ships one level or none.
int ShippedLevels(const std::map<int, LevelFile>& levels, Track track);
// The levels (counted within the track) below that length that the catalogue lacks: a file that
// was refused, or one never written. Their buttons stay disabled, with a warning each.
std::vector<int> MissingLevels(const std::map<int, LevelFile>& levels, Track track);

// The flow section, the sky list and the track lengths from the content folder. A refused file
// is logged and its defaults used: the flow main menu, car selection, level selection,
// gameplay, and one sky.
LevelSelectionContent ReadLevelSelectionContent(GameContent& content);

// The level selection scene: the controller with its authored values, the mode panel, one grid
// per track with buttons named 1..N, the sky panel, the notice panel, the loading screen and
// the back button. Meant to run inside a scene build, which awakes everything once it returns.
LevelSelectionSceneObjects BuildLevelSelectionScene(const LevelSelectionContent& data,
                                                    GameContent& content);

// Registers "LevelSelection", built in two steps: reading the content, then the widgets.
void RegisterLevelSelectionScene(platform::SceneRegistry& registry);

}  // namespace game
