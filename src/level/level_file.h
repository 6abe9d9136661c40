#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "level/level_look.h"
#include "level/level_records.h"
#include "level/road_point.h"
#include "level/road_preset.h"
#include "platform/storage/json.h"

namespace game {

// One level as a designer writes it (content/levels/*.json, documented field by field with
// units in content/schema/level.schema.json). Positions are metres in the level's world,
// rotations Euler angles in degrees (applied as yaw about y, then pitch about x, then roll
// about z), sizes full edge lengths in metres.

struct Placement {
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};
};

enum class PieceType { Box, Ramp, Cylinder, Sphere, MegaRamp };

// A piece of geometry. A ramp rises along its local +z from 0 to size.y over size.z; a mega
// ramp is a tall ramp with a flat top and a kicker lip at its far end. Static unless it has a
// mass; loose pieces are simulated bodies.
struct Piece {
    PieceType type = PieceType::Box;
    Placement placement;
    glm::vec3 size{1.0f};
    glm::vec4 colour{1.0f};
    // Kilograms; 0 is static.
    float mass = 0.0f;
    // On the surface layer that landings count on.
    bool ground = true;
    // A model drawn in place of the primitive (content/models/<model>.glb, stretched over the
    // piece's box; the collider stays the primitive's); empty for the game's own choice.
    std::string model;
    // What it is made of (see surface_material.h); empty: its type's own.
    std::string material;
};

// A volume: a box at a placement (triggers are axis boxes in their own frame).
struct Volume {
    Placement placement;
    glm::vec3 size{1.0f};
};

// A road swept along a curve through its points, or one stunt preset that stands for its
// points. Drawn in `colour` and, like other static pieces, a surface landings count on when
// `ground`.
struct RoadPiece {
    std::vector<RoadPoint> points;
    std::optional<RoadPreset> preset;
    glm::vec4 colour{0.32f, 0.33f, 0.36f, 1.0f};
    bool ground = true;
};

// The pieces that act on a car. A boost pad is a volume that throws a body forward along its
// own +z by `boost` m/s, up to `maxSpeed` m/s that way. A moving platform is a box of `size`
// that travels its points (world positions, its first one where it starts) at `speed` m/s and
// waits `wait` seconds at either end. A seesaw is a plank of `size` resting at its placement
// on a fulcrum under its middle, tipping along its length.
struct BoostPadPiece {
    Volume volume;
    float boost = 8.0f;
    float maxSpeed = 40.0f;
};

struct MovingPlatformPiece {
    glm::vec3 size{8.0f, 0.5f, 8.0f};
    std::vector<glm::vec3> points;
    float speed = 4.0f;
    float wait = 1.0f;
    glm::vec4 colour{0.85f, 0.7f, 0.2f, 1.0f};
};

struct SeesawPiece {
    Placement placement;
    glm::vec3 size{4.0f, 0.12f, 14.0f};
    glm::vec4 colour{0.75f, 0.5f, 0.25f, 1.0f};
};

struct Checkpoint {
    Volume volume;
    // Where the car comes back after a fall.
    Placement respawn;
};

struct FailVolume {
    Volume volume;
    // Only the look: water is blue, a void is invisible.
    bool water = false;
};

struct LevelItem {
    Piece piece;
    // Where level set-up puts it.
    Placement spawnPoint;
};

struct Objective {
    Volume finish;
    std::string instruction;
};

// An intro cut-scene shot: a camera looking at a point, for a length of game time, with the
// car standing at `car` (the fourth shot never has the car in it).
struct CutSceneShot {
    glm::vec3 camera{0.0f};
    glm::vec3 lookAt{0.0f};
    Placement car;
    float seconds = 3.0f;
};

// One point of the autopilot's route: drive toward it at `speedKmh`; fire the nitro on the
// way to it when `nitro` is set.
// A route point may instead name one of the level's roads (`road`, counted from 0 in the
// order the roads come among the pieces): the route then follows that road's centreline.
struct RoutePoint {
    glm::vec3 position{0.0f};
    float speedKmh = 40.0f;
    bool nitro = false;
    int road = -1;
};

// A moving prop that knocks the car to its left by `force` m/s when the car hits it: a hammer
// swinging to and fro across the track from a pivot, or windmill blades spinning about a hub.
enum class PropKind { Hammer, Windmill };

struct MovingProp {
    PropKind kind = PropKind::Hammer;
    // The hammer's pivot or the windmill's hub; the prop turns about its local z.
    Placement placement;
    // The hammer's head, or one of the windmill's two crossed blades.
    glm::vec3 size{1.0f};
    // Hammer: metres from the pivot down to the middle of the head.
    float arm = 4.0f;
    glm::vec4 colour{0.75f, 0.3f, 0.2f, 1.0f};
    float force = 5.0f;
    // Playback speed of the prop's clip.
    float animSpeed = 1.0f;
    // Hammer: the largest angle either side of hanging straight down, and the seconds of one
    // swing there and back at speed 1. Windmill: degrees a second at speed 1.
    float swingDegrees = 60.0f;
    float periodSeconds = 2.0f;
    float degreesPerSecond = 90.0f;
    // The model drawn for it (content/models/<model>.glb, with the nodes of the hammer or the
    // windmill); empty for the kind's own.
    std::string model;
};

// One step of a tutorial: its message, and the volume that reports the step while the car is
// in it (slow enough, or with the nitro burning, when asked).
struct TutorialStep {
    std::string message;
    Volume volume;
    // km/h; negative: any speed.
    float maxSpeedKmh = -1.0f;
    bool nitro = false;
};

// A tutorial: one objective before the level's finishes, done three seconds after its last
// step.
struct TutorialSection {
    std::string instruction;
    std::vector<TutorialStep> steps;
};

struct LevelFile {
    // The file it came from, for messages.
    std::string path;
    // Global level number: career and time 1..20, mega ramp 21..35, special 36..95, free 96.
    int number = 0;
    std::string name;
    Placement start;
    std::vector<Piece> pieces;
    // The pieces of type "road", "boostPad", "movingPlatform" and "seesaw", each in file order.
    std::vector<RoadPiece> roads;
    std::vector<BoostPadPiece> boostPads;
    std::vector<MovingPlatformPiece> platforms;
    std::vector<SeesawPiece> seesaws;
    std::vector<LevelItem> items;
    std::vector<Checkpoint> checkpoints;
    std::vector<FailVolume> failVolumes;
    std::vector<glm::vec3> coins;
    // Coins drawn toward the car once it is within 30 m.
    std::vector<glm::vec3> magnetCoins;
    std::vector<MovingProp> props;
    std::optional<TutorialSection> tutorial;
    std::vector<glm::vec3> nitros;
    std::vector<Piece> hurdles;
    std::vector<Volume> landingZones;
    std::vector<Objective> objectives;
    bool isTimeBased = false;
    int Minutes = 0;
    int Seconds = 0;
    bool GiveReward = false;
    std::vector<Reward_Data> RewardLevels;
    int RewardAmount = 0;
    std::vector<CutSceneShot> cutScenes;
    // Name of the level's ambient track.
    std::string ambient;
    std::vector<RoutePoint> route;
    LevelLook look;
};

// Reads a level file. A broken file gives nullopt and one line in `error`: the file, the JSON
// path of the field and what is wrong ("levels/x.json: $.pieces[2].type: unknown piece type
// \"tube\"").
std::optional<LevelFile> LoadLevelFile(const std::string& path, std::string* error);
// The same checks on a level already parsed (the editor's document); `path` names it in faults.
std::optional<LevelFile> ReadLevelJson(const platform::Json& root, const std::string& path,
                                       std::string* error);

// The level controller's record of a level, as far as its file decides it: the clock, the
// rewards and the objectives' instructions, the tutorial's first. What a scene makes for the
// level (its root object, its items, the objectives' finish triggers) is left unset.
Level_Data LevelDataFrom(const LevelFile& level);

}  // namespace game
