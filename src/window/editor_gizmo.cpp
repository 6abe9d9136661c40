/*
 * Places the editor's drag handles, tells which one lies under a window point, measures how far a
 * drag has taken it, and paints them. Show sets what the handles stand on; Pick and Draw then
 * build their shapes from that and project them through an EditorLens. A drag runs Begin, then
 * Follow as often as wanted, then End. Begin fixes origin_ and start_ and Follow measures against
 * those two, so Show may shift the handles in between without disturbing the drag.
 */
#include "window/editor_gizmo.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <imgui/imgui.h>

namespace desktop {

namespace {

constexpr glm::vec3 kAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const ImU32 kAxisColours[3] = {IM_COL32(235, 70, 60, 255), IM_COL32(90, 210, 80, 255),
                               IM_COL32(70, 130, 245, 255)};
const ImU32 kLit = IM_COL32(255, 225, 70, 255);
const ImU32 kRing = IM_COL32(255, 160, 40, 230);
constexpr int kRingSides = 48;

// A plane handle maps to the axis it is square to, so PlaneXZ gives Y. The default also catches
// Ring and Point, which Grab deals with before it asks here.
int AxisOf(EditorGizmo::Handle h) {
    switch (h) {
        case EditorGizmo::Handle::AxisX:
        case EditorGizmo::Handle::PlaneYZ:
            return 0;
        case EditorGizmo::Handle::AxisY:
        case EditorGizmo::Handle::PlaneXZ:
            return 1;
        default:
            return 2;
    }
}

bool IsAxis(EditorGizmo::Handle h) {
    return h == EditorGizmo::Handle::AxisX || h == EditorGizmo::Handle::AxisY ||
           h == EditorGizmo::Handle::AxisZ;
}

// The projection of p is clamped to 0..1, so a point past an end is measured to that end. Here
// `len` is the squared length, which is what the projection divides by; a segment of no length
// counts as its start point.
float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float len = glm::dot(ab, ab);
    const float t = len > 0.0f ? std::clamp(glm::dot(p - a, ab) / len, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

float Cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// The point is inside when no two edges see it on opposite sides. Counting both signs accepts
// either winding, since a plane square seen from behind runs the other way round; a point on an
// edge adds to neither count. The corners must come in order around the quad, as PlaneCorners
// gives them.
bool InsideQuad(glm::vec2 p, const std::array<glm::vec2, 4>& q) {
    int positive = 0;
    int negative = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const float c = Cross(q[(i + 1) % 4] - q[i], p - q[i]);
        positive += c > 0.0f;
        negative += c < 0.0f;
    }
    return positive == 0 || negative == 0;
}

// The plane square between the two axes other than `normal`, from a quarter to a half of the
// arrows' length.
std::array<glm::vec3, 4> PlaneCorners(glm::vec3 at, int normal, float length) {
    const glm::vec3 u = kAxes[(normal + 1) % 3] * length;
    const glm::vec3 v = kAxes[(normal + 2) % 3] * length;
    return {at + 0.25f * (u + v), at + 0.5f * u + 0.25f * v, at + 0.5f * (u + v),
            at + 0.25f * u + 0.5f * v};
}

// Angle 0 is +Z and grows towards +X: step 12 of 48 is a quarter turn, at (radius, 0, 0) from the
// centre. Follow's atan2(x, z) turns in the same sense.
glm::vec3 RingPoint(glm::vec3 at, float radius, int i) {
    const float a = 2.0f * 3.14159265f * static_cast<float>(i) / kRingSides;
    return at + radius * glm::vec3(std::sin(a), 0.0f, std::cos(a));
}

ImVec2 Im(glm::vec2 p, float scale) {
    return {p.x * scale, p.y * scale};
}

}  // namespace

void EditorGizmo::Show(std::optional<glm::vec3> at, bool turns, std::vector<glm::vec3> points) {
    at_ = at;
    turns_ = turns && at.has_value();
    points_ = std::move(points);
}

EditorGizmo::Hit EditorGizmo::Pick(const EditorLens& lens, glm::vec2 point) const {
    if (at_) {
        const std::optional<glm::vec2> centre = lens.Project(*at_);
        const float length = kArrowPixels * lens.MetresPerPixel(*at_);
        const Handle axes[3] = {Handle::AxisX, Handle::AxisY, Handle::AxisZ};
        const Handle planes[3] = {Handle::PlaneYZ, Handle::PlaneXZ, Handle::PlaneXY};
        for (int i = 0; centre && i < 3; ++i) {
            // The grabbable part starts a fifth of the way out, which leaves the centre free. With
            // the centre at x = 400 and the tip at 490 it runs from 418 to 490: a pointer at 412
            // is 6 pixels away and takes the arrow, one at 405 is 13 away and does not.
            const std::optional<glm::vec2> tip = lens.Project(*at_ + kAxes[i] * length);
            if (tip &&
                SegmentDistance(point, *centre + (*tip - *centre) * 0.2f, *tip) < kGrabPixels)
                return {axes[i]};
        }
        for (int i = 0; centre && i < 3; ++i) {
            std::array<glm::vec2, 4> quad;
            bool seen = true;
            const std::array<glm::vec3, 4> corners = PlaneCorners(*at_, i, length);
            for (std::size_t k = 0; k < 4; ++k) {
                const std::optional<glm::vec2> c = lens.Project(corners[k]);
                seen = seen && c;
                quad[k] = c.value_or(glm::vec2(0.0f));
            }
            if (seen && InsideQuad(point, quad))
                return {planes[i]};
        }
        const float radius = kRingPixels * lens.MetresPerPixel(*at_);
        for (int i = 0; turns_ && i < kRingSides; ++i) {
            const std::optional<glm::vec2> a = lens.Project(RingPoint(*at_, radius, i));
            const std::optional<glm::vec2> b = lens.Project(RingPoint(*at_, radius, i + 1));
            if (a && b && SegmentDistance(point, *a, *b) < kGrabPixels)
                return {Handle::Ring};
        }
    }
    // Dots get two pixels more reach than the other handles, 10 in all. Where several overlap, the
    // lowest index wins.
    for (std::size_t i = 0; i < points_.size(); ++i) {
        const std::optional<glm::vec2> p = lens.Project(points_[i]);
        if (p && glm::length(point - *p) < kGrabPixels + 2.0f)
            return {Handle::Point, static_cast<int>(i)};
    }
    return {};
}

// Reads active_, so Begin has to set that first. A point index outside points_ falls back to the
// selection's position, or to the world's origin without one.
glm::vec3 EditorGizmo::Anchor() const {
    if (active_.handle == Handle::Point && active_.point >= 0 &&
        static_cast<std::size_t>(active_.point) < points_.size())
        return points_[static_cast<std::size_t>(active_.point)];
    return at_.value_or(glm::vec3(0.0f));
}

void EditorGizmo::Begin(Hit hit, const EditorLens& lens, glm::vec2 point, bool vertical) {
    active_ = hit;
    vertical_ = vertical;
    origin_ = Anchor();
    // Grab reads active_, vertical_ and origin_, so all three are set by now. When the ray gives
    // no answer, the drag is measured from the handle's own place.
    const std::optional<glm::vec3> grabbed = Grab(lens, point);
    start_ = grabbed.value_or(origin_);
}

std::optional<glm::vec3> EditorGizmo::Grab(const EditorLens& lens, glm::vec2 point) const {
    const glm::vec3 o = lens.origin();
    const glm::vec3 d = lens.Ray(point);
    const Handle h = active_.handle;
    const bool alongLine = IsAxis(h) || (h == Handle::Point && vertical_);
    if (alongLine) {
        // The point of the handle's line nearest the pointer's ray.
        const glm::vec3 a = h == Handle::Point ? kAxes[1] : kAxes[AxisOf(h)];
        // With both directions of length one, b is the cosine of the angle between line and ray,
        // and `across` the square of its sine. Example: camera at (0, 0, -10), handle at the
        // origin, X arrow, ray (0.6, 0, 0.8). Then w is (0, 0, 10), b is 0.6, across is 0.64 and s
        // = 0.6 * 8 / 0.64 = 7.5, which is the x where the ray passes z = 0.
        const glm::vec3 w = origin_ - o;
        const float b = glm::dot(a, d);
        const float across = 1.0f - b * b;
        if (across < 1e-4f)  // the line points at the camera: no way to tell along it
            return std::nullopt;
        const float s = (b * glm::dot(d, w) - glm::dot(a, w)) / across;
        return origin_ + a * s;
    }
    // The ring and a control point slide over the horizontal plane at the handle's height, a
    // square over the plane it lies in.
    const glm::vec3 n = (h == Handle::Ring || h == Handle::Point) ? kAxes[1] : kAxes[AxisOf(h)];
    const float facing = glm::dot(d, n);
    if (std::fabs(facing) < 1e-3f)  // the plane is seen edge on
        return std::nullopt;
    const float t = glm::dot(origin_ - o, n) / facing;
    // t is in metres because the ray has length one. A plane behind the camera, or met more than
    // 5000 m away near the horizon, gives no place to drag to.
    if (t <= 0.0f || t > 5000.0f)
        return std::nullopt;
    return o + d * t;
}

std::optional<EditorGizmo::Drag> EditorGizmo::Follow(const EditorLens& lens, glm::vec2 point,
                                                     float snapDegrees) const {
    if (!active_)
        return std::nullopt;
    const std::optional<glm::vec3> now = Grab(lens, point);
    if (!now)
        return std::nullopt;
    Drag drag;
    if (active_.handle != Handle::Ring) {
        // The whole way since Begin, not the step since the last call.
        drag.move = *now - start_;
        return drag;
    }
    const glm::vec3 from = start_ - origin_;
    const glm::vec3 to = *now - origin_;
    float degrees = glm::degrees(std::atan2(to.x, to.z) - std::atan2(from.x, from.z));
    // Brings the difference into -180..180. From 170 to -170 degrees the plain difference is -340,
    // which becomes 20; with a snap of 15 that rounds to 15.
    degrees = std::remainder(degrees, 360.0f);
    if (snapDegrees > 0.0f)
        degrees = std::round(degrees / snapDegrees) * snapDegrees;
    drag.turnDegrees = degrees;
    return drag;
}

void EditorGizmo::Draw(ImDrawList& list, const EditorLens& lens, float scale) const {
    // While a handle is dragged only that one lights up, whatever the pointer passes over.
    auto lit = [&](Handle h, ImU32 colour) {
        return (active_.handle == h || (!active_ && hover_.handle == h)) ? kLit : colour;
    };
    // The road's control polygon and its points, under the selection's handles.
    std::vector<std::optional<glm::vec2>> shown;
    // One slot for each point, empty when it cannot be seen, so an index here is still the point
    // index that Pick reports. The line breaks on both sides of an empty slot.
    for (const glm::vec3& p : points_)
        shown.push_back(lens.Project(p));
    for (std::size_t i = 0; i + 1 < shown.size(); ++i) {
        if (shown[i] && shown[i + 1])
            list.AddLine(Im(*shown[i], scale), Im(*shown[i + 1], scale),
                         IM_COL32(255, 255, 255, 110), 1.5f * scale);
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (!shown[i])
            continue;
        const bool on =
            (active_.handle == Handle::Point && active_.point == static_cast<int>(i)) ||
            (!active_ && hover_.handle == Handle::Point && hover_.point == static_cast<int>(i));
        list.AddCircleFilled(Im(*shown[i], scale), 6.0f * scale,
                             on ? kLit : IM_COL32(250, 250, 250, 235));
        list.AddCircle(Im(*shown[i], scale), 6.0f * scale, IM_COL32(20, 20, 20, 255), 0,
                       1.5f * scale);
    }
    if (!at_)
        return;
    const std::optional<glm::vec2> centre = lens.Project(*at_);
    if (!centre)
        return;
    const float length = kArrowPixels * lens.MetresPerPixel(*at_);
    if (turns_) {
        const float radius = kRingPixels * lens.MetresPerPixel(*at_);
        std::vector<ImVec2> ring;
        for (int i = 0; i < kRingSides; ++i) {
            if (std::optional<glm::vec2> p = lens.Project(RingPoint(*at_, radius, i)))
                ring.push_back(Im(*p, scale));
        }
        // Only a whole ring is drawn: with points missing, the closed line would cut straight
        // across the gap.
        if (ring.size() == static_cast<std::size_t>(kRingSides))
            list.AddPolyline(ring.data(), kRingSides, lit(Handle::Ring, kRing), ImDrawFlags_Closed,
                             2.5f * scale);
    }
    const Handle planes[3] = {Handle::PlaneYZ, Handle::PlaneXZ, Handle::PlaneXY};
    for (int i = 0; i < 3; ++i) {
        const std::array<glm::vec3, 4> corners = PlaneCorners(*at_, i, length);
        std::array<ImVec2, 4> quad;
        bool seen = true;
        for (std::size_t k = 0; k < 4; ++k) {
            const std::optional<glm::vec2> c = lens.Project(corners[k]);
            seen = seen && c;
            quad[k] = Im(c.value_or(glm::vec2(0.0f)), scale);
        }
        if (!seen)
            continue;
        const ImU32 edge = lit(planes[i], kAxisColours[i]);
        // Keeps the edge's colour but replaces its alpha, the top byte, with 0x60 (96 of 255), so
        // the level shows through the square.
        list.AddQuadFilled(quad[0], quad[1], quad[2], quad[3], (edge & 0x00ffffffu) | 0x60000000u);
        list.AddQuad(quad[0], quad[1], quad[2], quad[3], edge, 1.5f * scale);
    }
    // Backwards, so that where two arrows cross on the window the one Pick takes is on top.
    const Handle axes[3] = {Handle::AxisX, Handle::AxisY, Handle::AxisZ};
    for (int i = 2; i >= 0; --i) {
        const std::optional<glm::vec2> tip = lens.Project(*at_ + kAxes[i] * length);
        // An arrow pointing along the view shrinks to nothing; under a pixel it has no usable
        // direction to normalise.
        if (!tip || glm::length(*tip - *centre) < 1.0f)
            continue;
        const ImU32 colour = lit(axes[i], kAxisColours[i]);
        const glm::vec2 along = glm::normalize(*tip - *centre);
        const glm::vec2 side(-along.y, along.x);
        // The shaft ends 10 pixels short of the tip and the head reaches 14 back, so the two
        // overlap and the shaft's blunt end stays hidden under the head.
        list.AddLine(Im(*centre, scale), Im(*tip - along * 10.0f, scale), colour, 3.0f * scale);
        list.AddTriangleFilled(Im(*tip, scale), Im(*tip - along * 14.0f + side * 6.0f, scale),
                               Im(*tip - along * 14.0f - side * 6.0f, scale), colour);
    }
    list.AddCircleFilled(Im(*centre, scale), 4.0f * scale, IM_COL32(255, 255, 255, 255));
}

}  // namespace desktop
