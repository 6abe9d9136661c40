/*
 * Checks an author's road points and reports the first fault found. The size of the list is tested
 * first, then the points in order, so a fault at point i means that the points before it passed.
 */
#include "level/road_point.h"

#include <cmath>

namespace game {

namespace {

bool Within(float v, float lo, float hi) {
    // Both bounds are inclusive; NaN and infinities are refused.
    return std::isfinite(v) && v >= lo && v <= hi;
}

std::optional<RoadFault> PointFault(const std::vector<RoadPoint>& points, std::size_t i) {
    const RoadPoint& p = points[i];
    for (int axis = 0; axis < 3; ++axis) {
        if (!Within(p.position[axis], -RoadLimits::kWorld, RoadLimits::kWorld))
            return RoadFault{i, "position", "is not a finite point within the world (±5000 m)"};
    }
    // Within lets 0 through, so the second test is what refuses a road without width.
    if (!Within(p.width, 0.0f, RoadLimits::kMaxWidth) || p.width <= 0.0f)
        return RoadFault{i, "width", "must be above 0 and at most 100 m"};
    if (!Within(p.bank, -RoadLimits::kMaxBank, RoadLimits::kMaxBank))
        return RoadFault{i, "bank", "must be within -90..90 degrees"};
    if (!Within(p.pipe, 0.0f, 1.0f))
        return RoadFault{i, "pipe", "must be within 0..1"};
    if (!Within(p.wall, 0.0f, RoadLimits::kMaxWall))
        return RoadFault{i, "wall", "must be within 0..20 m"};
    // Only neighbours are compared, so a road may cross itself or come back to an earlier point.
    // Two neighbours 0.04 m apart are refused. Both positions have passed the finite check by now,
    // so the distance is a real number.
    if (i > 0 && glm::distance(p.position, points[i - 1].position) < RoadLimits::kMinSpacing)
        return RoadFault{i, "position", "is on top of the point before it"};
    return std::nullopt;
}

}  // namespace

std::optional<RoadFault> FindRoadFault(const std::vector<RoadPoint>& points) {
    // The index equals the size, one past the last point, which marks a fault of the list and not
    // of one point.
    if (points.size() < 2)
        return RoadFault{points.size(), "points", "a road needs at least two points"};
    if (points.size() > RoadLimits::kMaxPoints)
        return RoadFault{points.size(), "points", "a road has at most 2000 points"};
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (std::optional<RoadFault> fault = PointFault(points, i))
            return fault;
    }
    return std::nullopt;
}

}  // namespace game
