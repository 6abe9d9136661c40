#pragma once

#include <glm/glm.hpp>

namespace game {

enum class RoadPresetKind { Loop, BankedTurn, HalfPipe, Tube, Jump };

// A stunt written as one line, expanded into road points where the level is built. Each
// starts at `position` heading along `heading` (degrees of yaw from +z toward +x), level, and
// ends level too.
struct RoadPreset {
    RoadPresetKind kind = RoadPresetKind::Loop;
    glm::vec3 position{0.0f};
    float heading = 0.0f;
    float width = 8.0f;
    // Loop: of the circle. Banked turn, and a half-pipe or tube that turns: of the turn.
    float radius = 10.0f;
    // Degrees of turn, positive to the right (banked turn; half-pipe and tube, 0 straight).
    float angle = 90.0f;
    // Banked turn: degrees the road leans into the turn at its middle.
    float bank = 30.0f;
    // Metres of a half-pipe or tube (along its turn when it turns).
    float length = 40.0f;
    // Metres of straight road before and after a loop, a banked turn or a jump.
    float lead = 10.0f;
    // Jump: km/h at the lip that the gap and the landing are shaped for.
    float speedKmh = 80.0f;
    // Side walls, metres.
    float wall = 0.0f;
};

}  // namespace game
