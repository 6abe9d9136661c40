#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine_service.h"

namespace game {

// A kept run as the replays screen shows it.
struct KeptRunLine {
    std::string name;     // the shelf's file name, which Play and Delete pass back
    std::string text;     // level, mode, car, date, time and how it ended
    std::string problem;  // why it cannot be played; empty when it can
};

// How a screen asks to watch a kept run. The screens sit below the run drivers that keep and
// play replays, so they leave the wish here and the driver of the window picks it up between
// two frames. Only a front end that keeps runs offers it.
struct TheatreRequest : platform::EngineService {
    bool offered = false;       // replays are kept: the Replay buttons show
    bool watchLastRun = false;  // the run of the level that has just ended
    std::string watchFile;      // or a kept replay by its file name
    // The kept runs, newest first, and their removal; set by the front end that keeps them.
    std::function<std::vector<KeptRunLine>()> list;
    std::function<bool(const std::string& name)> remove;
};

}  // namespace game
