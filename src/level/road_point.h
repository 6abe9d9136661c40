#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace game {

// One control point of a road as an author writes it. The road passes through every point;
// the values between two points blend from one to the next.
struct RoadPoint {
    glm::vec3 position{0.0f};
    // Metres from edge to edge; a closed tube's diameter.
    float width = 8.0f;
    // Degrees the road rolls about its direction; positive lowers the right-hand edge, as a
    // right-hand turn leans.
    float bank = 0.0f;
    // The cross-section: 0 flat, 0.5 a half-pipe as wide as `width`, 1 a closed tube.
    float pipe = 0.0f;
    // Height of the walls along both edges, metres (0: none). Only roads up to a half-pipe
    // carry walls; a pipe curls past them.
    float wall = 0.0f;
};

// Bounds of what a road may be, shared by the level file's reader and the geometry.
struct RoadLimits {
    static constexpr std::size_t kMaxPoints = 2000;
    static constexpr float kWorld = 5000.0f;
    static constexpr float kMaxWidth = 100.0f;
    static constexpr float kMaxBank = 90.0f;
    static constexpr float kMaxWall = 20.0f;
    // Two points closer than this are one point said twice: the curve has no direction there.
    static constexpr float kMinSpacing = 0.05f;
};

// What is wrong with a list of road points: the point (or the count, with `point` past the
// end) and its field.
struct RoadFault {
    std::size_t point = 0;
    std::string field;
    std::string what;
};

// The first fault of `points`, or nullopt for a road that can be built: at least two and at
// most RoadLimits::kMaxPoints points, finite coordinates within the world, widths above 0,
// banks within ±90°, pipes within 0..1, walls within their bound, no point on top of the one
// before it.
std::optional<RoadFault> FindRoadFault(const std::vector<RoadPoint>& points);

}  // namespace game
