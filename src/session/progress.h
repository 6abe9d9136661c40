#pragma once

#include <string>

namespace game {

// The player's progress as the run drivers and the desktop program see it: the live save
// record kept in the save file. The save service behind it decides the file's format.
namespace progress {

// Writes the live record to the save file.
void Save();
// Reads the save file into the live record (repairing or starting over as the service does).
void Load();
std::string SavePath();
// False with the reason in `why` when the save file exists but cannot be read (a permission,
// a disk error): the game must not start over it.
bool FileReadable(std::string& why);
// The file as the game would read it at its next start: parsed, and its digest recomputed
// over the covered fields. False with the reason in `why`.
bool FileVerifies(std::string& why);

}  // namespace progress

}  // namespace game
