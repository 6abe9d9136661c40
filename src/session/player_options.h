#pragma once

#include "platform/core/engine_service.h"

namespace game {

// The player's settings of the options screen. The sound switch, the music volume and the
// control scheme are the session's own (GameManager's soundOff, soundVal and the scheme flags,
// which the menus' sound buttons and the in-level control button change too); this record
// holds the rest and keeps all of them in the prefs, so they survive a restart.
struct OptionsRecord {
    int width = 1280;  // the window's size when not full screen
    int height = 720;
    bool fullscreen = true;
    bool vsync = true;
    int quality = 1;          // 0 low, 1 medium, 2 high
    int fieldOfView = 60;     // degrees of the driving view at rest
    int effectsVolume = 100;  // percent
    bool operator==(const OptionsRecord&) const = default;
};

enum class ControlScheme { Buttons, SteeringWheel, Tilt, Count };

// The options as kept: read from the prefs on first use, where a value out of its range reads
// as its default with one warning naming every such key; written back key by key when changed.
// Main thread.
class PlayerOptions : public platform::EngineService {
  public:
    // Prefs keys. "GraphicsQuality" is also what --quality falls back to.
    static constexpr const char* kQualityKey = "GraphicsQuality";
    static constexpr const char* kWidthKey = "WindowWidth";
    static constexpr const char* kHeightKey = "WindowHeight";
    static constexpr const char* kFullscreenKey = "Fullscreen";
    static constexpr const char* kVSyncKey = "VSync";
    static constexpr const char* kFieldOfViewKey = "FieldOfView";
    static constexpr const char* kEffectsVolumeKey = "EffectsVolume";
    static constexpr const char* kMusicVolumeKey = "MusicVolume";
    static constexpr const char* kSoundOffKey = "SoundOff";
    static constexpr const char* kControlSchemeKey = "ControlScheme";
    static constexpr int kDefaultFieldOfView = 60;

    // The engine's options, read (and the session's sound and scheme set from them) on the
    // first call.
    static PlayerOptions& Current();

    const OptionsRecord& record() const { return record_; }
    // The fullscreen choice came from the prefs rather than the default.
    bool fullscreenChosen() const { return fullscreenChosen_; }
    bool sizeChosen() const { return sizeChosen_; }
    // Keeps `record` (its values brought into range), writes the keys that changed and applies
    // the effects volume.
    void Set(const OptionsRecord& record);
    // Shows what the window really opened with (the command line may choose for one run)
    // without keeping it for the next start.
    void Adopt(const OptionsRecord& record) { record_ = record; }
    // Writes the session's sound switch, music volume and control scheme to the prefs, and
    // puts the music volume on the music bus.
    void StoreSession();

    static ControlScheme SchemeOfSession();
    // Sets the session's scheme flags and the on-screen control scheme.
    static void UseScheme(ControlScheme scheme);

  private:
    void Load();
    bool loaded_ = false;
    bool fullscreenChosen_ = false;
    bool sizeChosen_ = false;
    OptionsRecord record_;
};

}  // namespace game
