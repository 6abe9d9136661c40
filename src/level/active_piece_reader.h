#pragma once

#include <string>

#include "level/level_file.h"
#include "platform/storage/content_reader.h"

namespace game {

// Readers of the level file's pieces that are more than a shape: roads (their points or one
// preset) and the pieces that act on a car. Each reads one entry of "pieces" at `path`
// (content/schema/level.schema.json documents the fields) and reports the first fault
// through `r`.
RoadPiece ReadRoadPiece(platform::ContentReader& r, const platform::Json& o,
                        const std::string& path);
BoostPadPiece ReadBoostPad(platform::ContentReader& r, const platform::Json& o,
                           const std::string& path);
MovingPlatformPiece ReadMovingPlatform(platform::ContentReader& r, const platform::Json& o,
                                       const std::string& path);
SeesawPiece ReadSeesaw(platform::ContentReader& r, const platform::Json& o,
                       const std::string& path);

}  // namespace game
