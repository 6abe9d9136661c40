#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/storage/json.h"

namespace game {

// A won time-mode run as the ghost car replays it: the car's pose sampled at a fixed interval
// from the moment the player got control, and the time the run took.
class GhostTrack {
  public:
    struct Pose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    int level = 0;  // global level number
    int car = 0;
    float interval = 0.1f;  // seconds between samples
    float duration = 0.0f;  // seconds from control to the win
    std::vector<Pose> poses;

    // The pose at `seconds` after control, between the two nearest samples; the last one
    // after the end.
    Pose At(float seconds) const;

    std::string Serialize() const;
    static std::optional<GhostTrack> Parse(std::string_view text, std::string& error);
    // The same as one JSON object, for files that carry a ghost among other things (a replay).
    platform::Json ToJson() const;
    static std::optional<GhostTrack> FromJson(const platform::Json& j, std::string& error);

    // Where the best run of a level lives in the data folder.
    static std::string PathFor(int level);
    static std::optional<GhostTrack> Load(int level);
    // Keeps `run` only when it beats the stored one (or there is none); written atomically.
    // Returns whether it was kept.
    static bool KeepIfFaster(const GhostTrack& run);
};

}  // namespace game
