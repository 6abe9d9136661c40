/*
 * Runs game::RunHeadless from scripts, a replay file and a frame callback, and checks its exit
 * codes and what it leaves behind. RegisterTrack loads a small scene whose whole state is
 * Runner::distance; a test then fills HeadlessOptions and lets RunHeadless step that scene. The
 * distance is static and outlives its scene, so a test that compares it has to zero it before the
 * run. The catalogue test runs no frames: it calls PrepareLevelStart and then UseCar.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "content/game_content.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/input/mobile_controls.h"
#include "platform/storage/storage.h"
#include "platform/ui/button.h"
#include "runs/headless_run.h"
#include "runs/level_start.h"
#include "runs/replay.h"
#include "session/game_manager.h"
#include "support/test_scene.h"

namespace {

using testing_support::TestScene;

// Moves with the analog throttle every frame and jumps ahead on a tap: enough state for a run
// to be told apart from another.
class Runner : public platform::Behaviour {
  public:
    // Static, so the tap listener and the tests reach it without holding a Runner. Loading a scene
    // does not reset it.
    static inline double distance = 0.0;
    void Update() override {
        // Scaling by frame time makes the total depend on every frame's length as well as its
        // throttle, so a replay that got either wrong would end elsewhere.
        distance += platform::MobileControls::Read().throttle * platform::Time::deltaTime();
    }
};

// Leaves "Track" registered and asked for, ready for RunHeadless. Boost is made a child of Root
// because the scripts tap it by the path Root/Boost.
void RegisterTrack(platform::Engine& engine) {
    engine.scenes().Register("Track", [] {
        auto* root = platform::GameObject::Create("Root");
        root->AddComponent<Runner>();
        auto* boost = platform::GameObject::Create("Boost");
        boost->transform().SetParent(&root->transform());
        boost->AddComponent<platform::Button>()->AddListener([] { Runner::distance += 100.0; });
    });
    platform::SceneManager::LoadScene("Track");
}

// Puts a file in the scene's own data folder and returns its full path. The check is EXPECT_TRUE
// because gtest's ASSERT macros need a function returning void.
std::string Write(const TestScene& scene, const std::string& name, const std::string& text) {
    std::string path = platform::PathJoin(scene.dataPath(), name);
    EXPECT_TRUE(platform::WriteFileAtomic(path, text));
    return path;
}

TEST(HeadlessRun, ARecordedRunReplaysToTheSameState) {
    std::string replayPath;
    double recorded = 0.0;
    {
        // Each half has its own TestScene, so the replay starts from a new engine and gets nothing
        // from the recorded run but the file.
        TestScene scene;
        RegisterTrack(scene.engine());
        Runner::distance = 0.0;
        game::HeadlessOptions options;
        options.version = "test";
        options.mode = "career";
        options.level = 1;
        options.scriptPath = Write(scene, "run.txt",
                                   "drive 0.5 0 0\nwait 1\ntap Root/Boost\nwait 0.5\n"
                                   "drive 1 0 0\nwait 0.25\nquit\n");
        // Kept in the test temp folder instead of scene.dataPath(), since the file is read after
        // this scene is gone. The test deletes it at the end.
        replayPath = ::testing::TempDir() + "stuntyard-headless-run-test.replay";
        options.recordPath = replayPath;
        EXPECT_EQ(game::RunHeadless(scene.engine(), options), 0);
        recorded = Runner::distance;
        // The throttle alone gives about 0.5 * 1.5 + 1 * 0.25 = 1, so a total above 100 needs both
        // the tap and the driving.
        EXPECT_GT(recorded, 100.0);
    }
    {
        TestScene scene;
        RegisterTrack(scene.engine());
        Runner::distance = 0.0;
        game::HeadlessOptions options;
        options.version = "test";
        options.replayPath = replayPath;
        EXPECT_EQ(game::RunHeadless(scene.engine(), options), 0);
        // Compared exactly, with no tolerance: the same frame lengths, throttle and taps must add
        // up to the same double.
        EXPECT_EQ(Runner::distance, recorded);

        // Another version's replay is refused before anything runs.
        options.version = "other";
        // Zeroed again so that a single frame with throttle in the refused run would show.
        Runner::distance = 0.0;
        EXPECT_EQ(game::RunHeadless(scene.engine(), options), 1);
        EXPECT_EQ(Runner::distance, 0.0);
    }
    platform::DeleteFile(replayPath);
}

TEST(HeadlessRun, AFailedCommandEndsTheRunWithAnError) {
    TestScene scene;
    RegisterTrack(scene.engine());
    game::HeadlessOptions options;
    options.scriptPath = Write(scene, "bad.txt", "wait 0.1\ntap Root/Nowhere\nwait 100\n");
    EXPECT_EQ(game::RunHeadless(scene.engine(), options), 1);
    // At 60 frames a second the first wait takes about 6 frames and the last would take 6000, so
    // fewer than 20 shows the run stopped at the failed tap.
    EXPECT_LT(scene.engine().time().frameCount, 20);
    options.scriptPath = Write(scene, "typo.txt", "wait 0.1\nwiat 1\n");
    EXPECT_EQ(game::RunHeadless(scene.engine(), options), 1);
}

// The recorder and the reader share one limit: a run that would record more frames than a
// replay may hold stops at the limit, and what it wrote reads back.
TEST(HeadlessRun, ARecordingStopsAtTheLimitTheReaderTakes) {
    TestScene scene;
    game::HeadlessOptions options;
    options.version = "test";
    options.mode = "career";
    options.level = 1;
    // Ten seconds, or 600 frames, more than a replay may hold, so the frame limit ends the run
    // before the time does.
    options.seconds = game::Replay::kMaxFrames / 60.0 + 10.0;
    options.recordPath = platform::PathJoin(scene.dataPath(), "long.replay");
    long long frames = 0;
    // The count is above zero after its increment, so the callback returns true on each frame and
    // only counts.
    options.frame = [&frames](float) { return ++frames > 0; };
    EXPECT_EQ(game::RunHeadless(scene.engine(), options), 1);
    EXPECT_EQ(frames, game::Replay::kMaxFrames);
    std::string error;
    // A recording that cannot be read becomes empty text, which fails the ASSERT below with the
    // parser's message.
    auto back =
        game::Replay::Parse(platform::ReadFile(*options.recordPath).value_or(""), "test", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->frames.size(), std::size_t{game::Replay::kMaxFrames});
}

// A replay names its car; one outside the catalogue would play a level with no car at all.
TEST(LevelStart, ARequestedCarMustBeInTheCatalogue) {
    TestScene scene;
    const int cars = static_cast<int>(game::GameContent::Instance().cars.size());
    // With a single car, 0 and cars - 1 would be the same case.
    ASSERT_GT(cars, 1);
    // The edges of the range: with 17 cars, 16 is the last one accepted and 17 the first refused.
    const std::pair<int, bool> cases[] = {
        {999, false}, {-1, false}, {cars, false}, {0, true}, {cars - 1, true}};
    for (const auto& [car, plays] : cases) {
        SCOPED_TRACE(car);
        std::string error;
        ASSERT_TRUE(game::PrepareLevelStart({"career", 1, "", false}, &error)) << error;
        EXPECT_EQ(game::UseCar(car, &error), plays);
        if (plays)
            EXPECT_EQ(game::GameManager::Instance().CurrentPlayer, car);
        else
            EXPECT_EQ(error, "car " + std::to_string(car) + " is not in the car catalogue (0 to " +
                                 std::to_string(cars - 1) + ")");
    }
}

// A run that reaches its end but logged errors on the way did not go well: it exits 1, the
// first error said.
TEST(HeadlessRun, ARunThatLoggedAnErrorDoesNotExitZero) {
    TestScene scene;
    RegisterTrack(scene.engine());
    game::HeadlessOptions options;
    options.scriptPath = Write(scene, "plain.txt", "wait 0.1\n");
    // The same script exits 0 on a scene that logs nothing, so the 1 further down can only come
    // from the logged error.
    EXPECT_EQ(game::RunHeadless(scene.engine(), options), 0);
    scene.engine().scenes().Register("Faulty", [] {
        platform::GameObject::Create("Root");
        platform::Log::Error("Scene data fault: cars[999] out of range (size 17)");
    });
    options.scriptPath = Write(scene, "faulty.txt", "wait 0.1\n");
    platform::SceneManager::LoadScene("Faulty");
    EXPECT_EQ(game::RunHeadless(scene.engine(), options), 1);
}

}  // namespace
