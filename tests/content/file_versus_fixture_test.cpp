/*
 * Drives one small level twice, first built from objects in code and then loaded from JSON through
 * the scene builder, and compares the two runs. FixtureRun and FileRun each set up a world and
 * give Drive a function that advances it by one frame. Drive does the driving and returns a Trace,
 * which holds plain values because the world is gone by the time the traces are compared. The
 * positions, sizes and reward are written out in both set-ups and must be changed together.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "content/game_content.h"
#include "content/game_scenes.h"
#include "content/gameplay_scene.h"
#include "gameplay/end_scene.h"
#include "gameplay/gameplay_world.h"
#include "platform/core/scene_manager.h"
#include "platform/storage/storage.h"
#include "session/save_data.h"

namespace {

// Both runs use the frame length of the fixture, since they are compared by frame number. The
// counts below reckon 64 frames to the second.
constexpr float kFrame = gameplay_test::GameplayWorld::kFrame;

// What a run looked like: the car's place every eighth of a second from the moment it answers
// to the controls, and the frames at which the checkpoint and the finish were reached.
struct Trace {
    std::vector<glm::vec3> places;
    // Stays at -1 when the gate is never reached. Frames count from the start of the drive, not
    // from the loading of the level.
    int checkpointFrame = -1;
    int finishFrame = -1;
    glm::vec3 respawn{0.0f};
    int openLevel = 0;
    bool rewardFlag = false;
    int coinsPaid = 0;
};

// Drives straight at full throttle for 12 seconds, then lets the finale and the outcome run.
Trace Drive(const std::function<void()>& frame, platform::GameObject* car,
            platform::GameObject* checkpoint) {
    Trace trace;
    auto* vehicle = car->GetComponent<platform::VehicleController>();
    // Takes the car off the normal controls so that the throttle set on the next line stays as it
    // is for the whole run.
    vehicle->useControlScheme = false;
    vehicle->throttleInput = 1.0f;
    game::SaveData& save = *game::SaveData::Instance();
    // Starts with ten cleared flags, so that entry 0 exists and can only be true if this run sets
    // it. Coins are remembered for the same reason: the pay is the difference.
    save.LevelReward = std::vector<bool>(10, false);
    const int coins = save.Coins;
    for (int n = 0; n < 12 * 64; ++n) {
        frame();
        if (n % 8 == 0)
            trace.places.push_back(car->transform().position());
        // The gate's object goes inactive when it is taken. The test for a negative frame keeps
        // the first such moment and the respawn point of that frame.
        if (trace.checkpointFrame < 0 && !checkpoint->activeSelf()) {
            trace.checkpointFrame = n;
            trace.respawn = car->GetComponent<game::CarCollision>()->spawnPos;
        }
        if (trace.finishFrame < 0 && car->GetComponent<game::CarCollision>()->isTrig)
            trace.finishFrame = n;
    }
    // Ten more seconds without samples, in which the outcome is settled. Level, reward flag and
    // coins are read only after that.
    for (int n = 0; n < 10 * 64; ++n)
        frame();
    trace.openLevel = save.Level;
    trace.rewardFlag = save.LevelReward->at(0);
    trace.coinsPaid = save.Coins - coins;
    return trace;
}

// The existing code-built fixture with a checkpoint gate at z 12 (respawn marker at z 14) and
// the finish at z 40, as the end-to-end level tests make it.
Trace FixtureRun() {
    gameplay_test::GameplayWorld world;
    world.scene.Make("SFXController");
    platform::GameObject* checkpoint = world.scene.Make("CheckPoint1");
    world.scene.Make("Respawn", checkpoint)->transform().SetPosition({0.0f, 1.2f, 14.0f});
    world.Box("Gate", "CheckPoint", {0.0f, 1.0f, 12.0f}, {8.0f, 3.0f, 1.0f}, true, checkpoint);
    game::Level_Data& level = world.controller->Levels[0];
    level.Objectives[0].FinishPoint = world.Box("Finish", "FinishPoint", {0.0f, 1.0f, 40.0f},
                                                {8.0f, 3.0f, 1.0f}, true, level.LevelObject);
    level.RewardAmount = 100;
    platform::GameObject* finale = world.scene.Make("EndScene");
    // Kept inactive until the finish is reached. The dance spot is its child and stays hidden with
    // it.
    finale->SetActive(false);
    auto* end = finale->AddComponent<game::EndScene>();
    end->GP = world.director;
    end->rccCam = world.camera;
    platform::GameObject* spot = world.scene.Make("DanceSpot", finale);
    spot->transform().SetPosition({-20.0f, 0.8f, 60.0f});
    end->spawnPoint = &spot->transform();
    world.rules->endPoint = finale;
    world.controller->GameWinDelay = 1.0f;
    world.controller->Game_Elements.LevelComplete = world.scene.Make("LevelComplete");
    world.StartDriving();
    return Drive([&] { world.Frame(); }, world.car, checkpoint);
}

// The same level as a file, built by the scene builder with a car of the fixture's make.
Trace FileRun() {
    testing_support::TestScene scene;
    // Picks entry 0 of the catalogue, which further down is replaced by a list of just one car.
    game::GameManager::Instance().CurrentPlayer = 0;
    const std::string path = platform::PathJoin(scene.dataPath(), "fixture_level.json");
    // The ground box is 1 high and centred at -0.5, so its top lies at y 0. The one cut scene
    // lasts 0.125 seconds, 8 frames.
    std::ofstream(path) << R"({
      "level": 1, "isTimeBased": false, "Minutes": 0, "Seconds": 0,
      "GiveReward": false, "RewardAmount": 100, "ambient": "test",
      "start": {"position": [0, 1, 0]},
      "cutScenes": [{"camera": [5, 3, -5], "lookAt": [0, 1, 0], "car": {"position": [0, 1, 0]},
                     "seconds": 0.125}],
      "pieces": [{"type": "box", "position": [0, -0.5, 0], "size": [400, 1, 400]}],
      "checkpoints": [{"position": [0, 1, 12], "size": [8, 3, 1],
                       "respawn": {"position": [0, 1.2, 14]}}],
      "objectives": [{"finish": {"position": [0, 1, 40], "size": [8, 3, 1]},
                      "instruction": "Reach the finish"}],
      "route": [{"position": [0, 0, 40], "speed": 50}]
    })";
    game::GameContent& content = game::GameContent::Instance();
    EXPECT_TRUE(content.UseLevelFile(path));
    game::CarRecord car;
    car.Name = "Fixture car";
    car.mass = 1200.0f;
    car.wheelPositions = {glm::vec3(-0.8f, 0.0f, 1.3f), glm::vec3(0.8f, 0.0f, 1.3f),
                          glm::vec3(-0.8f, 0.0f, -1.3f), glm::vec3(0.8f, 0.0f, -1.3f)};
    // Replaces the catalogue, because the same path is only possible with the same mass and wheel
    // positions as the fixture's car.
    content.cars = {car};
    game::GameManager::Instance().CurrentLevel = 1;
    game::RegisterGameScenes(scene.engine().scenes());
    platform::SceneManager::LoadScene("GamePlay");
    scene.Frame(kFrame);
    // Runs past the intro with 5.25 seconds to spare. The car must already be under control when
    // Drive starts counting, as the check below confirms.
    scene.Step(gameplay_test::GameplayWorld::kIntroSeconds + 5.0f + 0.25f, kFrame);
    platform::GameObject* checkpoint = platform::GameObject::Find("CheckPoint1");
    auto* director =
        platform::GameObject::FindWithTag("GameController")->GetComponent<game::GamePlayManager>();
    EXPECT_NE(checkpoint, nullptr);
    EXPECT_TRUE(director->PlayerCar->GetComponent<platform::VehicleController>()->canControl);
    return Drive([&] { scene.Frame(kFrame); }, director->PlayerCar, checkpoint);
}

TEST(LevelFromFile, BehavesLikeTheSameLevelBuiltInCode) {
    const Trace code = FixtureRun();
    const Trace file = FileRun();
    // Without these two checks, runs that both missed the gate or the finish would agree at -1 and
    // pass.
    ASSERT_GE(code.checkpointFrame, 0);
    ASSERT_GE(code.finishFrame, 0);
    EXPECT_EQ(file.checkpointFrame, code.checkpointFrame);
    EXPECT_EQ(file.finishFrame, code.finishFrame);
    EXPECT_LT(glm::distance(file.respawn, code.respawn), 1e-4f);
    ASSERT_EQ(file.places.size(), code.places.size());
    // The drive up to the finish; the finale then stages the car at its own authored spot.
    const std::size_t driven = static_cast<std::size_t>(code.finishFrame / 8 + 1);
    ASSERT_LE(driven, code.places.size());
    for (std::size_t i = 0; i < driven; ++i)
        EXPECT_LT(glm::distance(file.places[i], code.places[i]), 0.01f) << "sample " << i;
    // The run built in code is held to fixed values first and the file to that run second, so two
    // runs that fail alike do not count as equal.
    EXPECT_EQ(code.openLevel, 2);
    EXPECT_EQ(file.openLevel, code.openLevel);
    EXPECT_TRUE(code.rewardFlag);
    EXPECT_EQ(file.rewardFlag, code.rewardFlag);
    EXPECT_GE(code.coinsPaid, 100);
    EXPECT_EQ(file.coinsPaid, code.coinsPaid);
}

}  // namespace
