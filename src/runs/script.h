#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// One command of a headless run script: `verb arg…`, with the line it came from.
struct ScriptCommand {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
    // Everything after the path for `expect PATH text TEXT` (spaces kept).
    std::string text;
    double seconds = 0.0;
    float values[3] = {0.0f, 0.0f, 0.0f};
};

// A run script, one command a line; `#` starts a comment. Commands:
//   wait SECONDS | tap PATH | key NAME down|up | drive THROTTLE STEER BRAKE |
//   slider PATH VALUE | ad completed|skipped|failed | autopilot on|off |
//   expect PATH visible|hidden|text TEXT | dump save|session|scene | screenshot FILE | quit |
//   edit ... (the level editor's tools, see edit_commands.h)
// Every line is checked before the run starts, so a typo on line 90 does not surface after a
// minute of driving.
class Script {
  public:
    // The parsed script, or nullopt with `error` set to "line N: why".
    static std::optional<Script> Parse(std::string_view text, std::string& error);

    const std::vector<ScriptCommand>& commands() const { return commands_; }

  private:
    std::vector<ScriptCommand> commands_;
};

}  // namespace game
