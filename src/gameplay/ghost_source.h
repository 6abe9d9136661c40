#pragma once

#include <functional>
#include <optional>
#include <string>

#include "gameplay/ghost_track.h"
#include "platform/core/engine_service.h"

namespace game {

// Where the ghost car finds the best won run of a level when runs are kept as replays. The
// replays live with the run drivers above this folder, so the front end that keeps them sets
// `bestRun`; without it (a headless run) time mode keeps its own ghost files.
struct GhostSource : platform::EngineService {
    // The path of the best kept run of `mode` ("career", "time", ...) and `level` within its
    // track; nullopt when there is none or it cannot be used (which it says once in the log).
    std::function<std::optional<GhostTrack>(const std::string& mode, int level)> bestRun;
    // A kept run is being watched: it is shown as it was driven, without a ghost beside it.
    bool watching = false;
};

}  // namespace game
