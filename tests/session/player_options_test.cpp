/*
 * Checks that the player's options come back after a restart, that stored values out of range fall
 * back to defaults, and that values passed to Set are clamped. A restart is played by ending one
 * TestScene and building another whose config names the same DataFolder. The first scene stores
 * the values, the second reads them, and the checks look at the options record, at GameManager's
 * sound and control flags, and at the platform's audio and input state.
 */
#include "session/player_options.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/audio/audio_listener.h"
#include "platform/input/mobile_controls.h"
#include "platform/storage/player_prefs.h"
#include "session/game_manager.h"
#include "support/data_folder.h"
#include "support/test_scene.h"

namespace {

using game::ControlScheme;
using game::GameManager;
using game::OptionsRecord;
using game::PlayerOptions;

// Replaces just the data path of a default config, so two scenes given the same folder work on the
// same stored prefs.
platform::EngineConfig On(const std::string& folder) {
    platform::EngineConfig config;
    config.persistentDataPath = folder;
    return config;
}

// Everything the options screen sets, and the session's sound and scheme beside it, read back
// the same by the next "process" on that data folder.
TEST(PlayerOptions, EverySettingSurvivesARestart) {
    // Declared outside the inner block so that the folder outlives the first scene.
    testing_support::DataFolder folder;
    // The last field is a percentage: 40 here is read back below as an effects volume of 0.4.
    const OptionsRecord chosen{1600, 900, false, false, 2, 75, 40};
    {
        testing_support::TestScene scene(On(folder.path()));
        PlayerOptions& options = PlayerOptions::Current();
        // A fresh folder gives the default record, so what the second scene reads must come from
        // the Set below.
        EXPECT_EQ(options.record(), OptionsRecord{});
        options.Set(chosen);
        GameManager::Instance().soundVal = 0.3f;
        GameManager::Instance().soundOff = true;
        PlayerOptions::UseScheme(ControlScheme::Tilt);
        // Called after the sound fields and the scheme are set, so that it has their new values to
        // store.
        options.StoreSession();
    }
    testing_support::TestScene scene(On(folder.path()));
    const PlayerOptions& options = PlayerOptions::Current();
    EXPECT_EQ(options.record(), chosen);
    // A size counts as chosen once a valid one is stored; the next test gets false when the stored
    // size is refused.
    EXPECT_TRUE(options.sizeChosen());
    EXPECT_TRUE(options.fullscreenChosen());
    const GameManager& session = GameManager::Instance();
    EXPECT_FLOAT_EQ(session.soundVal, 0.3f);
    EXPECT_TRUE(session.soundOff);
    EXPECT_TRUE(session.tiltControl);
    // The scheme is spread over three flags, and exactly one may be on.
    EXPECT_FALSE(session.steerControl || session.buttonControl);
    EXPECT_EQ(platform::MobileControls::scheme(), platform::MobileControlScheme::Tilt);
    // The music volume follows soundVal even while soundOff is true, so turning the sound off does
    // not lose the level.
    EXPECT_FLOAT_EQ(platform::AudioListener::musicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(platform::AudioListener::effectsVolume(), 0.4f);
    EXPECT_EQ(scene.CountLogPrefix(platform::LogLevel::Warning, ""), 0);
}

// A prefs file edited by hand (or by another build) with values out of range: each reads as its
// default, the values in range are kept, and one warning names every key that was refused.
TEST(PlayerOptions, ValuesOutOfRangeReadAsTheirDefaultsWithOneWarning) {
    // Width 12 and height 100000 lie outside the limits of 640 and 4320 that the last test shows
    // for Set.
    const struct {
        const char* key;
        int value;
    } bad[] = {
        {PlayerOptions::kWidthKey, 12},        {PlayerOptions::kHeightKey, 100000},
        {PlayerOptions::kFullscreenKey, 2},    {PlayerOptions::kVSyncKey, -1},
        {PlayerOptions::kFieldOfViewKey, 500}, {PlayerOptions::kEffectsVolumeKey, 101},
        {PlayerOptions::kMusicVolumeKey, -5},  {PlayerOptions::kSoundOffKey, 7},
        {PlayerOptions::kControlSchemeKey, 3},
    };
    testing_support::DataFolder folder;
    {
        testing_support::TestScene scene(On(folder.path()));
        for (const auto& b : bad)
            platform::PlayerPrefs::SetInt(b.key, b.value);
        // 2 is the highest quality Set lets through, so this key must survive among the refused
        // ones.
        platform::PlayerPrefs::SetInt(PlayerOptions::kQualityKey, 2);
    }
    testing_support::TestScene scene(On(folder.path()));
    OptionsRecord expected;
    expected.quality = 2;
    EXPECT_EQ(PlayerOptions::Current().record(), expected);
    EXPECT_FALSE(PlayerOptions::Current().sizeChosen());
    EXPECT_FALSE(PlayerOptions::Current().fullscreenChosen());
    EXPECT_FLOAT_EQ(GameManager::Instance().soundVal, 1.0f);
    EXPECT_FALSE(GameManager::Instance().soundOff);
    EXPECT_TRUE(GameManager::Instance().buttonControl);
    const auto warnings = scene.LogTexts(platform::LogLevel::Warning);
    // An ASSERT, because the checks below index warnings[0].
    ASSERT_EQ(warnings.size(), 1u);
    for (const auto& b : bad)
        EXPECT_NE(warnings[0].find(b.key), std::string::npos) << warnings[0];
    EXPECT_EQ(warnings[0].find(PlayerOptions::kQualityKey), std::string::npos) << warnings[0];
}

// What the screen hands over is brought into range before it is kept.
TEST(PlayerOptions, ASettingOutOfRangeIsKeptAtItsNearestLimit) {
    testing_support::TestScene scene;
    PlayerOptions& options = PlayerOptions::Current();
    // Unlike a stored value, which falls back to its default, a value passed to Set moves to the
    // nearest limit: 100 becomes 640, 100000 becomes 4320, 9 becomes 2, 10 becomes 50 and 250
    // becomes 100.
    options.Set({100, 100000, true, true, 9, 10, 250});
    EXPECT_EQ(options.record(), (OptionsRecord{640, 4320, true, true, 2, 50, 100}));
    EXPECT_FLOAT_EQ(platform::AudioListener::effectsVolume(), 1.0f);
}

}  // namespace
