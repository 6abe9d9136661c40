/*
 * Reads how a level looks around its track: the sky, an optional ground, and scenery given as
 * single items, scatters and a horizon ring. ReadLevelLook walks these sections and hands the
 * entries to the small readers above it, which report faults to the shared ContentReader and
 * return a filler value. The result can therefore be used only while r.ok() holds. Scatters and
 * the horizon are stored as settings, and no scenery is placed here.
 */
#include "level/level_look.h"

#include "level/surface_material.h"
#include "platform/storage/content_reader.h"

#include <cmath>
#include <string_view>
#include <utility>

namespace game {

// Matches the whole name, capitals included, so "Tree" gives nullopt. It reports nothing itself
// and leaves that to the caller.
std::optional<SceneryKind> ParseSceneryKind(const std::string& name) {
    // A new SceneryKind needs an entry here before a level can name it.
    static constexpr std::pair<std::string_view, SceneryKind> kNames[] = {
        {"tree", SceneryKind::Tree},     {"pine", SceneryKind::Pine},
        {"bush", SceneryKind::Bush},     {"rock", SceneryKind::Rock},
        {"cactus", SceneryKind::Cactus}, {"fence", SceneryKind::Fence},
        {"stand", SceneryKind::Stand},   {"tower", SceneryKind::Tower},
        {"hill", SceneryKind::Hill}};
    for (const auto& [text, kind] : kNames) {
        if (text == name)
            return kind;
    }
    return std::nullopt;
}

namespace {

// The same limit as kWorld in level_file.cpp. Change both together, or scenery and track will
// accept different ranges.
constexpr float kWorld = 5000.0f;

// Takes the value itself and not a member name, so it serves both a single "kind" and the entries
// of "kinds". After a fault it returns Tree as a filler, so the caller has to go by r.ok() and not
// by the result.
SceneryKind ReadKind(platform::ContentReader& r, const platform::Json& value,
                     const std::string& path) {
    if (!value.is_string()) {
        r.Fail(path, "is not the name of a kind of scenery");
        return SceneryKind::Tree;
    }
    std::optional<SceneryKind> kind = ParseSceneryKind(value.get<std::string>());
    if (!kind && r.ok())
        r.Fail(path, "unknown scenery \"" + value.get<std::string>() + "\"");
    return kind.value_or(SceneryKind::Tree);
}

// Reads a corner on the ground plane: the y of the returned vector holds the world's z.
glm::vec2 Corner(platform::ContentReader& r, const platform::Json& o, const std::string& path,
                 std::string_view key) {
    const platform::Json* v = r.Array(o, path, key);
    const std::string at = path + "." + std::string(key);
    if (!v)
        return glm::vec2(0.0f);
    if (v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) {
        r.Fail(at, "is not two numbers (x and z)");
        return glm::vec2(0.0f);
    }
    const glm::vec2 p((*v)[0].get<float>(), (*v)[1].get<float>());
    // Written as a negated "within", not as "beyond", so that a NaN, for which any comparison is
    // false, is refused too.
    if (!(std::abs(p.x) <= kWorld && std::abs(p.y) <= kWorld))
        r.Fail(at, "lies outside the world");
    return p;
}

SceneryItem ReadItem(platform::ContentReader& r, const platform::Json& o, const std::string& path) {
    r.OnlyKnown(o, path, {"kind", "position", "yaw", "scale"});
    SceneryItem item;
    // Fetched as a raw member because ReadKind tests the type itself.
    if (const platform::Json* kind = r.Member(o, path, "kind"))
        item.kind = ReadKind(r, *kind, path + ".kind");
    item.position = r.Vec3(o, path, "position", -kWorld, kWorld);
    item.yawDegrees = r.Float(o, path, "yaw", -360.0f, 360.0f, 0.0f);
    item.scale = r.Float(o, path, "scale", 0.05f, 20.0f, 1.0f);
    return item;
}

// Kinds may repeat, and the repeats are kept in the order written.
SceneryScatter ReadScatter(platform::ContentReader& r, const platform::Json& o,
                           const std::string& path) {
    r.OnlyKnown(o, path, {"kinds", "count", "seed", "min", "max", "clearance"});
    SceneryScatter s;
    if (const platform::Json* kinds = r.Array(o, path, "kinds")) {
        for (std::size_t i = 0; i < kinds->size() && r.ok(); ++i)
            s.kinds.push_back(
                ReadKind(r, (*kinds)[i], platform::ContentReader::Index(path + ".kinds", i)));
        if (r.ok() && s.kinds.empty())
            r.Fail(path + ".kinds", "is empty: name the scenery to scatter");
    }
    // A few thousand pieces of scenery at most: each is drawn every frame.
    s.count = r.Int(o, path, "count", 0, 2000);
    // The range is never negative and fits an int, so the cast to unsigned changes no value.
    s.seed = static_cast<unsigned>(r.Int(o, path, "seed", 0, 1000000000));
    s.min = Corner(r, o, path, "min");
    s.max = Corner(r, o, path, "max");
    // The area needs a width in both directions: min 0, 0 with max 10, 0 is refused because it has
    // no depth in z.
    if (r.ok() && !(s.max.x > s.min.x && s.max.y > s.min.y))
        r.Fail(path + ".max", "is not beyond min in both x and z");
    s.clearance = r.Float(o, path, "clearance", 0.0f, 500.0f, s.clearance);
    return s;
}

}  // namespace

// Checks names from "ground" and "scenery" downwards. The top-level ones are checked by
// ReadHeader.
void ReadLevelLook(platform::ContentReader& r, const platform::Json& root, LevelLook& look) {
    look.sky = r.String(root, "$", "sky", std::string());
    if (const platform::Json* ground = r.Object(root, "$", "ground", false)) {
        r.OnlyKnown(*ground, "$.ground", {"material", "height"});
        GroundLook g;
        g.material = r.String(*ground, "$.ground", "material");
        // Unlike a piece, the ground has no type to take a material from, so an empty name gets no
        // exemption from the lookup.
        if (r.ok() && !FindSurfaceMaterial(g.material))
            r.Fail("$.ground.material", "unknown material \"" + g.material + "\"");
        g.height = r.Float(*ground, "$.ground", "height", -kWorld, kWorld);
        look.ground = g;
    }
    const platform::Json* scenery = r.Object(root, "$", "scenery", false);
    // Ends the function, so anything that does not belong to the scenery has to be read above this
    // point.
    if (!scenery)
        return;
    r.OnlyKnown(*scenery, "$.scenery", {"items", "scatter", "horizon"});
    if (const platform::Json* items = r.Array(*scenery, "$.scenery", "items", false)) {
        for (std::size_t i = 0; i < items->size() && r.ok(); ++i)
            look.scenery.push_back(
                ReadItem(r, (*items)[i], platform::ContentReader::Index("$.scenery.items", i)));
    }
    if (const platform::Json* scatter = r.Array(*scenery, "$.scenery", "scatter", false)) {
        for (std::size_t i = 0; i < scatter->size() && r.ok(); ++i)
            look.scatter.push_back(ReadScatter(
                r, (*scatter)[i], platform::ContentReader::Index("$.scenery.scatter", i)));
    }
    // Without this section look.horizon stays as it was. Inside it, count and radius fall back to
    // the defaults in SceneryHorizon.
    if (const platform::Json* ring = r.Object(*scenery, "$.scenery", "horizon", false)) {
        const std::string path = "$.scenery.horizon";
        r.OnlyKnown(*ring, path, {"kind", "count", "radius"});
        SceneryHorizon h;
        if (const platform::Json* kind = r.Member(*ring, path, "kind"))
            h.kind = ReadKind(r, *kind, path + ".kind");
        h.count = r.Int(*ring, path, "count", 1, 200, h.count);
        h.radius = r.Float(*ring, path, "radius", 50.0f, 3000.0f, h.radius);
        look.horizon = h;
    }
}

}  // namespace game
