/*
 * Turns JSON objects into piece structs through a shared ContentReader, which takes each field's
 * limits and, where one is passed, its default. A reader returns a piece even after a fault,
 * possibly half filled, so the caller must check r.ok() before using it. A road is either a
 * preset, kept as parameters, or a list of points, which gets a further check as a whole once it
 * has been read.
 */
#include "level/active_piece_reader.h"

#include <cmath>

namespace game {

namespace {

// Bounds every position read here, road and platform points included, to either side of the
// origin.
constexpr float kWorld = RoadLimits::kWorld;

// The fault FindRoadFault found, at its point's field (or the list itself).
void ReportRoadFault(platform::ContentReader& r, const std::string& path,
                     const std::vector<RoadPoint>& points, const std::string& list) {
    const std::optional<RoadFault> fault = FindRoadFault(points);
    // After an earlier failure the list may be cut short, and a fault found in it would only be a
    // consequence; the first one stays reported.
    if (!fault || !r.ok())
        return;
    // An index past the last point means the fault belongs to the list as a whole. Otherwise the
    // path leads to the field, for example point 2 and then its width.
    const std::string at =
        fault->point < points.size()
            ? platform::ContentReader::Index(path + "." + list, fault->point) + "." + fault->field
            : path + "." + list;
    r.Fail(at, fault->what);
}

// Width and wall fall back on the road's own values, so in a road of width 12 a point without a
// width gets 12. Bank and pipe do not inherit: they fall back to 0.
RoadPoint ReadRoadPoint(platform::ContentReader& r, const platform::Json& o,
                        const std::string& path, const RoadPoint& defaults) {
    r.OnlyKnown(o, path, {"position", "width", "bank", "pipe", "wall"});
    RoadPoint p;
    p.position = r.Vec3(o, path, "position", -kWorld, kWorld);
    p.width = r.Float(o, path, "width", 0.5f, RoadLimits::kMaxWidth, defaults.width);
    p.bank = r.Float(o, path, "bank", -RoadLimits::kMaxBank, RoadLimits::kMaxBank, 0.0f);
    p.pipe = r.Float(o, path, "pipe", 0.0f, 1.0f, 0.0f);
    p.wall = r.Float(o, path, "wall", 0.0f, RoadLimits::kMaxWall, defaults.wall);
    return p;
}

RoadPresetKind PresetKind(platform::ContentReader& r, const std::string& name,
                          const std::string& path) {
    if (name == "loop")
        return RoadPresetKind::Loop;
    if (name == "bankedTurn")
        return RoadPresetKind::BankedTurn;
    if (name == "halfPipe")
        return RoadPresetKind::HalfPipe;
    if (name == "tube")
        return RoadPresetKind::Tube;
    if (name == "jump")
        return RoadPresetKind::Jump;
    // A fault already recorded, perhaps from reading the name, is not replaced.
    if (r.ok())
        r.Fail(path, "unknown preset \"" + name + "\" (loop, bankedTurn, halfPipe, tube or jump)");
    // Merely a value to return; the reader has failed by now, so the piece must not be used.
    return RoadPresetKind::Loop;
}

RoadPreset ReadPreset(platform::ContentReader& r, const platform::Json& o,
                      const std::string& path) {
    RoadPreset p;
    // Read before the rest because the default of the angle depends on the kind.
    p.kind = PresetKind(r, r.String(o, path, "preset"), path + ".preset");
    p.position = r.Vec3(o, path, "position", -kWorld, kWorld);
    p.heading = r.Float(o, path, "heading", -360.0f, 360.0f, 0.0f);
    // Here and below, passing the field of the fresh p makes the struct's initial value the
    // default.
    p.width = r.Float(o, path, "width", 0.5f, RoadLimits::kMaxWidth, p.width);
    p.radius = r.Float(o, path, "radius", 1.0f, 1000.0f, p.radius);
    // Only a banked turn takes the struct's angle when none is given; the other presets go
    // straight unless the file says otherwise.
    p.angle = r.Float(o, path, "angle", -270.0f, 270.0f,
                      p.kind == RoadPresetKind::BankedTurn ? p.angle : 0.0f);
    p.bank = r.Float(o, path, "bank", -80.0f, 80.0f, p.bank);
    p.length = r.Float(o, path, "length", 4.0f, 2000.0f, p.length);
    p.lead = r.Float(o, path, "lead", 1.0f, 500.0f, p.lead);
    p.speedKmh = r.Float(o, path, "speed", 10.0f, 400.0f, p.speedKmh);
    p.wall = r.Float(o, path, "wall", 0.0f, RoadLimits::kMaxWall, p.wall);
    return p;
}

}  // namespace

RoadPiece ReadRoadPiece(platform::ContentReader& r, const platform::Json& o,
                        const std::string& path) {
    RoadPiece road;
    road.colour = r.Colour(o, path, "colour", road.colour);
    road.ground = r.Bool(o, path, "ground", true);
    // The two forms accept different keys, so "points" beside a preset, or "radius" without one,
    // is not a known key. A preset road returns with its points empty.
    if (o.contains("preset")) {
        r.OnlyKnown(o, path,
                    {"type", "preset", "position", "heading", "width", "radius", "angle", "bank",
                     "length", "lead", "speed", "wall", "colour", "ground"});
        road.preset = ReadPreset(r, o, path);
        return road;
    }
    r.OnlyKnown(o, path, {"type", "points", "width", "wall", "colour", "ground"});
    RoadPoint defaults;
    defaults.width = r.Float(o, path, "width", 0.5f, RoadLimits::kMaxWidth, defaults.width);
    // The wall falls back to 0 here, whereas a preset falls back on its struct's value.
    defaults.wall = r.Float(o, path, "wall", 0.0f, RoadLimits::kMaxWall, 0.0f);
    const platform::Json* list = r.Array(o, path, "points");
    // Checked before any point is read, so an oversized list costs no parsing. The message spells
    // the limit out and has to change together with kMaxPoints.
    if (list && list->size() > RoadLimits::kMaxPoints) {
        r.Fail(path + ".points", "a road has at most 2000 points");
        return road;
    }
    // A missing list gives no iterations, and the first bad point ends the loop.
    for (std::size_t i = 0; list && i < list->size() && r.ok(); ++i) {
        road.points.push_back(ReadRoadPoint(
            r, (*list)[i], platform::ContentReader::Index(path + ".points", i), defaults));
    }
    // Comes last because it judges the points together, after each has passed its own limits.
    ReportRoadFault(r, path, road.points, "points");
    return road;
}

BoostPadPiece ReadBoostPad(platform::ContentReader& r, const platform::Json& o,
                           const std::string& path) {
    r.OnlyKnown(o, path, {"type", "position", "rotation", "size", "boost", "maxSpeed"});
    BoostPadPiece pad;
    pad.volume.placement.position = r.Vec3(o, path, "position", -kWorld, kWorld);
    pad.volume.placement.rotation = r.Vec3(o, path, "rotation", -360.0f, 360.0f, glm::vec3(0.0f));
    // The default is given here, not taken from the struct: a pad 6 wide, 1 high and 3 deep.
    pad.volume.size = r.Vec3(o, path, "size", 0.1f, 100.0f, glm::vec3(6.0f, 1.0f, 3.0f));
    pad.boost = r.Float(o, path, "boost", 0.1f, 50.0f, pad.boost);
    pad.maxSpeed = r.Float(o, path, "maxSpeed", 1.0f, 120.0f, pad.maxSpeed);
    return pad;
}

MovingPlatformPiece ReadMovingPlatform(platform::ContentReader& r, const platform::Json& o,
                                       const std::string& path) {
    r.OnlyKnown(o, path, {"type", "size", "points", "speed", "wait", "colour"});
    MovingPlatformPiece p;
    p.size = r.Vec3(o, path, "size", 0.1f, 100.0f, p.size);
    if (const platform::Json* list = r.Array(o, path, "points")) {
        // Reads no more than 64 entries even of a longer list, which the count check below then
        // refuses.
        for (std::size_t i = 0; i < list->size() && i < 64 && r.ok(); ++i) {
            p.points.push_back(r.Vec3Value(
                (*list)[i], platform::ContentReader::Index(path + ".points", i), -kWorld, kWorld));
        }
        // Tested after the points, so a bad point is reported ahead of a wrong count. With 65 good
        // points, 64 are read and then the list fails; a single point fails too, as MovingPlatform
        // needs two to move.
        if (r.ok() && (list->size() < 2 || list->size() > 64))
            r.Fail(path + ".points", "a moving platform travels between 2 and 64 points");
    }
    // The lower limit stays above zero because MovingPlatform does not move at a speed of zero or
    // less.
    p.speed = r.Float(o, path, "speed", 0.1f, 50.0f, p.speed);
    p.wait = r.Float(o, path, "wait", 0.0f, 60.0f, p.wait);
    p.colour = r.Colour(o, path, "colour", p.colour);
    return p;
}

SeesawPiece ReadSeesaw(platform::ContentReader& r, const platform::Json& o,
                       const std::string& path) {
    r.OnlyKnown(o, path, {"type", "position", "rotation", "size", "colour"});
    SeesawPiece s;
    s.placement.position = r.Vec3(o, path, "position", -kWorld, kWorld);
    s.placement.rotation = r.Vec3(o, path, "rotation", -360.0f, 360.0f, glm::vec3(0.0f));
    // The lower limit is half that of pads and platforms, which permits a thinner plank.
    s.size = r.Vec3(o, path, "size", 0.05f, 100.0f, s.size);
    s.colour = r.Colour(o, path, "colour", s.colour);
    return s;
}

}  // namespace game
