#pragma once

#include <string>
#include <string_view>

#include "runs/script.h"

namespace game {

class LevelEditor;

// A script's `edit` commands, which drive the level editor's tools headless:
//   edit new NUMBER | edit open FILE | edit place KIND X Y Z | edit select POINTER |
//   edit move|rotate|scale X Y Z | edit duplicate | edit delete | edit set POINTER JSON |
//   edit undo | edit redo | edit save NAME
// `save` writes the user level NAME into the data folder's levels/ and prints its path. They
// edit the editor session's level, so in a window the editor shows what a script does (and a
// script started with `--edit FILE` edits that file's level without `edit open`).
class EditCommands {
  public:
    // Empty when `c` (verb "edit") is a sound edit command; else why not. Keeps the JSON of
    // `set` from the raw line in `c.text`.
    static std::string Check(ScriptCommand& c, std::string_view raw);
    // Carries out a checked command; false with the reason.
    bool Run(const ScriptCommand& c, std::string& why, std::string& printed);

  private:
    bool RunTool(LevelEditor& editor, const ScriptCommand& c, std::string& why);
};

}  // namespace game
