#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

#include "gameplay/ghost_run.h"
#include "gameplay/ghost_source.h"
#include "gameplay/ghost_track.h"
#include "platform/core/game_object.h"
#include "platform/core/service_registry.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/storage/data_folder_lock.h"
#include "platform/storage/storage.h"
#include "session/game_manager.h"
#include "session/race_your_best.h"
#include "support/test_scene.h"

namespace {

using game::GameManager;
using game::GhostRun;
using game::GhostTrack;
using testing_support::TestScene;

TEST(Ghost, TrackInterpolatesAndRefusesDamagedFiles) {
    GhostTrack g;
    g.level = 3;
    g.interval = 0.5f;
    g.duration = 1.0f;
    g.poses = {{{0, 0, 0}, {}}, {{0, 0, 10}, {}}, {{0, 0, 20}, {}}};
    EXPECT_FLOAT_EQ(g.At(0.25f).position.z, 5.0f);
    EXPECT_FLOAT_EQ(g.At(-1.0f).position.z, 0.0f);
    EXPECT_FLOAT_EQ(g.At(99.0f).position.z, 20.0f);

    std::string error;
    auto back = GhostTrack::Parse(g.Serialize(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->poses.size(), 3u);
    EXPECT_FLOAT_EQ(back->At(0.75f).position.z, 15.0f);

    for (const char* bad :
         {"", "[]", R"({"level":3})",
          R"({"level":3,"car":0,"interval":0,"duration":1,"poses":[[0,0,0,0,0,0,1]]})",
          R"({"level":3,"car":0,"interval":0.1,"duration":1,"poses":[[0,0,0]]})",
          R"({"level":3,"car":0,"interval":0.1,"duration":1,"poses":[]})"}) {
        EXPECT_FALSE(GhostTrack::Parse(bad, error)) << bad;
    }
    // Whole numbers past an int once wrapped round: the first file read as level 3's ghost, the
    // second as a run with car 0.
    const char* kPose = R"(,"interval":0.1,"duration":1,"poses":[[0,0,0,0,0,0,1]]})";
    for (const std::string& wrapped : {R"({"level":4294967299,"car":0)" + std::string(kPose),
                                       R"({"level":3,"car":4294967296)" + std::string(kPose)}) {
        EXPECT_FALSE(GhostTrack::Parse(wrapped, error)) << wrapped;
    }
}

// Numbers a ghost file can carry that no run writes: refused on reading, and the ghost car never
// turns them into an index out of range whatever moment it asks for.
TEST(Ghost, NumbersNoRunWritesAreRefusedAndNeverReachAnIndex) {
    const char* kTail = R"(,"poses":[[0,0,0,0,0,0,1],[0,0,1,0,0,0,1]]})";
    for (const char* numbers : {R"({"level":3,"car":0,"interval":1e-30,"duration":1)",
                                R"({"level":3,"car":0,"interval":1e-4,"duration":1)",
                                R"({"level":3,"car":0,"interval":1e30,"duration":1)",
                                R"({"level":3,"car":0,"interval":0.1,"duration":1e30)",
                                R"({"level":3,"car":0,"interval":0.1,"duration":-1)",
                                R"({"level":3,"car":0,"interval":0.1,"duration":1e400)"}) {
        std::string error;
        EXPECT_FALSE(GhostTrack::Parse(numbers + std::string(kTail), error)) << numbers;
    }
    GhostTrack g;
    g.poses = {{{0, 0, 0}, {}}, {{0, 0, 10}, {}}};
    for (float interval : {1e-30f, 1e-45f, 0.1f}) {
        g.interval = interval;
        for (float at : {3600.0f, 3.0e38f, std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()}) {
            const float z = g.At(at).position.z;
            EXPECT_TRUE(z == 0.0f || z == 10.0f) << interval << " at " << at;
        }
    }
}

// A car the ghost can follow, without physics: only its pose and its control switch count.
// Each attempt is a fresh GhostRun in the same data folder, as a level restart would make.
struct GhostWorld {
    TestScene scene;
    platform::GameObject* car = nullptr;
    platform::VehicleController* controller = nullptr;
    GhostRun* ghost = nullptr;

    explicit GhostWorld(bool timeMode) {
        GameManager::Instance().TimeTrialMode = timeMode;
        GameManager::Instance().CurrentLevel = 4;
        car = scene.Make("Car", nullptr, "Player");
        controller = car->AddComponent<platform::VehicleController>();
    }

    GhostRun* Attempt() {
        if (ghost)
            ghost->gameObject().SetActive(false);
        GameManager::Instance().Objectives = 1;
        GameManager::Instance().GameStatus.reset();
        car->transform().SetPosition({0, 0, 0});
        controller->canControl = false;
        ghost = scene.Make("Ghost")->AddComponent<GhostRun>();
        ghost->ghostCar = scene.Make("GhostCar");
        scene.Step(0.5f);  // countdown: no control, nothing recorded
        return ghost;
    }

    // Drives straight along +Z at `speed` for `seconds`, then wins.
    void Drive(float speed, float seconds) {
        controller->canControl = true;
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            car->transform().SetPosition(car->transform().position() +
                                         glm::vec3(0, 0, speed / 60.0f));
            scene.Frame();
        }
        GameManager::Instance().Objectives = 0;
        scene.Frame();
    }
};

TEST(Ghost, OnlyAFasterWonRunReplacesTheBestAndTheNextAttemptShowsIt) {
    GhostWorld world(true);
    GhostRun* first = world.Attempt();
    EXPECT_FALSE(first->showingGhost());
    EXPECT_FALSE(first->ghostCar->activeSelf());
    world.Drive(10.0f, 2.0f);
    auto best = GhostTrack::Load(4);
    ASSERT_TRUE(best);
    EXPECT_NEAR(best->duration, 2.0f, 0.05f);
    EXPECT_NEAR(best->At(1.0f).position.z, 10.0f, 0.5f);

    // The next attempt shows the ghost, driving on the player's clock; a slower win keeps it.
    GhostRun* second = world.Attempt();
    EXPECT_TRUE(second->showingGhost());
    EXPECT_TRUE(second->ghostCar->activeSelf());
    world.controller->canControl = true;
    world.scene.Step(1.0f);
    EXPECT_NEAR(second->ghostCar->transform().position().z, 10.0f, 0.5f);
    world.Drive(0.0f, 1.5f);
    EXPECT_NEAR(GhostTrack::Load(4)->duration, 2.0f, 0.05f);

    // A lost run is never kept, however short.
    world.Attempt();
    world.controller->canControl = true;
    world.scene.Step(0.5f);
    GameManager::Instance().GameStatus = "Loose";
    GameManager::Instance().Objectives = 0;
    world.scene.Step(0.5f);
    EXPECT_NEAR(GhostTrack::Load(4)->duration, 2.0f, 0.05f);

    // A faster win replaces it.
    world.Attempt();
    world.Drive(20.0f, 1.0f);
    EXPECT_NEAR(GhostTrack::Load(4)->duration, 1.0f, 0.05f);
}

// A kill during a ghost write leaves a temp file beside the ghosts; the next ghost read clears
// them all, for every level. A ghosts folder that is a link is never written through.
TEST(Ghost, LeftoverTempFilesAreClearedAndALinkedFolderIsNotWrittenThrough) {
    TestScene scene;
    platform::DataFolderLock lock(scene.dataPath());
    ASSERT_TRUE(lock);
    GhostTrack g;
    g.level = 4;
    g.duration = 2.0f;
    g.poses = {{{0, 0, 0}, {}}};
    ASSERT_TRUE(GhostTrack::KeepIfFaster(g));
    const std::string folder = std::filesystem::path(GhostTrack::PathFor(4)).parent_path();
    const std::string leftovers[] = {GhostTrack::PathFor(4) + ".tmp.4242.17",
                                     GhostTrack::PathFor(9) + ".tmp.4242.18"};
    for (const std::string& leftover : leftovers)
        ASSERT_TRUE(platform::WriteFileAtomic(leftover, "{\"lev"));
    EXPECT_TRUE(GhostTrack::Load(4));
    for (const std::string& leftover : leftovers)
        EXPECT_FALSE(platform::FileExists(leftover)) << leftover;
    EXPECT_TRUE(platform::FileExists(GhostTrack::PathFor(4)));

    const std::string elsewhere = scene.dataPath() + "/elsewhere";
    std::filesystem::rename(folder, elsewhere);
    std::filesystem::create_directory_symlink(elsewhere, folder);
    scene.ClearLog();
    g.duration = 1.0f;
    EXPECT_FALSE(GhostTrack::KeepIfFaster(g));
    EXPECT_EQ(scene.CountLogPrefix(platform::LogLevel::Error,
                                   "Ghost not saved: " + folder + " is a symbolic link"),
              1);
    std::string error;
    auto kept =
        GhostTrack::Parse(platform::ReadFile(elsewhere + "/level_4.json").value_or(""), error);
    ASSERT_TRUE(kept) << error;
    EXPECT_EQ(kept->duration, 2.0f);
}

// Where the front end keeps replays, the ghost is the best replay's path, or the level's old
// ghost file when that is faster (a record set before replays were kept); no file is written
// beside the replays any more. Other modes show the replay's ghost only when the player races
// their best.
TEST(Ghost, TheBestReplayOrAFasterOldGhostFileIsRacedAndNoFileIsWritten) {
    GhostWorld world(true);
    GhostTrack replayPath;
    replayPath.level = 4;
    replayPath.duration = 3.0f;
    replayPath.poses = {{{0, 0, 0}}, {{0, 0, 30}}};
    std::string asked;
    platform::Service<game::GhostSource>().bestRun = [&](const std::string& mode, int level) {
        asked = mode + " " + std::to_string(level);
        return std::optional<GhostTrack>(replayPath);
    };
    EXPECT_EQ(world.Attempt()->bestSeconds(), 3.0f);
    EXPECT_EQ(asked, "time 4");
    world.Drive(10.0f, 1.0f);
    EXPECT_FALSE(platform::FileExists(GhostTrack::PathFor(4)));

    GhostTrack old = replayPath;
    old.duration = 2.0f;
    ASSERT_TRUE(GhostTrack::KeepIfFaster(old));
    EXPECT_EQ(world.Attempt()->bestSeconds(), 2.0f);
    old.duration = 4.0f;
    ASSERT_TRUE(platform::WriteFileAtomic(GhostTrack::PathFor(4), old.Serialize()));
    EXPECT_EQ(world.Attempt()->bestSeconds(), 3.0f);

    GameManager::Instance().TimeTrialMode = false;
    for (bool race : {false, true}) {
        game::RaceYourBest::Set(race);
        GhostRun* run = world.Attempt();
        EXPECT_EQ(run->showingGhost(), race);
        EXPECT_EQ(run->ghostCar->activeSelf(), race);
    }
    EXPECT_EQ(asked, "career 4");
}

TEST(Ghost, OtherModesShowNothingAndWriteNoFile) {
    GhostWorld world(false);
    GhostRun* run = world.Attempt();
    world.Drive(10.0f, 1.0f);
    EXPECT_FALSE(run->ghostCar->activeSelf());
    EXPECT_FALSE(platform::FileExists(GhostTrack::PathFor(4)));
}

}  // namespace
