#pragma once

#include <optional>
#include <string>

namespace game {

// A designer's direct start of one level, as the command line gives it: a track by name and
// the level's number within the track (as on its button: mega 2 is global level 22; free
// driving needs no number), or one level file.
struct LevelStartRequest {
    std::string mode;  // career, special, mega, time or free; empty with a file: by its number
    std::optional<int> level;
    std::string file;
    bool autopilot = false;
    // The sky chosen, as on the level selection (the special levels keep their own).
    int sky = 0;
};

// Sets the session up for the request (mode flags, global level, the saved car) after loading
// the progress, and checks that the level exists in the catalogue (reading the file first when
// one is given). False with one line in `error` when it cannot be played.
bool PrepareLevelStart(const LevelStartRequest& request, std::string* error);

}  // namespace game
