#pragma once

namespace game {

// The start-up step of every scene controller, before it reads any progress: the first call of
// a process installs a default save record as the live record and loads the save file into it;
// later calls do nothing.
void RunSessionBootstrap();

}  // namespace game
