#include "content/road_presets.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

namespace game {

namespace {

constexpr float kGravity = 9.81f;
// A car's centre rides this far inside a loop's surface.
constexpr float kRideHeight = 0.6f;

// Turns points made heading +z from the origin to the preset's start and heading.
class Frame {
  public:
    explicit Frame(const RoadPreset& preset)
        : origin_(preset.position),
          turn_(glm::angleAxis(glm::radians(preset.heading), glm::vec3(0.0f, 1.0f, 0.0f))),
          width_(preset.width),
          wall_(preset.wall) {}

    RoadPoint Point(glm::vec3 local, float bank = 0.0f, float pipe = 0.0f) const {
        RoadPoint p;
        p.position = origin_ + turn_ * local;
        p.width = width_;
        p.bank = bank;
        p.pipe = pipe;
        p.wall = wall_;
        return p;
    }

  private:
    glm::vec3 origin_;
    glm::quat turn_;
    float width_;
    float wall_;
};

// A point `s` metres along a course that runs straight (angle 0) or turns by `angle` degrees
// on `radius`, with its heading there.
glm::vec3 Along(float s, float angle, float radius, float* heading = nullptr) {
    if (std::abs(angle) < 1e-3f) {
        if (heading)
            *heading = 0.0f;
        return {0.0f, 0.0f, s};
    }
    const float side = angle > 0.0f ? 1.0f : -1.0f;
    const float theta = s / radius;
    if (heading)
        *heading = side * theta;
    return {side * radius * (1.0f - std::cos(theta)), 0.0f, radius * std::sin(theta)};
}

std::vector<RoadPoint> Loop(const RoadPreset& p, const Frame& f) {
    const float r = p.radius;
    const float lead = std::max(p.lead, 1.0f);
    const float shift = p.width + 2.0f;
    constexpr int kSteps = 24;
    // The straight's last point lies one step's arc before the circle, so the curve meets the
    // circle without a kink (a curve through points takes its direction from both neighbours).
    const float step = glm::two_pi<float>() * r / kSteps;
    std::vector<RoadPoint> points = {f.Point({0.0f, 0.0f, 0.0f}),
                                     f.Point({0.0f, 0.0f, std::max(lead - step, lead * 0.5f)})};
    for (int k = 0; k <= kSteps; ++k) {
        const float t = static_cast<float>(k) / kSteps;
        const float phi = t * glm::two_pi<float>();
        // Smoothstep: the sideways move starts and ends square to the road.
        const float x = shift * t * t * (3.0f - 2.0f * t);
        points.push_back(f.Point({x, r * (1.0f - std::cos(phi)), lead + r * std::sin(phi)}));
    }
    points.push_back(f.Point({shift, 0.0f, lead + std::min(step, lead * 0.5f)}));
    points.push_back(f.Point({shift, 0.0f, lead * 2.0f}));
    return points;
}

std::vector<RoadPoint> BankedTurn(const RoadPreset& p, const Frame& f) {
    const float angle = std::clamp(p.angle, -270.0f, 270.0f);
    const float side = angle >= 0.0f ? 1.0f : -1.0f;
    const float arc = glm::radians(std::abs(angle)) * p.radius;
    const float lead = std::max(p.lead, 1.0f);
    std::vector<RoadPoint> points = {f.Point({0.0f, 0.0f, 0.0f})};
    const int steps = std::max(3, static_cast<int>(std::ceil(std::abs(angle) / 15.0f)));
    for (int k = 0; k <= steps; ++k) {
        // The lean comes in over the first third of the turn and goes over the last.
        const float edge = static_cast<float>(std::min(k, steps - k)) / steps;
        const float bank = side * std::abs(p.bank) * std::min(1.0f, 3.0f * edge);
        glm::vec3 at = Along(arc * static_cast<float>(k) / steps, angle, p.radius);
        at.z += lead;
        at.y = 0.5f * p.width * std::sin(glm::radians(std::abs(bank)));
        points.push_back(f.Point(at, bank));
    }
    float heading = 0.0f;
    glm::vec3 end = Along(arc, angle, p.radius, &heading);
    end.z += lead;
    end += glm::vec3(std::sin(heading), 0.0f, std::cos(heading)) * lead;
    points.push_back(f.Point(end));
    return points;
}

std::vector<RoadPoint> Pipe(const RoadPreset& p, const Frame& f, float pipe) {
    const float length = std::max(p.length, 4.0f);
    const float curl = std::min(10.0f, length * 0.25f);
    std::vector<float> at = {0.0f, curl};
    const float step = std::abs(p.angle) < 1e-3f ? 20.0f : std::min(20.0f, p.radius * 0.25f);
    for (float s = curl + step; s < length - curl - 0.5f * step; s += step)
        at.push_back(s);
    at.push_back(length - curl);
    at.push_back(length);
    std::vector<RoadPoint> points;
    for (std::size_t i = 0; i < at.size(); ++i) {
        const bool end = i == 0 || i + 1 == at.size();
        points.push_back(f.Point(Along(at[i], p.angle, p.radius), 0.0f, end ? 0.0f : pipe));
    }
    return points;
}

// Where a jump's parts go, along the ground from the start (z) and up (y).
struct JumpShape {
    float lipZ = 0.0f;
    float height = 0.0f;
    float knuckleZ = 0.0f;
    float slopeDegrees = 0.0f;
};

JumpShape ShapeJump(const RoadPreset& p, float lead, float rampRadius) {
    const float v = std::max(p.speedKmh, 10.0f) / 3.6f;
    const float alpha = glm::radians(kJumpKickerDegrees);
    const float beta = alpha + glm::radians(6.0f);
    // Where the flight comes back down to the lip's height, then the knuckle of the landing
    // a little short of it and where the flight meets the slope beyond.
    const float range = v * v * std::sin(2.0f * alpha) / kGravity;
    const float knuckle = 0.85f * range;
    const float ta = std::tan(alpha), tb = std::tan(beta);
    const float a = ta / range, b = ta + tb, c = knuckle * tb;
    const float touchdown = (b + std::sqrt(std::max(b * b - 4.0f * a * c, 0.0f))) / (2.0f * a);
    JumpShape shape;
    shape.slopeDegrees = glm::degrees(beta);
    // Tall enough that the touchdown lies a little past the middle of the slope.
    shape.height = std::max(1.5f, (touchdown - knuckle) * tb / 0.55f);
    const float rise = rampRadius * (1.0f - std::cos(alpha));
    shape.lipZ = lead + rampRadius * std::sin(alpha) + (shape.height - rise) / ta;
    shape.knuckleZ = shape.lipZ + knuckle;
    return shape;
}

std::vector<std::vector<RoadPoint>> Jump(const RoadPreset& p, const Frame& f) {
    const float alpha = glm::radians(kJumpKickerDegrees);
    constexpr float kRampRadius = 12.0f;
    const float lead = std::max(p.lead, 1.0f);
    const JumpShape shape = ShapeJump(p, lead, kRampRadius);
    const float h = shape.height;
    std::vector<RoadPoint> kicker = {f.Point({0.0f, 0.0f, 0.0f}), f.Point({0.0f, 0.0f, lead})};
    for (float share : {0.5f, 1.0f}) {
        const float a = alpha * share;
        kicker.push_back(
            f.Point({0.0f, kRampRadius * (1.0f - std::cos(a)), lead + kRampRadius * std::sin(a)}));
    }
    const glm::vec3 lip(0.0f, h, shape.lipZ);
    const glm::vec3 rampEnd(0.0f, kRampRadius * (1.0f - std::cos(alpha)),
                            lead + kRampRadius * std::sin(alpha));
    kicker.push_back(f.Point((rampEnd + lip) * 0.5f));
    kicker.push_back(f.Point(lip));

    const float tb = std::tan(glm::radians(shape.slopeDegrees));
    const float k = shape.knuckleZ;
    const float foot = k + h / tb;
    std::vector<RoadPoint> landing = {
        f.Point({0.0f, h, k - 4.0f}),
        f.Point({0.0f, h, k}),
        f.Point({0.0f, h * 0.5f, (k + foot) * 0.5f}),
        f.Point({0.0f, h * 0.08f, foot - 0.08f * h / tb}),
        f.Point({0.0f, 0.0f, foot + 6.0f}),
        f.Point({0.0f, 0.0f, foot + 6.0f + lead}),
    };
    return {kicker, landing};
}

}  // namespace

std::vector<std::vector<RoadPoint>> ExpandRoadPreset(const RoadPreset& preset) {
    const Frame frame(preset);
    switch (preset.kind) {
        case RoadPresetKind::Loop:
            return {Loop(preset, frame)};
        case RoadPresetKind::BankedTurn:
            return {BankedTurn(preset, frame)};
        case RoadPresetKind::HalfPipe:
            return {Pipe(preset, frame, 0.5f)};
        case RoadPresetKind::Tube:
            return {Pipe(preset, frame, 1.0f)};
        case RoadPresetKind::Jump:
            return Jump(preset, frame);
    }
    return {};
}

float RoadPresetSpeedKmh(const RoadPreset& preset) {
    switch (preset.kind) {
        case RoadPresetKind::Loop: {
            // Just holding the road at the top takes g·r there; the climb costs 4·g·r more;
            // a tenth again covers the tyres' and the air's losses on the way up.
            const float r = std::max(preset.radius - kRideHeight, 1.0f);
            return 1.1f * std::sqrt(5.0f * kGravity * r) * 3.6f;
        }
        case RoadPresetKind::BankedTurn:
            return std::sqrt(kGravity * preset.radius *
                             std::tan(glm::radians(std::min(std::abs(preset.bank), 80.0f)))) *
                   3.6f;
        case RoadPresetKind::Jump:
            return preset.speedKmh;
        case RoadPresetKind::HalfPipe:
        case RoadPresetKind::Tube:
            return 0.0f;
    }
    return 0.0f;
}

}  // namespace game
