#pragma once

#include <vector>

#include "gameplay/autopilot.h"
#include "level/level_file.h"

namespace platform {
class GameObject;
}  // namespace platform

namespace game {

class GameContent;

// The roads a road piece stands for: its own points, or what its preset expands to (a jump is
// two, the kicker and the landing).
std::vector<std::vector<RoadPoint>> RoadParts(const RoadPiece& road);

// Each road of `level` under `root`, built once as the level loads: "Road<i>" (numbered from
// 1) with one "Chunk<j>" child per chunk of its mesh, each drawn and driven on, on the layer
// landings count on when the road is ground.
void BuildRoads(const LevelFile& level, platform::GameObject* root);

// The level's pieces that act on a car under `root`: boost pads, moving platforms and seesaws.
void BuildActivePieces(const LevelFile& level, platform::GameObject* root, GameContent& content);

// The autopilot's route of `level`: its points as written, each entry that names a road
// replaced by points along that road's centreline from its start to its end.
std::vector<AutopilotWaypoint> RouteWaypoints(const LevelFile& level);

}  // namespace game
