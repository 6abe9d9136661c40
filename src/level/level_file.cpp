/*
 * Turns a level's JSON into a checked LevelFile, and copies from that the record the level
 * controller works with. LoadLevelFile and ReadLevelJson both end in ReadLevel, which runs four
 * section readers in turn over one LevelFile. They share a ContentReader that carries the fault:
 * small readers return a value even after a failure, loops stop once r.ok() is false, and
 * ReadLevel then throws the whole level away. Pieces have to be read before the route, because
 * route points are checked against the number of roads found.
 */
#include "level/level_file.h"

#include <filesystem>

#include "level/active_piece_reader.h"
#include "level/surface_material.h"
#include "platform/model/model_name_field.h"
#include "platform/storage/content_reader.h"

namespace game {

namespace {

// Generous bounds: a level fits in a few kilometres, nothing is bigger than that.
constexpr float kWorld = 5000.0f;
// Upper limit for one edge of a piece or a volume. Props use a tighter limit of 100 instead.
constexpr float kMaxSize = 2000.0f;
// Range for a rotation about one axis, a full turn either way, so -90 and 270 can both be written
// for the same heading.
constexpr float kAngle = 360.0f;

// The position and rotation fields of an object that may hold more.
Placement PlacementFields(platform::ContentReader& r, const platform::Json& o,
                          const std::string& path) {
    // Does not check for unknown members: the object may hold more than a placement, and just the
    // caller knows the full list of names.
    Placement p;
    p.position = r.Vec3(o, path, "position", -kWorld, kWorld);
    // Rotation has a fallback of zero, so an object standing square to the world can leave it out.
    // Position is given no fallback.
    p.rotation = r.Vec3(o, path, "rotation", -kAngle, kAngle, glm::vec3(0.0f));
    return p;
}

// For an object that is a placement and nothing else, so a stray member such as "size" is refused
// here.
Placement ReadPlacement(platform::ContentReader& r, const platform::Json& o,
                        const std::string& path) {
    r.OnlyKnown(o, path, {"position", "rotation"});
    return PlacementFields(r, o, path);
}

// Reads a placement nested under `key`, extending the path so that faults name the inner field:
// "$" and "start" give "$.start". Without an object to read, it returns a placement at the origin,
// so callers can carry on without a test of their own.
Placement PlacementMember(platform::ContentReader& r, const platform::Json& o,
                          const std::string& path, std::string_view key) {
    const platform::Json* v = r.Object(o, path, key);
    return v ? ReadPlacement(r, *v, path + "." + std::string(key)) : Placement{};
}

// Reads a box from an object that may carry members of its owner as well. The names in `extra` are
// merely allowed here; the caller reads their values from the same object afterwards, as
// ReadCheckpoint does with "respawn". A new member on such an object has to be added to `extra`,
// or files that use it are refused.
Volume ReadVolume(platform::ContentReader& r, const platform::Json& o, const std::string& path,
                  std::initializer_list<std::string_view> extra = {}) {
    std::vector<std::string_view> known = {"position", "rotation", "size"};
    known.insert(known.end(), extra.begin(), extra.end());
    r.OnlyKnown(o, path, known);
    Volume v;
    v.placement = PlacementFields(r, o, path);
    // The lower limit of 0.01 keeps each edge above zero, so a volume can't be flat or inside out.
    v.size = r.Vec3(o, path, "size", 0.01f, kMaxSize);
    return v;
}

// Reads a plain shape, whether it comes from the pieces, an item or a hurdle. The types that
// ReadPieces sends elsewhere, such as "road" and "seesaw", are unknown here, so an item or a
// hurdle can't be one of them.
Piece ReadPiece(platform::ContentReader& r, const platform::Json& o, const std::string& path) {
    Piece p;
    r.OnlyKnown(
        o, path,
        {"type", "position", "rotation", "size", "colour", "mass", "ground", "model", "material"});
    // The names are matched exactly, capitals included. The last branch tests r.ok() so that a
    // type that could not be read is not also reported as an unknown one.
    const std::string type = r.String(o, path, "type");
    if (type == "box")
        p.type = PieceType::Box;
    else if (type == "ramp")
        p.type = PieceType::Ramp;
    else if (type == "cylinder")
        p.type = PieceType::Cylinder;
    else if (type == "sphere")
        p.type = PieceType::Sphere;
    else if (type == "megaRamp")
        p.type = PieceType::MegaRamp;
    else if (r.ok())
        r.Fail(path + ".type", "unknown piece type \"" + type + "\"");
    p.placement = PlacementFields(r, o, path);
    p.size = r.Vec3(o, path, "size", 0.01f, kMaxSize);
    p.colour = r.Colour(o, path, "colour", glm::vec4(0.6f, 0.6f, 0.6f, 1.0f));
    p.mass = r.Float(o, path, "mass", 0.0f, 100000.0f, 0.0f);
    // Has to come after the mass, which decides the fallback: a piece of mass 0 counts as ground,
    // one of mass 50 does not, unless the file says otherwise.
    p.ground = r.Bool(o, path, "ground", p.mass == 0.0f);
    p.model = platform::ReadModelName(r, o, path);
    p.material = r.String(o, path, "material", std::string());
    // An empty material means the type's own and skips the lookup. A name that is given has to be
    // a known surface material.
    if (r.ok() && !p.material.empty() && !FindSurfaceMaterial(p.material))
        r.Fail(path + ".material", "unknown material \"" + p.material + "\"");
    return p;
}

// The top-level list `key`, each entry read by `readOne(r, entry, path)`.
template <class T>
std::vector<T> ReadList(platform::ContentReader& r, const platform::Json& root,
                        std::string_view key, bool required,
                        T (*readOne)(platform::ContentReader&, const platform::Json&,
                                     const std::string&)) {
    // A list that is absent comes back empty, and `required` tells the reader whether that absence
    // is a fault. The entry that fails is still pushed before the loop stops, which does no harm
    // because ReadLevel discards the level.
    std::vector<T> out;
    const std::string path = "$." + std::string(key);
    const platform::Json* list = r.Array(root, "$", key, required);
    if (!list)
        return out;
    // The index goes into the path, so a fault in the third item is reported under "$.items[2]".
    for (std::size_t i = 0; i < list->size() && r.ok(); ++i)
        out.push_back(readOne(r, (*list)[i], platform::ContentReader::Index(path, i)));
    return out;
}

// A list the level cannot do without.
template <class T>
void RequireSome(platform::ContentReader& r, const std::vector<T>& list, const std::string& path,
                 std::string_view why) {
    // A list that could not be read is empty too, so r.ok() is tested first to leave the earlier
    // fault as the one reported.
    if (r.ok() && list.empty())
        r.Fail(path, "is empty: " + std::string(why));
}

// A coin is a point, or a row of `count` coins from `from` to `to`, lifted into an arc of
// `arc` metres at its middle (for a jump).
void ReadCoins(platform::ContentReader& r, const platform::Json& root, std::string_view key,
               std::vector<glm::vec3>& coins) {
    // Appends to `coins` and serves both the plain and the magnet coins. It does not go through
    // ReadList because one entry may yield up to 100 coins.
    const platform::Json* list = r.Array(root, "$", key, false);
    if (!list)
        return;
    for (std::size_t i = 0; i < list->size() && r.ok(); ++i) {
        const std::string path = platform::ContentReader::Index("$." + std::string(key), i);
        const platform::Json& entry = (*list)[i];
        // The JSON type picks the form: an array is the position of a single coin, and anything
        // else is read as a row.
        if (entry.is_array()) {
            coins.push_back(r.Vec3Value(entry, path, -kWorld, kWorld));
            continue;
        }
        r.OnlyKnown(entry, path, {"from", "to", "count", "arc"});
        const glm::vec3 from = r.Vec3(entry, path, "from", -kWorld, kWorld);
        const glm::vec3 to = r.Vec3(entry, path, "to", -kWorld, kWorld);
        const int count = r.Int(entry, path, "count", 1, 100);
        const float arc = r.Float(entry, path, "arc", -100.0f, 100.0f, 0.0f);
        // r.ok() is tested here as well, so a row with a faulty field adds no coins.
        for (int c = 0; c < count && r.ok(); ++c) {
            // Spreads the coins evenly with one on each end: a count of 5 gives t = 0, 0.25, 0.5,
            // 0.75 and 1. A single coin takes the middle, which also avoids dividing by count - 1
            // = 0.
            const float t =
                count == 1 ? 0.5f : static_cast<float>(c) / static_cast<float>(count - 1);
            glm::vec3 at = from + (to - from) * t;
            // The factor 4 makes the parabola t(1 - t), which peaks at 0.25, reach exactly `arc`
            // at the middle. With an arc of 2 and five coins the lifts are 0, 1.5, 2, 1.5 and 0. A
            // negative arc makes the row dip instead.
            at.y += arc * 4.0f * t * (1.0f - t);
            coins.push_back(at);
        }
    }
}

// Both kinds share one list of members, so a windmill may carry "swingDegrees" without a fault.
// Passing the field's current value as the fallback keeps the defaults in MovingProp, where a
// change takes effect here too.
MovingProp ReadProp(platform::ContentReader& r, const platform::Json& o, const std::string& path) {
    MovingProp p;
    r.OnlyKnown(o, path,
                {"kind", "position", "rotation", "size", "arm", "colour", "force", "animSpeed",
                 "swingDegrees", "periodSeconds", "degreesPerSecond", "model"});
    const std::string kind = r.String(o, path, "kind");
    if (kind == "hammer")
        p.kind = PropKind::Hammer;
    else if (kind == "windmill")
        p.kind = PropKind::Windmill;
    else if (r.ok())
        r.Fail(path + ".kind", "unknown prop kind \"" + kind + "\" (hammer or windmill)");
    p.placement = PlacementFields(r, o, path);
    p.size = r.Vec3(o, path, "size", 0.01f, 100.0f);
    p.arm = r.Float(o, path, "arm", 0.0f, 100.0f, p.arm);
    p.colour = r.Colour(o, path, "colour", p.colour);
    p.force = r.Float(o, path, "force", 0.0f, 50.0f, p.force);
    p.animSpeed = r.Float(o, path, "animSpeed", 0.0f, 10.0f, p.animSpeed);
    p.swingDegrees = r.Float(o, path, "swingDegrees", 0.0f, 170.0f, p.swingDegrees);
    // The lower limit of 0.1 keeps the period above zero, so it can be divided by.
    p.periodSeconds = r.Float(o, path, "periodSeconds", 0.1f, 60.0f, p.periodSeconds);
    // The one rate here that may be negative, which lets a file choose the direction of the spin.
    p.degreesPerSecond = r.Float(o, path, "degreesPerSecond", -720.0f, 720.0f, p.degreesPerSecond);
    p.model = platform::ReadModelName(r, o, path);
    return p;
}

// Leaves level.tutorial unset when the section is absent, which LevelDataFrom relies on to tell
// whether there is an objective to add in front.
void ReadTutorial(platform::ContentReader& r, const platform::Json& root, LevelFile& level) {
    const platform::Json* section = r.Object(root, "$", "tutorial", false);
    if (!section)
        return;
    r.OnlyKnown(*section, "$.tutorial", {"instruction", "steps"});
    TutorialSection tutorial;
    tutorial.instruction = r.String(*section, "$.tutorial", "instruction");
    if (const platform::Json* steps = r.Array(*section, "$.tutorial", "steps")) {
        for (std::size_t i = 0; i < steps->size() && r.ok(); ++i) {
            const std::string path = platform::ContentReader::Index("$.tutorial.steps", i);
            const platform::Json& o = (*steps)[i];
            TutorialStep step;
            // A step is a volume with extra members in the same object, not a volume nested inside
            // it. ReadVolume checks all the names, and the lines below read the rest.
            step.volume = ReadVolume(r, o, path, {"message", "maxSpeed", "nitro"});
            step.message = r.String(o, path, "message");
            // The fallback of -1 lies outside the 0 to 400 a file may write, so leaving the field
            // out is how a step asks for any speed. A written 0 is a real limit.
            step.maxSpeedKmh = r.Float(o, path, "maxSpeed", 0.0f, 400.0f, -1.0f);
            step.nitro = r.Bool(o, path, "nitro", false);
            tutorial.steps.push_back(std::move(step));
        }
    }
    RequireSome(r, tutorial.steps, "$.tutorial.steps", "a tutorial needs at least one step");
    level.tutorial = std::move(tutorial);
}

// An item has two placements: the one inside its piece and a separate spawn point. Faults in the
// piece are reported one level down, under "$.items[0].piece" for the first item.
LevelItem ReadItem(platform::ContentReader& r, const platform::Json& o, const std::string& path) {
    r.OnlyKnown(o, path, {"piece", "spawnPoint"});
    LevelItem item;
    if (const platform::Json* piece = r.Object(o, path, "piece"))
        item.piece = ReadPiece(r, *piece, path + ".piece");
    item.spawnPoint = PlacementMember(r, o, path, "spawnPoint");
    return item;
}

// The respawn is a placement in world terms with a rotation of its own. It is not derived from the
// volume, so moving the checkpoint does not move it.
Checkpoint ReadCheckpoint(platform::ContentReader& r, const platform::Json& o,
                          const std::string& path) {
    Checkpoint c;
    c.volume = ReadVolume(r, o, path, {"respawn"});
    c.respawn = PlacementMember(r, o, path, "respawn");
    return c;
}

FailVolume ReadFailVolume(platform::ContentReader& r, const platform::Json& o,
                          const std::string& path) {
    FailVolume f;
    f.volume = ReadVolume(r, o, path, {"water"});
    f.water = r.Bool(o, path, "water", false);
    return f;
}

// A nitro is a bare array of three numbers, not an object. This wrapper gives Vec3Value the
// signature ReadList expects.
glm::vec3 ReadNitro(platform::ContentReader& r, const platform::Json& o, const std::string& path) {
    return r.Vec3Value(o, path, -kWorld, kWorld);
}

// A hurdle is a piece with one more rule. ReadPiece falls back to a mass of 0, so a hurdle that
// leaves its mass out is refused here, not made static.
Piece ReadHurdle(platform::ContentReader& r, const platform::Json& o, const std::string& path) {
    Piece h = ReadPiece(r, o, path);
    if (r.ok() && h.mass <= 0.0f)
        r.Fail(path + ".mass", "a hurdle needs a mass above 0 (it is pushed aside)");
    return h;
}

// Needed because ReadVolume takes a fifth parameter: its default argument is not part of the
// function's type, so ReadVolume can't be passed to ReadList directly.
Volume ReadLandingZone(platform::ContentReader& r, const platform::Json& o,
                       const std::string& path) {
    return ReadVolume(r, o, path);
}

// The finish is a nested object with its own list of members, so its size and position belong
// under "finish" and are refused beside "instruction".
Objective ReadObjective(platform::ContentReader& r, const platform::Json& o,
                        const std::string& path) {
    Objective obj;
    r.OnlyKnown(o, path, {"finish", "instruction"});
    if (const platform::Json* finish = r.Object(o, path, "finish"))
        obj.finish = ReadVolume(r, *finish, path + ".finish");
    obj.instruction = r.String(o, path, "instruction");
    return obj;
}

Reward_Info ReadRewardInfo(platform::ContentReader& r, const platform::Json& o,
                           const std::string& path) {
    r.OnlyKnown(o, path, {"RewardType", "RewardAmount"});
    Reward_Info info;
    const std::string type = r.String(o, path, "RewardType");
    if (type == "Coins")
        info.RewardType = RewardTypes::Coins;
    else if (type == "Other")
        info.RewardType = RewardTypes::Other;
    else if (r.ok())
        r.Fail(path + ".RewardType", "\"" + type + "\" is not Coins or Other");
    info.RewardAmount = r.Int(o, path, "RewardAmount", 0, 1000000);
    return info;
}

// Both ends are whole numbers from 0 to 100. A band may start and end on the same value, such as
// 30 to 30, but 30 to 20 is refused.
Reward_Data ReadRewardBand(platform::ContentReader& r, const platform::Json& o,
                           const std::string& path) {
    r.OnlyKnown(o, path, {"MinTime", "MaxTime", "RewardInfo"});
    Reward_Data band;
    band.MinTime = r.Int(o, path, "MinTime", 0, 100);
    band.MaxTime = r.Int(o, path, "MaxTime", 0, 100);
    if (r.ok() && band.MaxTime < band.MinTime)
        r.Fail(path + ".MaxTime", "is below MinTime");
    if (const platform::Json* infos = r.Array(o, path, "RewardInfo")) {
        for (std::size_t i = 0; i < infos->size() && r.ok(); ++i) {
            band.RewardInfo.push_back(ReadRewardInfo(
                r, (*infos)[i], platform::ContentReader::Index(path + ".RewardInfo", i)));
        }
    }
    return band;
}

// `lookAt` is a point in the world and not a direction, so it has the same bounds as the camera's
// position.
CutSceneShot ReadShot(platform::ContentReader& r, const platform::Json& o,
                      const std::string& path) {
    r.OnlyKnown(o, path, {"camera", "lookAt", "car", "seconds"});
    CutSceneShot shot;
    shot.camera = r.Vec3(o, path, "camera", -kWorld, kWorld);
    shot.lookAt = r.Vec3(o, path, "lookAt", -kWorld, kWorld);
    shot.car = PlacementMember(r, o, path, "car");
    shot.seconds = r.Float(o, path, "seconds", 0.1f, 30.0f);
    return shot;
}

RoutePoint ReadRoutePoint(platform::ContentReader& r, const platform::Json& o,
                          const std::string& path) {
    RoutePoint point;
    // The presence of "road" picks the form. The two exclude each other: a point that gives both
    // is refused, because "position" is not among the known members of the road form. A point
    // without a road keeps road = -1, which the check in ReadIntroAndRoute lets through.
    if (o.is_object() && o.contains("road")) {
        r.OnlyKnown(o, path, {"road", "speed", "nitro", "jump"});
        point.road = r.Int(o, path, "road", 0, static_cast<int>(RoadLimits::kMaxPoints));
    } else {
        r.OnlyKnown(o, path, {"position", "speed", "nitro", "jump"});
        point.position = r.Vec3(o, path, "position", -kWorld, kWorld);
    }
    point.speedKmh = r.Float(o, path, "speed", 1.0f, 400.0f);
    point.nitro = r.Bool(o, path, "nitro", false);
    point.jump = r.Bool(o, path, "jump", false);
    return point;
}

// The pieces, each by its type: shapes, roads and the pieces that act on a car.
void ReadPieces(platform::ContentReader& r, const platform::Json& root, LevelFile& level) {
    // Sorts the entries into a list per type, so their order is kept within a type but not between
    // types. Route points count roads by this order: with box, road, ramp, road, the roads are 0
    // and 1, although they are entries 1 and 3 of "pieces".
    const platform::Json* list = r.Array(root, "$", "pieces");
    for (std::size_t i = 0; list && i < list->size() && r.ok(); ++i) {
        const platform::Json& o = (*list)[i];
        const std::string path = platform::ContentReader::Index("$.pieces", i);
        // Looks at the type without reporting anything. An entry that is no object, or has no text
        // as its type, gives an empty string and falls through to ReadPiece, which does the
        // reporting.
        const std::string type = o.is_object() && o.contains("type") && o["type"].is_string()
                                     ? o["type"].get<std::string>()
                                     : std::string();
        if (type == "road")
            level.roads.push_back(ReadRoadPiece(r, o, path));
        else if (type == "boostPad")
            level.boostPads.push_back(ReadBoostPad(r, o, path));
        else if (type == "movingPlatform")
            level.platforms.push_back(ReadMovingPlatform(r, o, path));
        else if (type == "seesaw")
            level.seesaws.push_back(ReadSeesaw(r, o, path));
        else
            level.pieces.push_back(ReadPiece(r, o, path));
    }
}

// The four parts of a level file, read one after the other. Only the first fault is reported, so
// the order of the reads decides which one a broken file is refused with.

// The known members, the level's number, its name and the car's start.
void ReadHeader(platform::ContentReader& r, const platform::Json& root, LevelFile& level) {
    // The one list of top-level names, including those read elsewhere, such as "sky", "ground" and
    // "scenery" in ReadLevelLook. A new top-level member has to be added here, or levels that use
    // it are refused. "$schema" is allowed but not read.
    r.OnlyKnown(root, "$",
                {"$schema",      "level",       "name",    "start",   "pieces",      "items",
                 "checkpoints",  "failVolumes", "coins",   "nitros",  "hurdles",     "landingZones",
                 "objectives",   "isTimeBased", "Minutes", "Seconds", "GiveReward",  "RewardLevels",
                 "RewardAmount", "cutScenes",   "ambient", "route",   "magnetCoins", "props",
                 "tutorial",     "ground",      "scenery", "medals",  "sky"});
    level.number = r.Int(root, "$", "level", 1, 96);
    level.name = r.String(root, "$", "name", std::string());
    level.start = PlacementMember(r, root, "$", "start");
}

// What stands and lies along the track: geometry, volumes, pickups, props and the tutorial.
void ReadLayout(platform::ContentReader& r, const platform::Json& root, LevelFile& level) {
    // Fills level.roads, which the route check in ReadIntroAndRoute later counts.
    ReadPieces(r, root, level);
    level.items = ReadList<LevelItem>(r, root, "items", false, ReadItem);
    level.checkpoints = ReadList<Checkpoint>(r, root, "checkpoints", false, ReadCheckpoint);
    level.failVolumes = ReadList<FailVolume>(r, root, "failVolumes", false, ReadFailVolume);
    ReadCoins(r, root, "coins", level.coins);
    ReadCoins(r, root, "magnetCoins", level.magnetCoins);
    level.props = ReadList<MovingProp>(r, root, "props", false, ReadProp);
    ReadTutorial(r, root, level);
    level.nitros = ReadList<glm::vec3>(r, root, "nitros", false, ReadNitro);
    level.hurdles = ReadList<Piece>(r, root, "hurdles", false, ReadHurdle);
    level.landingZones = ReadList<Volume>(r, root, "landingZones", false, ReadLandingZone);
}

// Gold, silver and bronze in seconds of racing, each strictly slower than the one before.
std::optional<MedalTimes> ReadMedals(platform::ContentReader& r, const platform::Json& root) {
    // Gives nullopt both for a level without medals and for faulty ones. The two differ in r.ok(),
    // which ReadLevel tests at the end.
    const platform::Json* medals = r.Object(root, "$", "medals", false);
    if (!medals || !r.ok())
        return std::nullopt;
    const std::string path = "$.medals";
    r.OnlyKnown(*medals, path, {"gold", "silver", "bronze"});
    MedalTimes times;
    times.gold = r.Float(*medals, path, "gold", 0.1f, 36000.0f);
    times.silver = r.Float(*medals, path, "silver", 0.1f, 36000.0f);
    times.bronze = r.Float(*medals, path, "bronze", 0.1f, 36000.0f);
    // Equal times are refused: gold 60, silver 75, bronze 90 passes, while gold 60 with silver 60
    // does not.
    if (r.ok() && times.silver <= times.gold)
        r.Fail(path + ".silver", "is not slower than gold");
    if (r.ok() && times.bronze <= times.silver)
        r.Fail(path + ".bronze", "is not slower than silver");
    return r.ok() ? std::optional<MedalTimes>(times) : std::nullopt;
}

// The finishes, the clock and what a win pays.
void ReadGoals(platform::ContentReader& r, const platform::Json& root, LevelFile& level) {
    // Two checks are needed: `true` asks for the list to be there, and RequireSome refuses one
    // that is there but empty.
    level.objectives = ReadList<Objective>(r, root, "objectives", true, ReadObjective);
    RequireSome(r, level.objectives, "$.objectives", "a level needs at least one finish");
    level.isTimeBased = r.Bool(root, "$", "isTimeBased");
    // The clock is read for untimed levels too, where 0 and 0 pass.
    level.Minutes = r.Int(root, "$", "Minutes", 0, 99);
    level.Seconds = r.Int(root, "$", "Seconds", 0, 59);
    // The clock starts with its first tick taken; a timed level of 0:00 would be lost at once.
    if (r.ok() && level.isTimeBased && level.Minutes == 0 && level.Seconds == 0)
        r.Fail("$.Seconds", "a timed level needs a clock above 0:00");
    // Has to be read before the check below: a level that gives a reward needs at least one band,
    // while one that does not may leave the bands out.
    level.GiveReward = r.Bool(root, "$", "GiveReward");
    level.RewardLevels = ReadList<Reward_Data>(r, root, "RewardLevels", false, ReadRewardBand);
    if (r.ok() && level.GiveReward && level.RewardLevels.empty())
        r.Fail("$.RewardLevels", "is empty while GiveReward is true");
    level.RewardAmount = r.Int(root, "$", "RewardAmount", 0, 1000000);
    level.medals = ReadMedals(r, root);
}

// The intro's shots, the ambient track, the autopilot's route and the look around the track.
void ReadIntroAndRoute(platform::ContentReader& r, const platform::Json& root, LevelFile& level) {
    level.cutScenes = ReadList<CutSceneShot>(r, root, "cutScenes", true, ReadShot);
    RequireSome(r, level.cutScenes, "$.cutScenes", "the intro needs at least one shot");
    level.ambient = r.String(root, "$", "ambient");
    level.route = ReadList<RoutePoint>(r, root, "route", true, ReadRoutePoint);
    RequireSome(r, level.route, "$.route", "the autopilot needs at least one waypoint");
    // Catches a route point naming a road the level does not have. With two roads, 0 and 1 pass
    // and 2 is refused as "names road 2 of 2". The cast to int matters: compared as unsigned, the
    // -1 of a point without a road would become a huge number and be refused.
    for (std::size_t i = 0; i < level.route.size() && r.ok(); ++i) {
        if (level.route[i].road >= static_cast<int>(level.roads.size())) {
            r.Fail(platform::ContentReader::Index("$.route", i) + ".road",
                   "names road " + std::to_string(level.route[i].road) + " of " +
                       std::to_string(level.roads.size()));
        }
    }
    ReadLevelLook(r, root, level.look);
}

// Where a fault in the reader becomes nullopt. A null `root` means there was nothing to parse and
// must come with a fault already in `r`; otherwise the level would be returned with its defaults.
std::optional<LevelFile> ReadLevel(platform::ContentReader& r, const platform::Json* root,
                                   const std::string& path, std::string* error) {
    LevelFile level;
    level.path = path;
    // The section readers look up members by name, so a root that is an array or a number is
    // refused before they run.
    if (root && !root->is_object()) {
        r.Fail("$", "is not an object");
    } else if (root) {
        ReadHeader(r, *root, level);
        ReadLayout(r, *root, level);
        ReadGoals(r, *root, level);
        ReadIntroAndRoute(r, *root, level);
    }
    if (!r.ok()) {
        // `error` may be null for a caller that does not want the message. It is left untouched on
        // success.
        if (error)
            *error = r.error();
        return std::nullopt;
    }
    return level;
}

}  // namespace

// `root` owns the parsed document, and ReadLevel gets a plain pointer into it, valid for the
// length of the call. The same reader goes to both steps, so a fault in opening or parsing the
// file comes out through `error` like any other.
std::optional<LevelFile> LoadLevelFile(const std::string& path, std::string* error) {
    platform::ContentReader r(path);
    std::optional<platform::Json> root = platform::ReadContentFile(path, r);
    return ReadLevel(r, root ? &*root : nullptr, path, error);
}

// Opens no file: `path` just goes into the messages and the level's own path.
std::optional<LevelFile> ReadLevelJson(const platform::Json& root, const std::string& path,
                                       std::string* error) {
    platform::ContentReader r(path);
    return ReadLevel(r, &root, path, error);
}

// Copies from a level that has already passed the checks and makes none of its own. The null
// pointers stand where the finish triggers go.
Level_Data LevelDataFrom(const LevelFile& level) {
    Level_Data data;
    data.isTimeBased = level.isTimeBased;
    data.Minutes = level.Minutes;
    data.Seconds = level.Seconds;
    data.GiveReward = level.GiveReward;
    data.RewardLevels = level.RewardLevels;
    data.RewardAmount = level.RewardAmount;
    data.Medals = level.medals;
    // A tutorial is the first objective; it has no finish of its own.
    if (level.tutorial)
        data.Objectives.push_back({nullptr, level.tutorial->instruction});
    // Comes after the tutorial, which shifts the indices: with a tutorial, finish 0 of the file is
    // objective 1, and without one it is objective 0.
    for (const Objective& objective : level.objectives)
        data.Objectives.push_back({nullptr, objective.instruction});
    return data;
}

}  // namespace game
