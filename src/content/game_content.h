#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/car_catalogue.h"
#include "level/level_file.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/engine_service.h"
#include "platform/render/sky.h"
#include "platform/ui/sprite.h"

namespace game {

// The game's authored content for the life of the process: the car catalogue, the level
// catalogue by global level number, and the clips, skies and pictures the scenes point at
// (stable addresses, so a scene may keep pointers to them). Loaded from the content folder on
// first use. A broken file is refused with one logged error and the game goes on without it: a
// refused level is simply not in the catalogue; a refused car list leaves one plain car so the
// game can still be driven.
class GameContent : public platform::EngineService {
  public:
    static GameContent& Instance();

    std::vector<CarRecord> cars;
    std::map<int, LevelFile> levels;
    // One line per refused file, as logged.
    std::vector<std::string> errors;
    // Whether the gameplay scene's autopilot drives from the start (the player can still take
    // over only through the same controls the autopilot uses).
    bool autopilot = false;

    // The level with this global number, or nullptr.
    const LevelFile* Level(int number) const;
    // Reads every *.json of `folder` (in name order) into the catalogue; a second file with a
    // number already taken is refused.
    void LoadLevelFolder(const std::string& folder);
    // Reads one level file and puts it in the catalogue, replacing a level of the same number.
    // False with the logged error when it is refused.
    bool UseLevelFile(const std::string& path, std::string* error = nullptr);
    // The same for a user level, played under its number outside the tracks: the level it
    // stands in for is kept aside until RestoreShippedLevels, so that no track goes on
    // playing (or showing the times of) the user's level.
    bool UseUserLevelFile(const std::string& path, std::string* error = nullptr);
    // Puts back what user levels stood in for; cheap when none did.
    void RestoreShippedLevels();
    void LoadCars(const std::string& path);

    // A clip by name, made on first use.
    const platform::AudioClip* Clip(std::string_view name, float lengthSeconds = 1.0f);
    // The sky at a sky index, as content/skies.json gives it (read on first use); nullptr for a
    // negative index.
    const platform::Sky* Sky(int index);
    // The sky of content/skies.json with this name, or nullptr.
    const platform::Sky* SkyNamed(std::string_view name);
    // A picture by name (a path inside the content's resources, without ".png"), sized from
    // its file.
    const platform::Sprite* Picture(std::string_view name);
    // Every picture asked for so far.
    const std::deque<platform::Sprite>& pictures() const { return pictures_; }

  private:
    void Refuse(const std::string& error);
    void LoadSkies();
    std::optional<LevelFile> ReadLevel(const std::string& path, std::string* error);
    bool loaded_ = false;
    // By number: the catalogue's level before a user level took its place (none: no level).
    std::map<int, std::optional<LevelFile>> setAside_;
    std::deque<platform::AudioClip> clips_;
    std::deque<platform::Sky> skies_;
    std::deque<platform::Sprite> pictures_;
};

}  // namespace game
