/*
 * Plays career level 3 in the GamePlay scene, 60 frames to the second, and checks what the player
 * would notice: dashboard texts, the respawn, nitro and restart keys, the camera, and the smoke,
 * sparks and dust of the car. Each test builds a PlayedLevel, which loads the scene and runs
 * frames until the car answers to the controls. From there a test sets keys or places objects,
 * runs frames, and then reads widgets, the camera or components. A key stays down until it is
 * released, and a press takes effect only when a frame runs, so the order is set, step, look.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "content/game_scenes.h"
#include "gameplay/camera_rig.h"
#include "gameplay/car_collision.h"
#include "gameplay/car_effects.h"
#include "gameplay/game_play_manager.h"
#include "level/kvt_game_controller.h"
#include "level/level_outcome.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/render/frame_view.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "runs/level_start.h"
#include "session/game_manager.h"
#include "session/player_options.h"
#include "support/test_scene.h"

namespace {

using platform::GameObject;
using platform::KeyCode;

constexpr float kFrame = 1.0f / 60.0f;

// Career level 3 (a gate, then the water jump) loaded the way a direct start loads it and
// played on until the player has the car.
struct PlayedLevel {
    testing_support::TestScene scene;
    // Both pointers refer to objects that belong to the loaded scene. Once the level is reloaded
    // they must not be used, which is why the restart test goes through the scene alone after
    // pressing R.
    game::GamePlayManager* director = nullptr;
    GameObject* car = nullptr;

    // Prepares the start first, since that is where mode and level are chosen, then registers the
    // scenes, because LoadScene finds "GamePlay" by name. A constructor cannot use ASSERT, which
    // returns from the function, so each test begins by asserting Controllable itself.
    explicit PlayedLevel(bool autopilot) {
        game::LevelStartRequest request;
        request.mode = "career";
        request.level = 3;
        request.autopilot = autopilot;
        std::string error;
        EXPECT_TRUE(game::PrepareLevelStart(request, &error)) << error;
        game::RegisterGameScenes(scene.engine().scenes());
        platform::SceneManager::LoadScene("GamePlay");
        scene.Frame(kFrame);
        director = GameObject::FindWithTag("GameController")->GetComponent<game::GamePlayManager>();
        // Waits at most 1200 frames, 20 seconds of play, and leaves as soon as the car can be
        // driven. The limit keeps a level that never hands over the car from hanging the test.
        for (int i = 0; i < 20 * 60 && !Controllable(); ++i)
            scene.Frame(kFrame);
        car = director->PlayerCar;
    }
    // The car may not exist yet while the level is starting, so the pointer is tested before its
    // component is asked for.
    bool Controllable() const {
        return director->PlayerCar &&
               director->PlayerCar->GetComponent<platform::VehicleController>()->canControl;
    }
    // Brings the view up to date at each call, at a fixed size of 960 by 720, so the caller sees
    // the state after the latest frame.
    const platform::FrameView& View() { return scene.engine().UpdateFrameView({960.0f, 720.0f}); }
    // A missing widget gives a text that contains its path, so a failed comparison says what was
    // not found instead of following a null pointer.
    std::string Text(const char* path) {
        const platform::WidgetView* w = platform::FindWidget(View(), path);
        return w ? w->text : std::string("(no widget ") + path + ")";
    }
    // Needs both frames: one in which the key is down and one in which it is up again. Without the
    // second, another tap of the same key would look like one long press.
    void Tap(KeyCode key) {
        platform::Input::SetKey(key, true);
        scene.Frame(kFrame);
        platform::Input::SetKey(key, false);
        scene.Frame(kFrame);
    }
    game::CameraRig* Rig() {
        return GameObject::Find("ChaseCamera")->GetComponent<game::CameraRig>();
    }
};

TEST(DrivingHud, ShowsTheSpeedTheCheckpointsAndTheTimeToBeat) {
    // The autopilot drives here, because the test has to reach and pass the first gate without any
    // steering of its own.
    PlayedLevel level(true);
    ASSERT_TRUE(level.Controllable());
    EXPECT_EQ(level.Text("Canvas/HUD/Dashboard/Checkpoints"), "Checkpoints 0/2");
    // The level's gold medal, the time the level-complete dialog judges (its best reward band
    // would say 0:44.0: 60 % of the 110 s clock left).
    EXPECT_EQ(level.Text("Canvas/HUD/Dashboard/Times"), "Gold 0:37.0");
    level.scene.Step(3.0f, kFrame);
    auto* vehicle = level.car->GetComponent<platform::VehicleController>();
    // Makes sure the car is really moving, so the dashboard is compared with a true speed and not
    // with a standing "0 km/h". The figure is rounded to the nearest whole number: 43.6 shows as
    // "44 km/h".
    ASSERT_GT(vehicle->speed(), 20.0f);
    EXPECT_EQ(level.Text("Canvas/HUD/Dashboard/Speed"),
              std::to_string(static_cast<int>(std::lround(vehicle->speed()))) + " km/h");
    // The gate can no longer be found once it has been taken, which ends the wait, at the latest
    // after 10 seconds. The extra frame after the loop gives the dashboard time to show the new
    // count.
    for (int i = 0; i < 10 * 60 && GameObject::Find("CheckPoint1"); ++i)
        level.scene.Frame(kFrame);
    level.scene.Frame(kFrame);
    EXPECT_EQ(level.Text("Canvas/HUD/Dashboard/Checkpoints"), "Checkpoints 1/2");
    EXPECT_EQ(level.Text("Canvas/HUD/Dashboard/CheckpointFlash/Text"), "Checkpoint!");
    level.scene.Step(1.0f, kFrame);
    EXPECT_EQ(platform::FindWidget(level.View(), "Canvas/HUD/Dashboard/CheckpointFlash/Text"),
              nullptr);
    // Driving the right way must not show the hint. The next test is the counterpart, with the car
    // turned round.
    const platform::WidgetView* hint =
        platform::FindWidget(level.View(), "Canvas/HUD/Dashboard/WrongWay/Text");
    EXPECT_EQ(hint, nullptr);
}

TEST(DrivingHud, DrivingAwayFromTheNextGateShowsTheWrongWayHint) {
    PlayedLevel level(false);
    ASSERT_TRUE(level.Controllable());
    // Turned round at the start and driven back the way the level comes from.
    level.car->transform().SetEulerAngles({0.0f, 180.0f, 0.0f});
    platform::Input::SetKey(KeyCode::UpArrow, true);
    level.scene.Step(3.0f, kFrame);
    // No frame runs between the release and the look at the widget, so the hint is judged as it
    // stood while the car was still being driven.
    platform::Input::SetKey(KeyCode::UpArrow, false);
    EXPECT_NE(platform::FindWidget(level.View(), "Canvas/HUD/Dashboard/WrongWay/Text"), nullptr);
}

TEST(DrivingKeys, RespawnSpendsAFreeReviveAtTheLastCheckpointAndLosesWithNoneLeft) {
    PlayedLevel level(false);
    ASSERT_TRUE(level.Controllable());
    auto* rules = level.car->GetComponent<game::CarCollision>();
    platform::Input::SetKey(KeyCode::UpArrow, true);
    level.scene.Step(2.0f, kFrame);
    platform::Input::SetKey(KeyCode::UpArrow, false);
    // The car has to be well away from its spawn point first. Otherwise the check that it ends
    // within half a metre of it would pass without any respawn.
    ASSERT_GT(glm::length(level.car->transform().position() - rules->spawnPos), 5.0f);

    level.Tap(KeyCode::Backspace);
    // Chance counts the revives spent, not those left: it goes from 0 to 1 and the button reads
    // "1/6".
    EXPECT_EQ(game::GameManager::Instance().Chance, 1);
    EXPECT_LT(glm::length(level.car->transform().position() - rules->spawnPos), 0.5f);
    EXPECT_EQ(level.Text("Canvas/HUD/ReviveButton/Label"), "Revive 1/6");

    // Held down, the key respawns once.
    platform::Input::SetKey(KeyCode::Backspace, true);
    // Thirty frames with the key down may cost one revive only, so the count goes from 1 to 2. The
    // frame after the release lets the next tap count as a new press.
    level.scene.Step(0.5f, kFrame);
    platform::Input::SetKey(KeyCode::Backspace, false);
    level.scene.Frame(kFrame);
    EXPECT_EQ(game::GameManager::Instance().Chance, 2);

    // Sets the count straight to the limit instead of respawning four more times. The next press
    // finds nothing left to spend and the level is lost.
    game::GameManager::Instance().Chance = 6;
    level.Tap(KeyCode::Backspace);
    EXPECT_EQ(game::GameManager::Instance().GameStatus, "Loose");
    // The lost dialog says it was the revives, not the clock.
    const game::Game_Dialogues& ui = GameObject::FindWithTag("GameController")
                                         ->GetComponent<game::KVT_GameController>()
                                         ->Game_Elements;
    EXPECT_TRUE(ui.ReasonObject->activeSelf());
    EXPECT_EQ(ui.GameOverText->text, "Out of revives!");
}

// Space is the NOS button's command while the button is ready, and a dialog over the level (the
// pause menu) takes the driving keys: neither the nitro nor a respawn acts behind it.
TEST(DrivingKeys, SpaceFiresTheReadyNitroAndNoKeyActsBehindADialog) {
    PlayedLevel level(false);
    ASSERT_TRUE(level.Controllable());
    platform::Input::SetKey(KeyCode::UpArrow, true);
    level.scene.Step(1.0f, kFrame);
    level.Tap(KeyCode::Space);
    EXPECT_FALSE(level.director->useNitro);  // the bar is not full yet

    // Fills the bar by hand rather than by driving, then runs a frame so that the button can
    // become ready before the key is tried.
    level.director->nitroBar->SetFillAmount(1.0f);
    level.scene.Frame(kFrame);
    GameObject* pause = GameObject::FindWithTag("GameController")
                            ->GetComponent<game::KVT_GameController>()
                            ->Game_Elements.PauseMenu;
    ASSERT_NE(pause, nullptr);
    // The menu is switched on directly. With the nitro ready, the open dialog is the one thing
    // left that can hold the keys back.
    pause->SetActive(true);
    level.Tap(KeyCode::Space);
    level.Tap(KeyCode::Backspace);
    EXPECT_FALSE(level.director->useNitro);
    EXPECT_EQ(game::GameManager::Instance().Chance, 0);

    pause->SetActive(false);
    // The same key now works, and the bar was not refilled in between. That shows the earlier tap
    // neither fired the nitro nor used it up.
    level.Tap(KeyCode::Space);
    EXPECT_TRUE(level.director->useNitro);
    platform::Input::SetKey(KeyCode::UpArrow, false);
}

TEST(DrivingKeys, RestartReloadsTheLevel) {
    PlayedLevel level(false);
    ASSERT_TRUE(level.Controllable());
    // Spends a revive so that there is something for the restart to reset. A count that was 0 all
    // along would prove nothing.
    level.Tap(KeyCode::Backspace);
    ASSERT_EQ(game::GameManager::Instance().Chance, 1);
    // Exists only in the scene now running, so its absence later shows that the scene was rebuilt
    // and not just the car put back.
    level.scene.Make("LeftBehind");
    level.Tap(KeyCode::R);
    level.scene.Frame(kFrame);
    // A new scene: what the old one held is gone and the level starts with its revives unspent.
    EXPECT_EQ(GameObject::Find("LeftBehind"), nullptr);
    EXPECT_NE(GameObject::FindWithTag("GameController"), nullptr);
    EXPECT_EQ(game::GameManager::Instance().Chance, 0);
}

TEST(CameraRig, TheCameraKeyCyclesTheViewsAndTheHoodSitsOnTheCar) {
    PlayedLevel level(false);
    ASSERT_TRUE(level.Controllable());
    game::CameraRig* rig = level.Rig();
    using Mode = game::CameraRig::Mode;
    EXPECT_EQ(rig->mode(), Mode::Chase);
    // Starts after Chase, where the level begins, and ends on it, so the fourth tap also proves
    // that the cycle closes.
    const Mode order[] = {Mode::Far, Mode::Hood, Mode::Orbit, Mode::Chase};
    for (Mode want : order) {
        level.Tap(KeyCode::C);
        EXPECT_EQ(rig->mode(), want);
        if (want == Mode::Hood) {
            const platform::FrameView& view = level.View();
            // Two metres tells the hood view from the chase view, which keeps about 7 m behind the
            // car.
            EXPECT_LT(glm::length(view.camera.position - level.car->transform().position()), 2.0f);
        }
    }
}

TEST(CameraRig, TheFieldOfViewWidensWithSpeed) {
    PlayedLevel level(false);
    ASSERT_TRUE(level.Controllable());
    const float atRest = level.View().camera.fieldOfView;
    platform::Input::SetKey(KeyCode::UpArrow, true);
    level.scene.Step(3.0f, kFrame);
    platform::Input::SetKey(KeyCode::UpArrow, false);
    const float fast = level.View().camera.fieldOfView;
    // The standing view is the default of 60 degrees, and three seconds of full throttle must add
    // more than 3 to it.
    EXPECT_NEAR(atRest, 60.0f, 0.5f);
    EXPECT_GT(fast, atRest + 3.0f);
}

// The player's field of view (the options screen) moves the view at rest by as much as it moves
// from the default, while the level is played.
TEST(CameraRig, ThePlayersFieldOfViewMovesTheViewAtOnce) {
    PlayedLevel level(false);
    ASSERT_TRUE(level.Controllable());
    game::OptionsRecord options = game::PlayerOptions::Current().record();
    // Changes one field in a copy of the current record, so the player's other options are handed
    // back as they were.
    options.fieldOfView = 80;
    game::PlayerOptions::Current().Set(options);
    // Gives the camera two seconds to settle. The car stands still meanwhile, so no widening by
    // speed is mixed into the expected 80.
    level.scene.Step(2.0f, kFrame);
    EXPECT_NEAR(level.View().camera.fieldOfView, 80.0f, 0.5f);
}

TEST(CameraRig, AWallBetweenTheCarAndTheCameraPullsTheCameraInFrontOfIt) {
    PlayedLevel level(false);
    ASSERT_TRUE(level.Controllable());
    level.scene.Step(0.5f, kFrame);
    const glm::vec3 carAt = level.car->transform().position();
    // A wall across the road 3 m behind the car, where the 7 m chase camera would be behind it.
    GameObject* wall = level.scene.Make("Wall");
    // The wall is 0.5 thick and centred 3 m behind the car. With the car at z 0 it reaches from
    // -3.25 to -2.75, and the check below wants the camera in front of that nearer face, at a z
    // above -2.75.
    wall->transform().SetPosition(carAt + glm::vec3(0.0f, 1.0f, -3.0f));
    wall->AddComponent<platform::BoxCollider>()->size = {20.0f, 10.0f, 0.5f};
    level.scene.Step(0.2f, kFrame);
    const glm::vec3 eye = level.View().camera.position;
    EXPECT_GT(eye.z, carAt.z - 3.0f + 0.25f) << "the camera went behind the wall";
}

}  // namespace

namespace {

TEST(CarEffects, AHardTurnAtSpeedSmokesAndLeavesSkidMarksThatFade) {
    PlayedLevel level(false);
    ASSERT_TRUE(level.Controllable());
    auto* effects = level.car->GetComponent<game::CarEffects>();
    ASSERT_NE(effects, nullptr);
    // Counts the marks that are switched on. The list also holds marks that are not showing, so
    // its size says nothing.
    auto marksShown = [&] {
        int n = 0;
        for (const platform::MeshRenderer* mark : effects->skidMarks)
            n += mark->enabled ? 1 : 0;
        return n;
    };
    platform::Input::SetKey(KeyCode::UpArrow, true);
    // The straight run is the baseline: speed alone must neither slide the car nor leave marks.
    level.scene.Step(3.5f, kFrame);
    EXPECT_FALSE(effects->sliding());
    EXPECT_EQ(marksShown(), 0);
    platform::Input::SetKey(KeyCode::RightArrow, true);
    // The throttle is still held, so for 0.4 seconds, 24 frames, the car steers and brakes at full
    // power, which is enough to break the tyres loose.
    platform::Input::SetKey(KeyCode::DownArrow, true);
    level.scene.Step(0.4f, kFrame);
    EXPECT_TRUE(effects->sliding());
    EXPECT_TRUE(effects->smoke[0]->isPlaying());
    EXPECT_GT(marksShown(), 4);
    EXPECT_GT(effects->squeal->volume, 0.0f);
    for (KeyCode k : {KeyCode::UpArrow, KeyCode::RightArrow, KeyCode::DownArrow})
        platform::Input::SetKey(k, false);
    // The keys are released first so that the slide can end, and the wait then outlasts the life
    // of a mark by a second.
    level.scene.Step(effects->skidSeconds + 1.0f, kFrame);
    EXPECT_FALSE(effects->smoke[0]->isPlaying());
    EXPECT_EQ(marksShown(), 0);
}

TEST(CarEffects, DrivingIntoAWallSparksAndKnocksByTheStrengthOfTheHit) {
    PlayedLevel level(false);
    ASSERT_TRUE(level.Controllable());
    auto* effects = level.car->GetComponent<game::CarEffects>();
    const glm::vec3 carAt = level.car->transform().position();
    GameObject* wall = level.scene.Make("Wall");
    wall->transform().SetPosition(carAt + glm::vec3(0.0f, 1.0f, 25.0f));
    wall->AddComponent<platform::BoxCollider>()->size = {20.0f, 4.0f, 0.5f};
    // The body may already have played sounds, so the test looks for a longer list and not for a
    // first entry.
    const std::size_t before = effects->body->oneShots().size();
    platform::Input::SetKey(KeyCode::UpArrow, true);
    bool sparked = false;
    // Leaves at the first frame with sparks, or after 6 seconds. Stopping at once matters for the
    // sound check, which expects the knock to be the latest one-shot.
    for (int i = 0; i < 6 * 60 && !sparked; ++i) {
        level.scene.Frame(kFrame);
        sparked = effects->sparks->isPlaying();
    }
    platform::Input::SetKey(KeyCode::UpArrow, false);
    EXPECT_TRUE(sparked);
    ASSERT_GT(effects->body->oneShots().size(), before);
    EXPECT_EQ(effects->body->oneShots().back(), effects->knock);
    level.scene.Step(0.5f, kFrame);
    EXPECT_FALSE(effects->sparks->isPlaying());
}

// Driving onto a patch of dirt at speed raises dust of its colour from the rear wheels; the
// level's asphalt raises none.
TEST(CarEffects, ALooseSurfaceDrivenAtSpeedRaisesDustOfItsColour) {
    PlayedLevel level(false);
    ASSERT_TRUE(level.Controllable());
    auto* effects = level.car->GetComponent<game::CarEffects>();
    ASSERT_NE(effects->dust[0], nullptr);
    const glm::vec3 carAt = level.car->transform().position();
    // Looks straight down from the car for the height of the road, so the patch can be laid on it
    // wherever the level puts the start.
    std::optional<platform::RaycastHit> road =
        platform::Physics::Raycast(carAt, {0.0f, -1.0f, 0.0f}, 5.0f);
    ASSERT_TRUE(road);
    // A thin patch on the road ahead, its top a few centimetres above the asphalt.
    GameObject* patch = level.scene.Make("Dirt");
    const glm::vec3 size{14.0f, 0.1f, 60.0f};
    // The patch is 60 long and centred 55 ahead, so it covers 25 to 85 m in front of the start.
    // Half its thickness of 0.1 plus the 0.01 offset puts its top 0.06 above the road, low enough
    // to drive onto.
    patch->transform().SetPosition({carAt.x, road->point.y + 0.01f, carAt.z + 55.0f});
    patch->AddComponent<platform::BoxCollider>()->size = size;
    auto* look = patch->AddComponent<platform::MeshRenderer>();
    look->size = size;
    // The collider is what the wheels roll on, and the texture name is what marks the patch as
    // dirt.
    look->material.texture = "dirt";
    platform::Input::SetKey(KeyCode::UpArrow, true);
    bool dustOnRoad = false;
    bool dustOnDirt = false;
    for (int i = 0; i < 8 * 60 && !dustOnDirt; ++i) {
        level.scene.Frame(kFrame);
        // The line is drawn at 20 m, 5 m before the patch begins. Dust raised as the front of the
        // car arrives is thus not blamed on the asphalt.
        const bool onPatch = level.car->transform().position().z > carAt.z + 20.0f;
        const bool raised = effects->dust[0]->isPlaying() || effects->dust[1]->isPlaying();
        (onPatch ? dustOnDirt : dustOnRoad) |= raised;
    }
    platform::Input::SetKey(KeyCode::UpArrow, false);
    EXPECT_FALSE(dustOnRoad);
    ASSERT_TRUE(dustOnDirt);
    // Either rear wheel may have started the dust, so the colour is taken from one that is
    // playing.
    const glm::vec4 colour =
        effects->dust[0]->isPlaying() ? effects->dust[0]->startColor : effects->dust[1]->startColor;
    EXPECT_GT(colour.r, colour.b);  // brown, not the default flame
    EXPECT_LT(colour.r, 0.6f);
}

}  // namespace
