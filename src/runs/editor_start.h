#pragma once

#include <string>

namespace game {

// `--edit FILE`: opens the level editor on a level file, or on a new level when there is no
// such file (saved later under the file's name among the user levels). False with the loader's
// error when the file is there but cannot be played; nothing is opened then.
bool PrepareEditorStart(const std::string& file, std::string* error);

}  // namespace game
