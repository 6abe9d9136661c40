#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "level/road_point.h"

namespace game {

// One cross-section of a road along its curve.
struct RoadSample {
    glm::vec3 position{0.0f};
    // Unit vectors: along the road, out of its surface (banked), and to its right.
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    // Metres along the curve from its first point.
    float distance = 0.0f;
    float width = 8.0f;
    float pipe = 0.0f;
    float wall = 0.0f;
};

// The centreline of a road: a centripetal Catmull-Rom curve through its control points (it
// neither overshoots nor loops on itself between unevenly spaced points), cut into samples by
// how fast it turns, so a tight turn gets more cross-sections than a straight.
//
// The road's "up" is carried along with a rotation-minimising frame, so it follows the road
// through a vertical loop without twisting about it. Where the road runs level enough to have
// a level, the frame is also held square across (its right-hand edge neither above nor below
// the left, upright or upside down): a frame carried along a climbing turn would otherwise
// pick up a roll of its own. The authored bank rolls that frame about the road's direction.
class RoadCurve {
  public:
    // The largest turn, in degrees, of the road's direction or bank from one sample to the
    // next, and the longest sample, in metres.
    static constexpr float kMaxTurnDegrees = 4.0f;
    static constexpr float kMaxStepMetres = 6.0f;

    // A list with a fault (FindRoadFault) gives an empty curve.
    explicit RoadCurve(const std::vector<RoadPoint>& points);

    const std::vector<RoadSample>& samples() const { return samples_; }
    bool empty() const { return samples_.empty(); }
    float length() const { return samples_.empty() ? 0.0f : samples_.back().distance; }

  private:
    void SampleSpans(const std::vector<RoadPoint>& points);
    void CarryFrames(const std::vector<float>& banks);

    std::vector<RoadSample> samples_;
};

}  // namespace game
