#pragma once

#include <string>

namespace game {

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
    // Game seconds raced (the medals are won on these).
    float raceSeconds = 0.0f;
};

// Read from the active gameplay scene: decided once the outcome dialogs are up and the game is
// frozen behind them.
LevelOutcome ReadLevelOutcome();

// "won, time left 01:12, coins 153, revives 0, raced 0:47.3" (or "lost, ..."; an untimed level
// says "no clock").
std::string DescribeOutcome(const LevelOutcome& outcome);

}  // namespace game
