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
};

// Sets the session up for the request (mode flags, global level, the saved car) after loading
// the progress, and checks that the level exists in the catalogue (reading the file first when
// one is given). False with one line in `error` when it cannot be played.
bool PrepareLevelStart(const LevelStartRequest& request, std::string* error);

// How the running gameplay scene has ended, once it has.
struct LevelOutcome {
    bool decided = false;
    bool won = false;
    bool timed = false;
    // Whole seconds left on the level clock.
    int secondsLeft = 0;
    int coins = 0;
    int level = 0;
    // Free revives used.
    int revives = 0;
};

// Read from the active gameplay scene: decided once the outcome dialogs are up and the game is
// frozen behind them.
LevelOutcome ReadLevelOutcome();

// "won, time left 01:12, coins 153, revives 0" (or "lost, ..."; an untimed level says "no clock").
std::string DescribeOutcome(const LevelOutcome& outcome);

}  // namespace game
