#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

}  // namespace
