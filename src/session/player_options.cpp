/*
 * Carries settings between the stored preferences, the options record and the GameManager session.
 * Current loads them on first use; Load checks each key against its range and puts music volume,
 * sound and control scheme into the session instead of the record. Set clamps and stores the
 * record's options, while StoreSession writes back the three that live in the session. Volumes are
 * stored as whole percent and handed to the audio listener as 0..1.
 */
#include "session/player_options.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/audio_listener.h"
#include "platform/core/log.h"
#include "platform/core/service_registry.h"
#include "platform/input/mobile_controls.h"
#include "platform/storage/player_prefs.h"
#include "session/game_manager.h"

namespace game {

namespace {

// Both ends are allowed values.
struct Range {
    int low;
    int high;
};

constexpr Range kWidth{640, 7680};
constexpr Range kHeight{480, 4320};
constexpr Range kSwitch{0, 1};
constexpr Range kQuality{0, 2};
constexpr Range kFieldOfView{50, 100};
constexpr Range kPercent{0, 100};
// The stored number is the enum value itself, so reordering ControlScheme would change what an
// already kept choice means.
constexpr Range kScheme{0, static_cast<int>(ControlScheme::Count) - 1};

// Reads the prefs for one setting: absent keeps `fallback`; out of range keeps it too and
// names the key in `faults`.
int ReadKey(const char* key, Range range, int fallback, std::string& faults, bool* present) {
    if (!platform::PlayerPrefs::HasKey(key))
        return fallback;
    const int value = platform::PlayerPrefs::GetInt(key, fallback);
    if (value < range.low || value > range.high) {
        // Faults are gathered into one text for a single warning; a quality of 5 adds its key
        // followed by 5 (0..2).
        faults += (faults.empty() ? "" : ", ") + std::string(key) + " " + std::to_string(value) +
                  " (" + std::to_string(range.low) + ".." + std::to_string(range.high) + ")";
        return fallback;
    }
    // Set only for an accepted value and otherwise left alone, so the caller's flag has to start
    // out false.
    if (present)
        *present = true;
    return value;
}

// Writes only what changed: every write rewrites the prefs file.
void Store(const char* key, int value) {
    // HasKey is needed because the fallback given to GetInt is the wanted value itself: an absent
    // key would otherwise look as if it were already stored.
    if (!platform::PlayerPrefs::HasKey(key) || platform::PlayerPrefs::GetInt(key, value) != value)
        platform::PlayerPrefs::SetInt(key, value);
}

int Percent(float volume) {
    // Rounds to the nearest percent, so 0.746 gives 75, and a percent turned into a volume by Load
    // comes back as the same number. A NaN would pass through the clamp and has no defined
    // rounding, so non-finite volumes become 0.
    return std::isfinite(volume)
               ? static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * 100.0f))
               : 0;
}

// Clamps to the nearest limit, unlike ReadKey, which falls back: a wanted width of 100 becomes 640
// here, while a stored 100 is read as the default.
OptionsRecord InRange(OptionsRecord r) {
    r.width = std::clamp(r.width, kWidth.low, kWidth.high);
    r.height = std::clamp(r.height, kHeight.low, kHeight.high);
    r.quality = std::clamp(r.quality, kQuality.low, kQuality.high);
    r.fieldOfView = std::clamp(r.fieldOfView, kFieldOfView.low, kFieldOfView.high);
    r.effectsVolume = std::clamp(r.effectsVolume, kPercent.low, kPercent.high);
    return r;
}

}  // namespace

PlayerOptions& PlayerOptions::Current() {
    PlayerOptions& options = platform::Service<PlayerOptions>();
    if (!options.loaded_)
        options.Load();
    return options;
}

void PlayerOptions::Load() {
    // Raised first, so a call to Current made during the load would not start another one.
    loaded_ = true;
    std::string faults;
    const OptionsRecord d;
    OptionsRecord& r = record_;
    bool width = false;
    bool height = false;
    r.width = ReadKey(kWidthKey, kWidth, d.width, faults, &width);
    r.height = ReadKey(kHeightKey, kHeight, d.height, faults, &height);
    // A size counts as chosen only when both keys were present and in range; a kept width alone
    // still goes into the record but leaves this false.
    sizeChosen_ = width && height;
    r.fullscreen = ReadKey(kFullscreenKey, kSwitch, d.fullscreen, faults, &fullscreenChosen_) != 0;
    r.vsync = ReadKey(kVSyncKey, kSwitch, d.vsync, faults, nullptr) != 0;
    r.quality = ReadKey(kQualityKey, kQuality, d.quality, faults, nullptr);
    r.fieldOfView = ReadKey(kFieldOfViewKey, kFieldOfView, d.fieldOfView, faults, nullptr);
    r.effectsVolume = ReadKey(kEffectsVolumeKey, kPercent, d.effectsVolume, faults, nullptr);

    GameManager& session = GameManager::Instance();
    // The session's current volume is the fallback. It goes through whole percent even when no key
    // is kept, so 0.746 becomes 0.75.
    const int music =
        ReadKey(kMusicVolumeKey, kPercent, Percent(session.soundVal), faults, nullptr);
    session.soundVal = static_cast<float>(music) / 100.0f;
    session.soundOff = ReadKey(kSoundOffKey, kSwitch, session.soundOff, faults, nullptr) != 0;
    // Only a kept choice changes the scheme: the session's flags stand otherwise.
    bool schemeKept = false;
    // The fallback of 0 is never applied, because the scheme is used only when schemeKept was set.
    const int scheme = ReadKey(kControlSchemeKey, kScheme, 0, faults, &schemeKept);
    if (schemeKept)
        UseScheme(static_cast<ControlScheme>(scheme));
    if (!faults.empty())
        platform::Log::Warning("Options out of range, read as their defaults: " + faults);
    platform::AudioListener::SetMusicVolume(session.soundVal);
    platform::AudioListener::SetEffectsVolume(static_cast<float>(r.effectsVolume) / 100.0f);
}

void PlayerOptions::Set(const OptionsRecord& wanted) {
    const OptionsRecord r = InRange(wanted);
    Store(kWidthKey, r.width);
    Store(kHeightKey, r.height);
    Store(kFullscreenKey, r.fullscreen ? 1 : 0);
    Store(kVSyncKey, r.vsync ? 1 : 0);
    Store(kQualityKey, r.quality);
    Store(kFieldOfViewKey, r.fieldOfView);
    Store(kEffectsVolumeKey, r.effectsVolume);
    // The record takes the clamped values, so it matches what was just stored.
    record_ = r;
    // Any Set counts as a choice of both size and fullscreen, even when the values equal the
    // defaults.
    sizeChosen_ = fullscreenChosen_ = true;
    platform::AudioListener::SetEffectsVolume(static_cast<float>(r.effectsVolume) / 100.0f);
}

void PlayerOptions::StoreSession() {
    const GameManager& session = GameManager::Instance();
    Store(kMusicVolumeKey, Percent(session.soundVal));
    Store(kSoundOffKey, session.soundOff ? 1 : 0);
    Store(kControlSchemeKey, static_cast<int>(SchemeOfSession()));
    platform::AudioListener::SetMusicVolume(session.soundVal);
}

ControlScheme PlayerOptions::SchemeOfSession() {
    // As the in-level control button reads them: the wheel first, then tilt.
    const GameManager& session = GameManager::Instance();
    if (session.steerControl)
        return ControlScheme::SteeringWheel;
    if (session.tiltControl)
        return ControlScheme::Tilt;
    // buttonControl is not consulted: with neither other flag set the answer is Buttons, whatever
    // it holds.
    return ControlScheme::Buttons;
}

// Derives all three flags from one value, so at most one is true afterwards, and gives the input
// layer the matching scheme. It stores nothing; the choice is kept by StoreSession, which reads it
// back from these flags.
void PlayerOptions::UseScheme(ControlScheme scheme) {
    GameManager& session = GameManager::Instance();
    session.steerControl = scheme == ControlScheme::SteeringWheel;
    session.tiltControl = scheme == ControlScheme::Tilt;
    session.buttonControl = scheme == ControlScheme::Buttons;
    platform::MobileControls::SetScheme(
        scheme == ControlScheme::SteeringWheel ? platform::MobileControlScheme::SteeringWheel
        : scheme == ControlScheme::Tilt        ? platform::MobileControlScheme::Tilt
                                               : platform::MobileControlScheme::TouchButtons);
}

}  // namespace game
