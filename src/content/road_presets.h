#pragma once

#include <vector>

#include "level/road_point.h"
#include "level/road_preset.h"

namespace game {

// The kicker of a jump leaves at this angle above level, degrees.
constexpr float kJumpKickerDegrees = 18.0f;

// The roads a preset stands for, in the level's coordinates: one for most, two for a jump
// (the kicker, then the landing beyond the gap).
//   loop: a lead-in, a vertical circle of `radius` whose far side is moved sideways by the
//     width and two metres more so the exit clears the entry, and a lead-out;
//   bankedTurn: a turn of `angle` on `radius`, leaning into it up to `bank` at its middle and
//     lifted so the low edge stays at the starting height;
//   halfPipe, tube: `length` metres (straight, or on a turn of `angle` and `radius`) that
//     curl up from flat to a half-pipe or a closed tube and back within their first and last
//     ten metres;
//   jump: a kicker at kJumpKickerDegrees, a gap and a landing slope placed so that a car
//     leaving the lip at `speedKmh` comes down on the slope.
std::vector<std::vector<RoadPoint>> ExpandRoadPreset(const RoadPreset& preset);

// The speed a preset is meant to be driven at, km/h: at a loop's entry, enough to stay on
// the road at its top; a banked turn's speed at which its lean alone holds the car; a jump's
// speed at its lip. Half-pipes and tubes have none (0).
float RoadPresetSpeedKmh(const RoadPreset& preset);

}  // namespace game
