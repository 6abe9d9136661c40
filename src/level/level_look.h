#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/storage/json.h"

namespace platform {
class ContentReader;
}

namespace game {

// What a level looks like around its track, beyond its pieces: the ground far below (or
// none, for a level designed to float in the sky) and the scenery. Scenery is only looked at:
// it has no colliders and stands outside the driving area.

// A plane of `material` reaching past the fog, its top at `height` metres.
struct GroundLook {
    std::string material = "grass";
    float height = -9.0f;
};

enum class SceneryKind { Tree, Pine, Bush, Rock, Cactus, Fence, Stand, Tower, Hill };

struct SceneryItem {
    SceneryKind kind = SceneryKind::Tree;
    glm::vec3 position{0.0f};
    float yawDegrees = 0.0f;
    float scale = 1.0f;
};

// `count` items of the kinds given, placed at random from `seed` inside the rectangle from
// `min` to `max` (x and z, metres) on the ground, kept `clearance` metres off every piece.
struct SceneryScatter {
    std::vector<SceneryKind> kinds;
    int count = 0;
    unsigned seed = 1;
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    float clearance = 6.0f;
};

// A ring of `kind` (hills, towers) round the level's middle at `radius` metres, far enough for
// the fog to soften it into a horizon.
struct SceneryHorizon {
    SceneryKind kind = SceneryKind::Hill;
    int count = 14;
    float radius = 380.0f;
};

struct LevelLook {
    // The sky of content/skies.json (by name) the level is lit by where the player's sky choice
    // does not reach it: the special levels the director gives no sky of its own. Empty: the
    // first sky.
    std::string sky;
    std::optional<GroundLook> ground;
    std::vector<SceneryItem> scenery;
    std::vector<SceneryScatter> scatter;
    std::optional<SceneryHorizon> horizon;
};

// "tree", "pine", ...; nullopt for a name that is none of them.
std::optional<SceneryKind> ParseSceneryKind(const std::string& name);

// The level file's "sky", "ground" and "scenery" members into `look` (all optional: no ground
// is a level that floats in the sky).
void ReadLevelLook(platform::ContentReader& r, const platform::Json& root, LevelLook& look);

}  // namespace game
