/*
 * Checks the replay text format and the capture of live input that feeds it. A replay is a JSON
 * header line, lines for frames and at most one ghost path, and a closing line with the SHA-256 of
 * all that precedes it. Sample goes through Serialize and Parse for the round trip and for damaged
 * copies, while Stamped puts a valid digest on handwritten lines so that a refusal comes from the
 * line itself. A refused Parse returns nothing and leaves its reason in `error`. The last test
 * uses no text and moves input between the controls and a ReplayInput.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/input/input.h"
#include "platform/input/mobile_controls.h"
#include "platform/storage/storage.h"
#include "runs/replay.h"
#include "support/test_scene.h"

namespace {

using game::Replay;
using game::ReplayFrame;

Replay Sample() {
    Replay r;
    r.version = "1.2.3";
    r.mode = "time";
    r.level = 4;
    r.car = 2;
    r.seed = 77;
    ReplayFrame f;
    f.seconds = 1.0f / 60.0f;
    // The changes below to frames 10, 11, 50 and 60 split these 100 into eight runs of equal
    // frames: 0-9, 10, 11, 12-49, 50, 51-59, 60 and 61-99. That is why the round-trip test can
    // expect fewer than 20 lines.
    for (int i = 0; i < 100; ++i)
        r.frames.push_back(f);
    r.frames[10].input.analog = {0.7f, 0.0f, -0.3f};
    r.frames[11].input.taps = {"Canvas/Controls/Nitro Button"};
    r.frames[50].input.keys = 1u << 3;
    // One frame of another length, so a format that stored a single length for the whole run would
    // fail the round trip.
    r.frames[50].seconds = 0.0213f;
    // A float whose shortest decimal form is long: it must still come back bit for bit.
    r.frames[60].input.wheel = std::nextafter(1.0f / 3.0f, 1.0f);
    game::GhostTrack& path = r.ghost.emplace();
    path.level = 4;
    path.duration = 0.2f;
    // The float just above 3 checks that path positions, like the wheel value, keep their last
    // bit.
    path.poses = {{{0.0f, 1.0f, 2.0f}}, {{0.5f, 1.0f, std::nextafter(3.0f, 4.0f)}}};
    return r;
}

// A replay file around `body` (its lines after the header), stamped with its own digest.
std::string Stamped(const std::string& body) {
    const std::string text =
        "{\"replay\":2,\"version\":\"1.2.3\",\"mode\":\"time\",\"level\":4,\"car\":2,"
        "\"seed\":77}\n" +
        body;
    // The digest covers the text up to and including the newline before it, but not its own line.
    return text + "{\"sha256\":\"" + platform::Sha256Hex(text) + "\"}\n";
}

TEST(Replay, RoundTripsExactlyAndStaysCompact) {
    Replay r = Sample();
    std::string text = r.Serialize();
    std::string error;
    auto back = Replay::Parse(text, "1.2.3", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->mode, "time");
    EXPECT_EQ(back->level, 4);
    EXPECT_EQ(back->car, 2);
    EXPECT_EQ(back->seed, 77u);
    ASSERT_EQ(back->frames.size(), r.frames.size());
    for (std::size_t i = 0; i < r.frames.size(); ++i) {
        // Exact equality is meant: a frame length off by one bit could make a replayed run drift
        // from the recorded one.
        EXPECT_EQ(back->frames[i].seconds, r.frames[i].seconds) << i;
        EXPECT_TRUE(back->frames[i].input.SameHeld(r.frames[i].input)) << i;
        EXPECT_EQ(back->frames[i].input.taps, r.frames[i].input.taps) << i;
    }
    ASSERT_TRUE(back->ghost);
    ASSERT_EQ(back->ghost->poses.size(), 2u);
    EXPECT_EQ(back->ghost->poses[1].position, r.ghost->poses[1].position);
    // Writing the parsed replay again must give the same bytes, which also covers fields not
    // compared one by one above.
    EXPECT_EQ(back->Serialize(), text);
    // Runs of unchanged frames are counted, not written.
    EXPECT_LT(std::count(text.begin(), text.end(), '\n'), 20);
}

TEST(Replay, ForeignOrDamagedReplaysAreRefusedWithAClearMessage) {
    std::string text = Sample().Serialize();
    std::string error;
    // The text is intact here, so the version alone is enough to refuse it.
    EXPECT_FALSE(Replay::Parse(text, "1.2.4", error));
    EXPECT_EQ(error, "the replay was recorded by version 1.2.3, this is 1.2.4");

    std::string flipped = text;
    // Swaps 8 characters for 8 and leaves valid JSON with a plausible value, so nothing but the
    // digest can tell.
    flipped.replace(flipped.find("\"keys\":0"), 8, "\"keys\":1");
    EXPECT_FALSE(Replay::Parse(flipped, "1.2.3", error));
    EXPECT_EQ(error, "the replay is damaged (its digest does not match)");

    // Valid JSON is not enough: without the replay field the text is not taken for a replay at
    // all.
    EXPECT_FALSE(Replay::Parse("{\"json\": true}", "1.2.3", error));
    EXPECT_EQ(error, "not a replay file");
    // No message is checked here, only that half a file is refused.
    EXPECT_FALSE(Replay::Parse(text.substr(0, text.size() / 2), "1.2.3", error));

    // A well-formed digest over bad fields still fails on the field.
    Replay bad = Sample();
    // Serialize writes the unknown mode as it stands and stamps a matching digest, so the refusal
    // has to come from Parse.
    bad.mode = "racing";
    EXPECT_FALSE(Replay::Parse(bad.Serialize(), "1.2.3", error));
    EXPECT_EQ(error, "replay line 1: $.mode: unknown mode 'racing'");
}

TEST(Replay, OtherFormatsAreRefusedNamingTheirFormat) {
    // None of these ends in a valid digest, yet each message names the format, so the format has
    // to be judged before the digest. In the last case the format is the string "2", which does
    // not pass for the number 2.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"stuntyard-replay 1\nversion 1.2.3\nmode time\nlevel 4\ncar 2\nseed 77\nsha256 00\n",
         "the replay has format 1, this game reads format 2"},
        {"{\"replay\":3,\"version\":\"1.2.3\"}\n{\"sha256\":\"00\"}\n",
         "the replay has format 3, this game reads format 2"},
        {"{\"replay\":\"2\"}\n", "the replay has format \"2\", this game reads format 2"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Replay::Parse(c.text, "1.2.3", error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(Replay, AFaultyLineIsNamedWithItsField) {
    // Holds the frame fields except throttle, which each case adds, sets out of range or leaves
    // out.
    const std::string frame =
        "\"seconds\":0.0166,\"keys\":0,\"buttons\":0,\"scheme\":0,\"wheel\":0,\"tilt\":0,"
        "\"brake\":0,\"steer\":0";
    const std::string kPath =
        "{\"level\":4,\"car\":2,\"interval\":0.1,\"duration\":1,\"poses\":[[0,0,0,0,0,0,1]]}";
    const struct {
        std::string body;
        std::string error;
    } cases[] = {
        {"{\"frames\":2," + frame + ",\"throttle\":1.5}\n",
         "replay line 2: $.throttle: 1.5 is outside 0 to 1"},
        {"{\"frames\":2," + frame + ",\"throttle\":0,\"taps\":[\"Canvas/Play\"]}\n",
         "replay line 2: $.taps: taps belong to a single frame"},
        {"{\"frames\":1," + frame + ",\"throttle\":0,\"taps\":[\"\"]}\n",
         "replay line 2: $.taps[0]: is not an object path"},
        {"{\"frames\":1," + frame + "}\n", "replay line 2: $.throttle: is missing"},
        {"{\"frames\":1," + frame + ",\"throttle\":0,\"nitro\":1}\n",
         "replay line 2: $.nitro: is not a known field"},
        {"\n{\"frames\":1,\n", "replay line 3: not valid JSON"},
        {"{\"ghost\":{\"level\":4}}\n",
         "replay line 2: a ghost needs level, car, interval, duration and poses"},
        {"{\"ghost\":" + kPath + "}\n{\"ghost\":" + kPath + "}\n",
         "replay line 3: $.ghost: a replay has one path"},
        {"{\"ghost\":" + kPath + ",\"car\":1}\n", "replay line 2: $.car: is not a known field"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Replay::Parse(Stamped(c.body), "1.2.3", error)) << c.body;
        EXPECT_EQ(error, c.error) << c.body;
    }
    std::string error;
    // The counterpart to the faults above: the same fields with throttle at its upper bound of 1
    // are accepted, and a count of 2 unfolds into two full frames.
    auto two =
        Replay::Parse(Stamped("{\"frames\":2," + frame + ",\"throttle\":1}\n"), "1.2.3", error);
    ASSERT_TRUE(two) << error;
    ASSERT_EQ(two->frames.size(), 2u);
    EXPECT_EQ(two->frames[1].input.analog.throttle, 1.0f);
}

TEST(Replay, CaptureAndApplyCarryEveryHeldInput) {
    testing_support::TestScene scene;
    using platform::MobileControls;
    // Each kind of input gets a value other than its resting one, so that one left out by Capture
    // or Apply can be noticed.
    platform::Input::SetKey(platform::KeyCode::Space, true);
    MobileControls::SetButton(platform::MobileButton::Brake, true);
    MobileControls::SetScheme(platform::MobileControlScheme::Tilt);
    MobileControls::SetTilt(-0.5f);
    MobileControls::SetSteeringWheel(0.25f);
    MobileControls::SetAnalog({0.5f, 0.25f, 0.125f});
    game::ReplayInput held = Replay::Capture();

    // Clears the controls first; otherwise the checks after the second Apply would pass on values
    // that had simply stayed in place.
    Replay::Apply(game::ReplayInput{});
    EXPECT_FALSE(platform::Input::GetKey(platform::KeyCode::Space));
    EXPECT_EQ(MobileControls::scheme(), platform::MobileControlScheme::TouchButtons);
    Replay::Apply(held);
    EXPECT_TRUE(Replay::Capture().SameHeld(held));
    // Reads the controls directly, because an input missing from Capture would be missing on both
    // sides of the SameHeld comparison.
    EXPECT_TRUE(MobileControls::button(platform::MobileButton::Brake));
    EXPECT_EQ(MobileControls::tilt(), -0.5f);
}

}  // namespace
