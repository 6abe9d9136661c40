#include "content/road_curve.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace game {

namespace {

// The four points around one span, with centripetal knots (the square root of the distance
// between neighbours).
struct Span {
    std::array<glm::dvec3, 4> p;
    std::array<double, 4> t;

    Span(const std::vector<RoadPoint>& points, std::size_t i) {
        const std::size_t n = points.size();
        auto at = [&](std::size_t k) { return glm::dvec3(points[k].position); };
        p[1] = at(i);
        p[2] = at(i + 1);
        // Past either end the curve goes on straight, so it leaves its end points along the
        // line to their neighbours.
        p[0] = i > 0 ? at(i - 1) : 2.0 * p[1] - p[2];
        p[3] = i + 2 < n ? at(i + 2) : 2.0 * p[2] - p[1];
        t[0] = 0.0;
        for (int k = 1; k < 4; ++k)
            t[k] = t[k - 1] + std::max(std::sqrt(glm::distance(p[k - 1], p[k])), 1e-6);
    }

    // The point and the direction at `u` in 0..1 from p[1] to p[2] (Barry and Goldman's
    // pyramid and its derivative).
    void Evaluate(double u, glm::dvec3* position, glm::dvec3* tangent) const {
        const double x = t[1] + (t[2] - t[1]) * u;
        auto lerp = [&](const glm::dvec3& a, const glm::dvec3& b, double ta, double tb) {
            return (tb - x) / (tb - ta) * a + (x - ta) / (tb - ta) * b;
        };
        auto slope = [&](const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& da,
                         const glm::dvec3& db, double ta, double tb) {
            return (b - a) / (tb - ta) + (tb - x) / (tb - ta) * da + (x - ta) / (tb - ta) * db;
        };
        const glm::dvec3 a1 = lerp(p[0], p[1], t[0], t[1]);
        const glm::dvec3 a2 = lerp(p[1], p[2], t[1], t[2]);
        const glm::dvec3 a3 = lerp(p[2], p[3], t[2], t[3]);
        const glm::dvec3 da1 = (p[1] - p[0]) / (t[1] - t[0]);
        const glm::dvec3 da2 = (p[2] - p[1]) / (t[2] - t[1]);
        const glm::dvec3 da3 = (p[3] - p[2]) / (t[3] - t[2]);
        const glm::dvec3 b1 = lerp(a1, a2, t[0], t[2]);
        const glm::dvec3 b2 = lerp(a2, a3, t[1], t[3]);
        const glm::dvec3 db1 = slope(a1, a2, da1, da2, t[0], t[2]);
        const glm::dvec3 db2 = slope(a2, a3, da2, da3, t[1], t[3]);
        *position = lerp(b1, b2, t[1], t[2]);
        *tangent = slope(b1, b2, db1, db2, t[1], t[2]);
    }
};

double AngleBetween(const glm::dvec3& a, const glm::dvec3& b) {
    const double la = glm::length(a), lb = glm::length(b);
    if (la < 1e-12 || lb < 1e-12)
        return 0.0;
    return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0, 1.0));
}

// Where to cut a span: enough cuts that neither the direction nor the bank turns by more than
// the limit from one sample to the next, nor a sample runs longer than the longest step, and
// the cuts spread evenly over that measure (a span's parameter does not run evenly along it).
std::vector<double> CutsFor(const Span& span, float bankChange) {
    constexpr int kProbe = 64;
    std::array<double, kProbe + 1> cost{};
    glm::dvec3 lastPosition, lastTangent;
    span.Evaluate(0.0, &lastPosition, &lastTangent);
    const double bankPerProbe = std::abs(bankChange) / kProbe;
    for (int k = 1; k <= kProbe; ++k) {
        glm::dvec3 position, tangent;
        span.Evaluate(static_cast<double>(k) / kProbe, &position, &tangent);
        const double turn = glm::degrees(AngleBetween(lastTangent, tangent)) + bankPerProbe;
        const double length = glm::distance(lastPosition, position);
        cost[k] = cost[k - 1] +
                  std::max(turn / RoadCurve::kMaxTurnDegrees, length / RoadCurve::kMaxStepMetres);
        lastPosition = position;
        lastTangent = tangent;
    }
    const int segments = std::clamp(static_cast<int>(std::ceil(cost[kProbe] - 1e-9)), 1, 512);
    std::vector<double> cuts = {0.0};
    int k = 0;
    for (int m = 1; m < segments; ++m) {
        const double wanted = cost[kProbe] * m / segments;
        while (k < kProbe && cost[k + 1] < wanted)
            ++k;
        const double piece = cost[k + 1] - cost[k];
        const double within = piece > 0.0 ? (wanted - cost[k]) / piece : 0.0;
        cuts.push_back((k + within) / kProbe);
    }
    cuts.push_back(1.0);
    return cuts;
}

glm::dvec3 Reflect(const glm::dvec3& v, const glm::dvec3& across) {
    const double c = glm::dot(across, across);
    return c < 1e-18 ? v : v - (2.0 / c) * glm::dot(across, v) * across;
}

// `up` made square to `forward`; world up (or down, whichever is nearer) where the road runs
// level, blended toward it by how level the road runs.
glm::dvec3 Settle(glm::dvec3 up, const glm::dvec3& forward) {
    up = glm::normalize(up - glm::dot(up, forward) * forward);
    const glm::dvec3 world(0.0, 1.0, 0.0);
    const glm::dvec3 flat = world - glm::dot(world, forward) * forward;
    const double level = glm::dot(flat, flat);  // 1 - sin² of the climb
    if (level < 1e-6)
        return up;
    glm::dvec3 square = flat / std::sqrt(level);
    if (glm::dot(square, up) < 0.0)
        square = -square;
    const glm::dvec3 blended = up + (square - up) * (level * level);
    const double len = glm::length(blended);
    return len < 1e-9 ? up : blended / len;
}

}  // namespace

RoadCurve::RoadCurve(const std::vector<RoadPoint>& points) {
    if (FindRoadFault(points))
        return;
    SampleSpans(points);
}

void RoadCurve::SampleSpans(const std::vector<RoadPoint>& points) {
    std::vector<float> banks;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Span span(points, i);
        const RoadPoint& a = points[i];
        const RoadPoint& b = points[i + 1];
        const std::vector<double> cuts = CutsFor(span, b.bank - a.bank);
        // The last span also gives its end point.
        const std::size_t count = i + 2 == points.size() ? cuts.size() : cuts.size() - 1;
        for (std::size_t k = 0; k < count; ++k) {
            const double u = cuts[k];
            glm::dvec3 position, tangent;
            span.Evaluate(u, &position, &tangent);
            RoadSample s;
            s.position = glm::vec3(position);
            const double len = glm::length(tangent);
            s.forward = len > 1e-12 ? glm::vec3(tangent / len) : glm::vec3(0.0f, 0.0f, 1.0f);
            const float f = static_cast<float>(u);
            s.width = a.width + (b.width - a.width) * f;
            s.pipe = a.pipe + (b.pipe - a.pipe) * f;
            s.wall = a.wall + (b.wall - a.wall) * f;
            if (!samples_.empty())
                s.distance =
                    samples_.back().distance + glm::distance(samples_.back().position, s.position);
            samples_.push_back(s);
            banks.push_back(a.bank + (b.bank - a.bank) * f);
        }
    }
    CarryFrames(banks);
}

void RoadCurve::CarryFrames(const std::vector<float>& banks) {
    // Double reflection (Wang, Jüttler, Zheng and Liu): each step reflects the frame across the
    // chord to the next sample, then across the plane between the two directions, which turns
    // it as little as the curve allows.
    glm::dvec3 forward(samples_.front().forward);
    glm::dvec3 up =
        std::abs(forward.y) < 0.999 ? glm::dvec3(0.0, 1.0, 0.0) : glm::dvec3(0.0, 0.0, -forward.y);
    up = Settle(up, forward);
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        RoadSample& s = samples_[i];
        const glm::dvec3 next(s.forward);
        if (i > 0) {
            const glm::dvec3 chord = glm::dvec3(s.position) - glm::dvec3(samples_[i - 1].position);
            const glm::dvec3 upL = Reflect(up, chord);
            const glm::dvec3 forwardL = Reflect(forward, chord);
            up = Settle(Reflect(upL, next - forwardL), next);
        }
        forward = next;
        const glm::dvec3 right = glm::cross(up, forward);
        const double bank = glm::radians(static_cast<double>(banks[i]));
        const glm::dvec3 banked = std::cos(bank) * up + std::sin(bank) * right;
        s.up = glm::vec3(glm::normalize(banked));
        s.right = glm::normalize(glm::cross(s.up, s.forward));
    }
}

}  // namespace game
