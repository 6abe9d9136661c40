#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace desktop {

// Where a script's `screenshot NAME` is written: NAME (".png" added when it lacks it) inside
// the data folder's screenshots/, a plain name or a path that stays inside it. A shared script
// must not reach a player's other files: a name that would leave the folder, or an existing file
// there that is not a PNG picture, gives nullopt with the reason in `why`. The folders on the
// way are made (a link among them is refused).
std::optional<std::string> ScriptScreenshotFile(const std::string& dataFolder,
                                                std::string_view name, std::string& why);

}  // namespace desktop
