#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/physics/vehicle_controller.h"
#include "window/sound_mixer.h"

namespace {

using desktop::SoundMixer;
using platform::AudioCommand;
using platform::AudioCommandKind;
using platform::AudioView;

float Loudness(SoundMixer& mixer, int frames = 4800) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2, 0.0f);
    mixer.Mix(out.data(), frames);
    double sum = 0.0;
    for (float s : out) {
        EXPECT_LE(std::fabs(s), 1.0f);
        sum += static_cast<double>(s) * s;
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(out.size())));
}

TEST(SoundMixer, PlaysStartsAndOneShotsUntilStoppedPausedOrSuspended) {
    SoundMixer mixer;  // not opened: mixing still works, nothing reaches a device
    AudioView audio;
    audio.commands = {{AudioCommandKind::Start, 1, "engine", 1.0f, 0.8f, 1.0f, true}};
    mixer.Apply(audio);
    float engine = Loudness(mixer);
    EXPECT_GT(engine, 0.05f);
    // A looping voice keeps going long past its clip's length.
    for (int i = 0; i < 20; ++i)
        Loudness(mixer);
    EXPECT_GT(Loudness(mixer), 0.05f);

    audio.commands = {{AudioCommandKind::Update, 1, "engine", 1.0f, 0.0f, 2.0f, true}};
    mixer.Apply(audio);
    EXPECT_EQ(Loudness(mixer), 0.0f);  // muted

    audio.commands = {{AudioCommandKind::Stop, 1, {}, 0.0f, 0.0f, 1.0f, false},
                      {AudioCommandKind::OneShot, 1, "coin", 0.3f, 1.0f, 1.0f, false}};
    mixer.Apply(audio);
    EXPECT_GT(Loudness(mixer), 0.01f);
    for (int i = 0; i < 10; ++i)
        Loudness(mixer);
    EXPECT_EQ(Loudness(mixer), 0.0f);  // the one-shot played out; the engine was stopped
    EXPECT_EQ(mixer.voiceCount(), 0);

    audio.commands = {{AudioCommandKind::Start, 2, "music", 30.0f, 1.0f, 1.0f, true}};
    audio.paused = true;
    mixer.Apply(audio);
    EXPECT_EQ(Loudness(mixer), 0.0f);  // the game's global pause
    audio.commands.clear();
    audio.paused = false;
    mixer.Apply(audio);
    mixer.SetSuspended(true);
    EXPECT_EQ(Loudness(mixer), 0.0f);  // the window is out of focus
    mixer.SetSuspended(false);
    EXPECT_GT(Loudness(mixer), 0.01f);
}

// Pitches and volumes come from game state; values that are not numbers, or far out, play as
// something sane and never move a voice outside its clip.
TEST(SoundMixer, BadPitchesAndVolumesNeverLeaveTheClip) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float bad : {nan, inf, -inf, 1e30f, -1e30f, -2.0f}) {
        SCOPED_TRACE(bad);
        SoundMixer mixer;
        AudioView audio;
        audio.commands = {{AudioCommandKind::Start, 1, "engine", 1.0f, 0.8f, bad, true},
                          {AudioCommandKind::Start, 2, "music", 1.0f, bad, 1.0f, true},
                          {AudioCommandKind::OneShot, 3, "coin", 0.3f, bad, 1.0f, false}};
        mixer.Apply(audio);
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(std::isfinite(Loudness(mixer)));
        audio.commands = {{AudioCommandKind::Update, 2, "music", 1.0f, 0.5f, bad, true}};
        mixer.Apply(audio);
        EXPECT_TRUE(std::isfinite(Loudness(mixer)));
        EXPECT_GE(mixer.voiceCount(), 2);
    }
}

TEST(SoundMixer, ClipsAreMadeFromTheirNamesTheSameWayEveryTime) {
    desktop::SynthClip engine = desktop::SynthesiseClip("EngineSound", 3.0f);
    EXPECT_TRUE(engine.loopable);
    desktop::SynthClip beep = desktop::SynthesiseClip("CountDown", 1.0f);
    EXPECT_FALSE(beep.loopable);
    EXPECT_LE(beep.samples.size(), static_cast<std::size_t>(desktop::kMixRate) / 4);
    EXPECT_EQ(desktop::SynthesiseClip("Crash", 2.0f).samples,
              desktop::SynthesiseClip("Crash", 2.0f).samples);
    EXPECT_NE(desktop::SynthesiseClip("coin", 0.5f).samples,
              desktop::SynthesiseClip("star", 0.5f).samples);
    // The car's squeal and wind hold while their volume follows the slip and the speed; the
    // landing thump is one short hit.
    EXPECT_TRUE(desktop::SynthesiseClip("tyre_squeal", 0.5f).loopable);
    EXPECT_TRUE(desktop::SynthesiseClip("wind_rush", 2.0f).loopable);
    desktop::SynthClip thump = desktop::SynthesiseClip("landing_thump", 0.4f);
    EXPECT_FALSE(thump.loopable);
    EXPECT_LE(thump.samples.size(), static_cast<std::size_t>(desktop::kMixRate) / 2);
}

// The music is recorded (scripts/make_music.py) and read at the mixer's rate; a name that is not
// a plain one never reaches the file system, and a clip without a file is made from its name.
TEST(SoundMixer, RecordedMusicIsReadAndOnlyPlainNamesAreLookedUp) {
    const char* content = std::getenv("STUNTYARD_CONTENT_DIR");
    ASSERT_NE(content, nullptr);
    const std::string sounds = std::string(content) + "/sounds";
    for (const char* name : {"music_menu", "music_drive"}) {
        std::optional<desktop::SynthClip> music = desktop::LoadClipFile(sounds, name);
        ASSERT_TRUE(music) << name;
        EXPECT_TRUE(music->loopable);
        EXPECT_GT(music->samples.size(), static_cast<std::size_t>(desktop::kMixRate) * 10) << name;
    }
    for (const char* name : {"../sounds/music_menu", "music_menu.wav", "", "no_such_clip"})
        EXPECT_FALSE(desktop::LoadClipFile(sounds, name)) << name;
    // The mixer plays the recorded music where there is one.
    SoundMixer mixer(sounds);
    AudioView audio;
    AudioCommand start{AudioCommandKind::Start, 1, "music_drive", 15.0f, 1.0f, 1.0f, true};
    start.music = true;
    audio.commands = {start};
    mixer.Apply(audio);
    EXPECT_GT(Loudness(mixer), 0.05f);
}

// A tapped button ticks once, briefly, on the effects bus.
TEST(SoundMixer, AButtonTapTicksShortlyOnTheEffectsBus) {
    SoundMixer mixer;
    AudioView audio;
    mixer.Apply(audio);
    mixer.Click();
    EXPECT_GT(Loudness(mixer, 1920), 0.01f);
    EXPECT_EQ(Loudness(mixer), 0.0f);  // over within its first 40 ms
    audio.effectsVolume = 0.0f;
    mixer.Apply(audio);
    mixer.Click();
    EXPECT_EQ(Loudness(mixer, 1920), 0.0f);
    EXPECT_LE(desktop::SynthesiseClip(desktop::kClickClip, 1.0f).samples.size(),
              static_cast<std::size_t>(desktop::kMixRate) / 20);
}

// Music and effects each follow their own bus: a voice is scaled by its bus's level and not by
// the other's. Each case mixes the same opening frames, so loudness compares exactly.
TEST(SoundMixer, MusicAndEffectsFollowOnlyTheirOwnVolume) {
    const struct {
        float music;
        float effects;
    } cases[] = {{1.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 0.25f}, {0.0f, 1.0f}, {1.0f, 0.0f}};
    auto heard = [](bool musicBus, float music, float effects) {
        SoundMixer mixer;
        AudioView audio;
        audio.musicVolume = music;
        audio.effectsVolume = effects;
        AudioCommand start{AudioCommandKind::Start,
                           1,
                           musicBus ? "music_menu" : "wind_rush",
                           8.0f,
                           0.8f,
                           1.0f,
                           true};
        start.music = musicBus;
        audio.commands = {start};
        mixer.Apply(audio);
        return Loudness(mixer);
    };
    const float fullMusic = heard(true, 1.0f, 1.0f);
    const float fullEffects = heard(false, 1.0f, 1.0f);
    ASSERT_GT(fullMusic, 0.01f);
    ASSERT_GT(fullEffects, 0.01f);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << ", effects " << c.effects);
        EXPECT_NEAR(heard(true, c.music, c.effects), fullMusic * c.music, 1e-4f);
        EXPECT_NEAR(heard(false, c.music, c.effects), fullEffects * c.effects, 1e-4f);
    }
}

// The engine is two layers over one hum: the whine rises with the revs in each gear and falls
// away when the gear changes up, while the body of the hum stays the stronger layer.
TEST(SoundMixer, EngineLayersFollowTheRevsThroughTheGears) {
    using platform::VehicleController;
    const float top = 180.0f;
    const desktop::EngineLayers idle =
        desktop::EngineLayersAt(VehicleController::EnginePitch(0.0f, top));
    EXPECT_FLOAT_EQ(idle.body, 1.0f);
    EXPECT_FLOAT_EQ(idle.whine, 0.0f);
    float last = -1.0f;
    for (float kmh = 0.0f; kmh < top / 5.0f; kmh += 2.0f) {  // first gear
        const float whine = desktop::EngineLayersAt(VehicleController::EnginePitch(kmh, top)).whine;
        EXPECT_GE(whine, last) << kmh;
        last = whine;
    }
    const float beforeChange =
        desktop::EngineLayersAt(VehicleController::EnginePitch(top / 5.0f - 0.5f, top)).whine;
    const float afterChange =
        desktop::EngineLayersAt(VehicleController::EnginePitch(top / 5.0f + 0.5f, top)).whine;
    EXPECT_LT(afterChange, beforeChange);
    const desktop::EngineLayers flatOut =
        desktop::EngineLayersAt(VehicleController::EnginePitch(top, top));
    EXPECT_GT(flatOut.whine, 0.4f);
    EXPECT_GT(flatOut.body, flatOut.whine);
    for (float bad : {std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity(), -1e30f}) {
        const desktop::EngineLayers layers = desktop::EngineLayersAt(bad);
        EXPECT_TRUE(std::isfinite(layers.body) && std::isfinite(layers.whine)) << bad;
    }
}

}  // namespace
