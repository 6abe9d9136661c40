/*
 * Checks that a kept career run, replayed in two different ways, leaves the car in exactly the
 * pose in which the drive ended. The first scene drives the level with the autopilot and then
 * watches the kept run on the same desk, with changes of speed, camera and position. The replay it
 * kept is handed to a second, fresh scene, which plays it straight through, so the two blocks
 * cannot change places.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <optional>
#include <string>

#include "content/game_scenes.h"
#include "gameplay/game_play_manager.h"
#include "level/level_outcome.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/transform.h"
#include "platform/render/frame_view.h"
#include "platform/render/render_settings.h"
#include "runs/level_start.h"
#include "runs/replay_desk.h"
#include "runs/replay_shelf.h"
#include "runs/theatre.h"
#include "session/save_data.h"
#include "support/test_scene.h"

namespace {

using testing_support::TestScene;

// Position and rotation are compared exactly, with no tolerance, so the smallest drift between a
// drive and its replay counts as a difference.
struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool operator==(const Pose& o) const {
        return position == o.position && rotation == o.rotation;
    }
};

// Reaches the car through the tagged controller object, and gives nothing when the holder, its
// manager or the car is absent, as outside a level.
std::optional<Pose> CarPose() {
    platform::GameObject* holder = platform::GameObject::FindWithTag("GameController");
    auto* director = holder ? holder->GetComponent<game::GamePlayManager>() : nullptr;
    if (!director || !director->PlayerCar)
        return std::nullopt;
    return Pose{director->PlayerCar->transform().position(),
                director->PlayerCar->transform().rotation()};
}

// Plays career level 2 with the autopilot on the desk, as in the window, until the run is kept.
game::Replay DriveAndKeep(game::ReplayDesk& desk, Pose& end) {
    game::LevelStartRequest request;
    request.mode = "career";
    request.level = 2;
    request.autopilot = true;
    std::string error;
    // The request has to be prepared before the scene is loaded.
    EXPECT_TRUE(game::PrepareLevelStart(request, &error)) << error;
    platform::SceneManager::LoadScene("GamePlay");
    // Allows two minutes of game time, 7200 frames, and stops at the first frame after which a
    // kept file is reported.
    for (int i = 0; i < 60 * 120 && desk.keeper().lastKept().empty(); ++i)
        desk.Frame(1.0f / 60.0f);
    EXPECT_EQ(desk.keeper().lastKept(), "last-career-2.replay");
    // Read before another frame runs, so that the pose belongs to the moment the run was kept.
    end = CarPose().value_or(Pose{});
    std::optional<game::ShelfEntry> kept = desk.shelf().Find("last-career-2.replay");
    EXPECT_TRUE(kept && kept->replay && kept->problem.empty());
    return kept && kept->replay ? *kept->replay : game::Replay{};
}

TEST(Theatre, AKeptRunWatchedFastAndScrubbedBackEndsWhereTheRunAndAStraightReplayEnd) {
    Pose driven, watched, straight;
    game::Replay kept;
    {
        TestScene scene;
        game::RegisterGameScenes(scene.engine().scenes());
        game::ReplayDesk desk(scene.engine(), "test");
        // Menus first, as a player comes to a level: what ran before must not shape the run.
        platform::SceneManager::LoadScene("MainMenu");
        for (int i = 0; i < 90; ++i)
            desk.Frame(1.0f / 60.0f);
        kept = DriveAndKeep(desk, driven);
        // The run has to be a won one, or the coin check further down would prove nothing.
        ASSERT_TRUE(kept.won.value_or(false));
        // Taken after the drive, so it already includes whatever the win paid.
        const int coinsAfterRun = game::SaveData::Instance()->Coins;

        std::string error;
        ASSERT_TRUE(desk.Watch("last-career-2.replay", &error)) << error;
        game::Theatre& t = desk.theatre();
        t.Faster();
        t.Faster();
        EXPECT_EQ(t.speed(), 4.0f);
        // At four times the speed, 200 desk frames cover about 800 frames of the run, well past
        // the 600 asked for below.
        for (int i = 0; i < 200; ++i)
            desk.Frame(1.0f / 60.0f);
        EXPECT_GT(t.frame(), 600);
        t.camera().Next();  // trackside: the view is the theatre's, the run is not touched
        // Jumps back to a third of the way, from frame 800 to 266 for instance; the desk frame
        // that follows gives the request its turn.
        t.RequestSeek(t.frame() / 3);
        desk.Frame(1.0f / 60.0f);
        EXPECT_TRUE(platform::Service<platform::RenderState>().cameraOverride.has_value());
        t.StepFrame();
        t.Seek(t.frameCount());
        EXPECT_EQ(t.failure(), "");
        // The pose is read while the watched level is still there, before Leave.
        watched = CarPose().value_or(Pose{});
        t.Leave();
        // Watching a won run paid nothing again.
        EXPECT_EQ(game::SaveData::Instance()->Coins, coinsAfterRun);
    }
    {
        TestScene scene;
        game::RegisterGameScenes(scene.engine().scenes());
        game::Theatre t;
        std::string error;
        ASSERT_TRUE(t.Start(kept, &error)) << error;
        // One seek from the start to the end, with no menus, desk or change of speed before it.
        t.Seek(t.frameCount());
        straight = CarPose().value_or(Pose{});
        EXPECT_TRUE(game::ReadLevelOutcome().won);
    }
    // The poses are plain copies, so they can be compared after both scenes are gone.
    EXPECT_EQ(watched, driven);
    EXPECT_EQ(straight, driven);
}

}  // namespace
