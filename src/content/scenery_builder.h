#pragma once

#include <vector>

#include "level/level_file.h"
#include "level/level_look.h"

namespace platform {
class GameObject;
}

namespace game {

// Makes a level's ground and scenery under `parent`: only looks, no colliders, since scenery
// stands where the car cannot reach. Scattered scenery comes from its own seed (the same
// level looks the same on every run, and the game's random numbers are left alone), keeps
// clear of every piece, and `density` (0..1, the quality's) says what share of it is placed.
void BuildLevelLook(const LevelLook& look, const std::vector<Piece>& pieces,
                    platform::GameObject* parent, float density);

// Where a level's scatter puts its items, before the quality's share is taken: the same
// seed gives the same places, and none within `clearance` of a piece.
std::vector<SceneryItem> ScatterScenery(const SceneryScatter& scatter,
                                        const std::vector<Piece>& pieces, float groundHeight);

}  // namespace game
