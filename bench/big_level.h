// Levels many times the heaviest shipped one, made in code so that no big file is kept: the
// heaviest level is laid out `copies` times side by side on a grid, each copy with everything
// it holds (pieces, loose crates, coins, props, pickups, volumes). The first copy stays where
// it was and keeps the start, the route, the finish and the intro, so that the game plays it as
// it plays the shipped level while the others fill the world around it.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "content/game_content.h"
#include "level/level_file.h"
#include "level/level_tracks.h"
#include "runs/level_start.h"

namespace bench {

// How much a level asks of the physics and the frame loop: its pieces, props and volumes.
inline std::size_t LevelWeight(const game::LevelFile& level) {
    return level.pieces.size() + level.items.size() + level.checkpoints.size() +
           level.failVolumes.size() + level.coins.size() + level.magnetCoins.size() +
           level.props.size() + level.nitros.size() + level.hurdles.size() +
           level.landingZones.size() + level.objectives.size();
}

// The shipped level with the most pieces, props and volumes; nullptr when none loaded.
inline const game::LevelFile* HeaviestShippedLevel() {
    const game::LevelFile* heaviest = nullptr;
    for (const auto& [number, level] : game::GameContent::Instance().levels) {
        if (!heaviest || LevelWeight(level) > LevelWeight(*heaviest))
            heaviest = &level;
    }
    return heaviest;
}

// The square on the ground (x and z) that the level's pieces cover.
inline glm::vec4 Footprint(const game::LevelFile& level) {
    glm::vec2 lo(0.0f);
    glm::vec2 hi(0.0f);
    for (const game::Piece& p : level.pieces) {
        // Turned or not, a piece stays within the sphere around its box.
        float reach = glm::length(p.size) * 0.5f;
        glm::vec2 at(p.placement.position.x, p.placement.position.z);
        lo = glm::min(lo, at - reach);
        hi = glm::max(hi, at + reach);
    }
    return {lo, hi};
}

inline game::LevelFile MakeBigLevel(const game::LevelFile& base, int copies) {
    game::LevelFile big = base;
    big.path = base.path + " x" + std::to_string(copies);
    glm::vec4 area = Footprint(base);
    glm::vec2 pitch = glm::vec2(area.z - area.x, area.w - area.y) + 20.0f;
    int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(copies))));
    for (int k = 1; k < copies; ++k) {
        glm::vec3 shift(pitch.x * static_cast<float>(k % columns), 0.0f,
                        pitch.y * static_cast<float>(k / columns));
        auto moved = [&](auto thing, auto&& placementOf) {
            placementOf(thing).position += shift;
            return thing;
        };
        auto piece = [](game::Piece& p) -> game::Placement& { return p.placement; };
        auto volume = [](game::Volume& v) -> game::Placement& { return v.placement; };
        for (const game::Piece& p : base.pieces)
            big.pieces.push_back(moved(p, piece));
        for (game::LevelItem item : base.items) {
            item.piece.placement.position += shift;
            item.spawnPoint.position += shift;
            big.items.push_back(item);
        }
        for (game::Checkpoint c : base.checkpoints) {
            c.volume.placement.position += shift;
            c.respawn.position += shift;
            big.checkpoints.push_back(c);
        }
        for (game::FailVolume f : base.failVolumes) {
            f.volume.placement.position += shift;
            big.failVolumes.push_back(f);
        }
        for (glm::vec3 c : base.coins)
            big.coins.push_back(c + shift);
        for (glm::vec3 c : base.magnetCoins)
            big.magnetCoins.push_back(c + shift);
        for (game::MovingProp p : base.props) {
            p.placement.position += shift;
            big.props.push_back(p);
        }
        for (glm::vec3 n : base.nitros)
            big.nitros.push_back(n + shift);
        for (const game::Piece& h : base.hurdles)
            big.hurdles.push_back(moved(h, piece));
        for (const game::Volume& v : base.landingZones)
            big.landingZones.push_back(moved(v, volume));
    }
    return big;
}

// Puts a level `copies` times the heaviest shipped one in the catalogue in the heaviest one's
// place (its number, so it is started as that level is) and returns that number; 0 when no
// level loaded. One copy is the shipped level itself.
inline int UseBigLevel(int copies) {
    game::GameContent& content = game::GameContent::Instance();
    const game::LevelFile* heaviest = HeaviestShippedLevel();
    if (!heaviest)
        return 0;
    int number = heaviest->number;
    // Made from the file each time, so that a bigger level is not made from a big one.
    std::string error;
    std::optional<game::LevelFile> shipped = game::LoadLevelFile(heaviest->path, &error);
    if (!shipped)
        return 0;
    content.levels.insert_or_assign(number, MakeBigLevel(*shipped, std::max(1, copies)));
    return number;
}

// Makes the big level (big_level copies of the heaviest) and sets the session up to play it as
// a direct start of that level would, the autopilot driving. False with `error` when it cannot.
inline bool StartBigLevel(int copies, std::string* error) {
    int number = UseBigLevel(copies);
    if (number == 0) {
        *error = "no shipped level loaded";
        return false;
    }
    game::LevelStartRequest request;
    request.autopilot = true;
    for (const game::TrackInfo& track : game::kTracks) {
        bool free = track.track == game::Track::Free;
        if (track.track == game::Track::Time || (free && number != track.offset) ||
            (!free && (number <= track.offset || number > track.offset + track.length)))
            continue;
        request.mode = std::string(track.name);
        if (!free)
            request.level = track.TrackLevel(number);
        break;
    }
    return game::PrepareLevelStart(request, error);
}

}  // namespace bench
