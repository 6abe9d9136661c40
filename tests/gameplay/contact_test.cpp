/*
 * Puts a car into pickups, checkpoints, fail and finish volumes, a hurdle and landing surfaces,
 * and checks what each contact changes. A case builds a fresh GameplayWorld, adds its boxes, calls
 * StartDriving, and then either drives the car along +z or teleports it to a box placed off to the
 * side. StepUntil runs the world until the expected effect shows or a time limit passes, so a
 * contact that does nothing fails instead of hanging. Results are read from world.rules, the car's
 * body and sounds, and the shared GameManager and SaveData instances.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "gameplay/car_collision.h"
#include "gameplay_world.h"
#include "platform/core/time.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "session/game_manager.h"
#include "session/save_data.h"

namespace {

using game::GameManager;
using gameplay_test::GameplayWorld;

bool Near(glm::vec3 a, glm::vec3 b, float tolerance = 0.05f) {
    return glm::distance(a, b) < tolerance;
}

TEST(CarContact, CheckpointStoresItsRespawnMarkerAndHidesItself) {
    // The volume is the checkpoint's second child, or its first child and so its own marker.
    for (bool volumeIsMarker : {false, true}) {
        SCOPED_TRACE(volumeIsMarker ? "volume is the marker" : "separate marker");
        GameplayWorld world;
        platform::GameObject* checkpoint = world.scene.Make("CheckPoint1");
        platform::GameObject* marker = nullptr;
        if (!volumeIsMarker) {
            // Made before the volume, so it is the checkpoint's first child. It stands 1 m to the
            // side of the volume and is turned 30 degrees, so storing the volume's own pose would
            // fail the checks below.
            marker = world.scene.Make("Respawn", checkpoint);
            marker->transform().SetPosition({1.0f, 1.2f, 12.0f});
            marker->transform().SetEulerAngles({0.0f, 30.0f, 0.0f});
        }
        platform::GameObject* volume = world.Box("Gate", "CheckPoint", {0.0f, 1.0f, 12.0f},
                                                 {8.0f, 3.0f, 1.0f}, true, checkpoint);
        if (volumeIsMarker)
            marker = volume;
        world.StartDriving();
        world.Throttle(1.0f);
        ASSERT_TRUE(world.StepUntil([&] { return !checkpoint->activeSelf(); }, 10.0f));

        EXPECT_TRUE(Near(world.rules->spawnPos, marker->transform().position(), 1e-4f));
        // Compared as Euler angles because a quaternion and its negative are the same rotation;
        // comparing their components could report a difference where there is none.
        EXPECT_LT(glm::distance(glm::eulerAngles(world.rules->spawnRot),
                                glm::eulerAngles(marker->transform().rotation())),
                  1e-3f);
        ASSERT_EQ(world.speaker->oneShots().size(), 5u);  // four countdown sounds, then this
        EXPECT_EQ(world.speaker->oneShots().back()->name, "checkpoint");
    }
}

TEST(CarContact, SixFreeRevivesThenTheSeventhFailLosesTheLevel) {
    GameplayWorld world;
    world.Box("Pit", "GameFail", {40.0f, 1.0f, 0.0f}, {6.0f, 4.0f, 6.0f}, true);
    // Set by hand, as this world has no checkpoint to store it. It lies about 40 m from the pit,
    // so a revived car is clear of the fail volume until the next teleport.
    world.rules->spawnPos = {0.0f, 1.0f, 5.0f};
    world.StartDriving();
    auto* button = world.director->reviveBtn->GetComponent<platform::Button>();
    GameManager& session = GameManager::Instance();

    for (int revive = 1; revive <= 6; ++revive) {
        SCOPED_TRACE("revive " + std::to_string(revive));
        world.Teleport({40.0f, 1.0f, 0.0f});
        // Gives the speed check below something to catch: a revive that only moved the car would
        // leave it at the marker still doing about 12 m/s.
        world.body->SetVelocity({0.0f, 0.0f, 12.0f});
        ASSERT_TRUE(world.StepUntil([&] { return session.Chance == revive; }, 0.5f));
        EXPECT_EQ(world.director->reviveText->text, "Revive " + std::to_string(revive) + "/6");
        EXPECT_TRUE(Near(world.car->transform().position(), {0.0f, 1.0f, 5.0f}, 0.1f));
        EXPECT_LT(glm::length(world.body->velocity()), 1.0f);
        // The button goes dead together with the last free revive: it is still usable at 5/6 and
        // no longer at 6/6.
        EXPECT_EQ(button->interactable, revive < 6);
        // A free revive leaves the run as it is.
        EXPECT_FALSE(session.GameStatus.has_value());
        EXPECT_TRUE(world.vehicle->canControl);
        EXPECT_EQ(platform::Time::timeScale(), 1.0f);
        world.Step(0.1f);
    }

    world.Teleport({40.0f, 1.0f, 0.0f});
    ASSERT_TRUE(world.StepUntil([&] { return session.GameStatus.has_value(); }, 0.5f));
    EXPECT_EQ(session.GameStatus, "Loose");
    // The losing fail is not counted as a revive, and the car stays in the pit instead of going
    // back to spawnPos.
    EXPECT_EQ(session.Chance, 6);
    EXPECT_TRUE(Near(world.car->transform().position(), {40.0f, 1.0f, 0.0f}, 0.5f));
}

// At the top of the balance a coin keeps it there rather than wrapping it negative.
TEST(CarContact, CoinPaysExactlyOneOnceAndSounds) {
    constexpr int kMax = std::numeric_limits<int>::max();
    for (const auto& [before, after] : {std::pair{7, 8}, std::pair{kMax, kMax}}) {
        SCOPED_TRACE(before);
        GameplayWorld world;
        platform::GameObject* coin =
            world.Box("Coin", "Coin", {0.0f, 0.8f, 9.0f}, {0.6f, 0.6f, 0.2f}, false);
        world.StartDriving();
        ASSERT_NE(game::SaveData::Instance(), nullptr);
        game::SaveData::Instance()->Coins = before;
        world.Throttle(1.0f);
        ASSERT_TRUE(world.StepUntil([&] { return !coin->activeSelf(); }, 10.0f));
        EXPECT_EQ(game::SaveData::Instance()->Coins, after);
        EXPECT_EQ(world.speaker->oneShots().back()->name, "coin");
        // The throttle is still down for these two seconds, so a second payment would turn 8 into
        // 9. Only the first case can show that, since the other balance is already at its limit.
        world.Step(2.0f);
        EXPECT_EQ(game::SaveData::Instance()->Coins, after);
    }
}

TEST(CarContact, NitroPickupFillsOnlyUpToSevenTenthsAndHidesAfterRealTime) {
    struct Case {
        float fill;
        float after;
    };
    // A refill adds 0.3: 0.2 becomes 0.5, and 0.7, which still qualifies, becomes full. At 0.71
    // the bar keeps its value, yet the can is used up all the same, as the sound and hiding checks
    // below apply to that case too.
    for (const Case c : {Case{0.7f, 1.0f}, Case{0.71f, 0.71f}, Case{0.2f, 0.5f}}) {
        SCOPED_TRACE("fill " + std::to_string(c.fill));
        GameplayWorld world;
        platform::GameObject* pickup =
            world.Box("NitroCan", "Nitro", {30.0f, 1.0f, 0.0f}, {3.0f, 3.0f, 3.0f}, true);
        auto* mesh = pickup->AddComponent<platform::MeshRenderer>();
        auto* hiss = pickup->AddComponent<platform::AudioSource>();
        hiss->clip = world.Clip("hiss");
        world.StartDriving();
        world.director->nitroBar->SetFillAmount(c.fill);
        world.Teleport({30.0f, 1.0f, 0.0f});
        // The mesh is switched off first while the object stays active, because the hiss plays
        // from a source on that same object.
        ASSERT_TRUE(world.StepUntil([&] { return !mesh->enabled; }, 0.5f));

        EXPECT_NEAR(world.director->nitroBar->fillAmount(), c.after, 1e-6f);
        EXPECT_TRUE(hiss->isPlaying());
        // The wait is in real time: it runs on while the game is paused.
        platform::Time::SetTimeScale(0.0f);
        // Brackets the delay: the can is still active 0.55 s after the touch and gone by 0.65 s.
        world.Step(0.55f);
        EXPECT_TRUE(pickup->activeSelf());
        world.Step(0.1f);
        EXPECT_FALSE(pickup->activeSelf());
    }
}

TEST(CarContact, FirstFinishStopsTheCarAndShowsTheFinaleOnlyOnce) {
    GameplayWorld world;
    world.Box("Finish", "FinishPoint", {0.0f, 1.0f, 14.0f}, {8.0f, 3.0f, 1.0f}, true);
    platform::GameObject* second =
        world.Box("Finish2", "FinishPoint", {30.0f, 1.0f, 0.0f}, {6.0f, 3.0f, 6.0f}, true);
    auto* particles = world.scene.Add<platform::ParticleSystem>("Particles");
    platform::GameObject* finale = world.scene.Make("EndScene");
    finale->SetActive(false);
    world.rules->endPoint = finale;
    world.StartDriving();
    world.Throttle(1.0f);
    ASSERT_TRUE(world.StepUntil([&] { return world.rules->isTrig; }, 10.0f));

    EXPECT_FALSE(world.vehicle->canControl);
    EXPECT_FLOAT_EQ(world.body->drag, 10.0f);
    EXPECT_TRUE(particles->isPlaying());

    // A second finish volume changes nothing.
    particles->Stop();
    // Puts the drag back by hand, as the particles were stopped above, so that handling a second
    // finish would show as drag 10 and particles playing again.
    world.body->drag = 0.5f;
    world.Teleport(second->transform().position());
    world.Step(0.25f);
    EXPECT_FALSE(particles->isPlaying());
    EXPECT_FLOAT_EQ(world.body->drag, 0.5f);
    EXPECT_FALSE(world.vehicle->canControl);

    // 1.5 s of real time after the first touch, paused or not, the finale takes over.
    platform::Time::SetTimeScale(0.0f);
    // The 0.25 s stepped above counts towards the wait: this reaches 1.25 s, short of 1.5 s, and
    // the next 0.3 s brings it to 1.55 s.
    world.Step(1.0f);
    EXPECT_FALSE(finale->activeSelf());
    EXPECT_TRUE(world.car->activeSelf());
    world.Step(0.3f);
    EXPECT_TRUE(finale->activeSelf());
    EXPECT_FALSE(world.car->activeSelf());
    EXPECT_TRUE(world.rules->isTrig);
}

TEST(CarContact, HurdleIsPushedToItsLeftByTheCarsMass) {
    GameplayWorld world;
    // The barrel is not rotated, so its left is -x, which is also the left of a car driving along
    // +z.
    platform::GameObject* hurdle =
        world.Box("Barrel", "Hurdle", {0.0f, 0.6f, 10.0f}, {1.0f, 1.2f, 0.4f}, false);
    auto* hurdleBody = hurdle->AddComponent<platform::RigidBody>();
    hurdleBody->mass = 50.0f;
    world.StartDriving();
    world.Throttle(1.0f);
    // The push is a force over one step: 30 N per kilogram of car, 1200 kg, on 50 kg for 0.02 s
    // is about 14 m/s sideways, far beyond what the bump itself gives.
    ASSERT_TRUE(world.StepUntil([&] { return hurdleBody->velocity().x < -5.0f; }, 10.0f));
}

// Drops the car from `height` over the point (x, 0, 0) and lets it land.
void Drop(GameplayWorld& world, float x, float height) {
    // Only places the car in the air; it falls during the steps the caller runs next.
    world.Teleport({x, height, 0.0f});
}

TEST(CarContact, JumpSoundAfterOnePointOneSecondsOfFlight) {
    GameplayWorld world;
    world.StartDriving();
    // Free fall from 20 m takes about 2 s, so the car is still well above the ground when the
    // flight time passes 1.1 s.
    Drop(world, 0.0f, 20.0f);
    world.Step(1.0f);
    EXPECT_TRUE(world.carSound->oneShots().empty());
    EXPECT_FALSE(world.rules->inAir);
    // Brings the flight to 1.125 s, just past the threshold, so the sound and inAir must come
    // together here and not at the landing.
    world.Step(0.125f);
    ASSERT_EQ(world.carSound->oneShots().size(), 1u);
    EXPECT_TRUE(world.rules->inAir);
    world.Step(3.0f);
    EXPECT_EQ(world.carSound->oneShots().size(), 1u);
    EXPECT_FALSE(world.rules->inAir);
    // Exactly zero: the landing cleared the time, and standing on the ground has added nothing
    // since.
    EXPECT_EQ(world.rules->timer, 0.0f);
}

TEST(CarContact, ShortFlightsAddUpUntilACountedLanding) {
    GameplayWorld world;
    world.StartDriving();
    // About 0.6 s each until the probe finds the ground again.
    Drop(world, 0.0f, 3.3f);
    world.Step(1.5f);
    EXPECT_TRUE(world.carSound->oneShots().empty());
    // The car is down again, but its flight time is kept. This flight was too short to set inAir,
    // and a landing without inAir does not clear the timer.
    EXPECT_GT(world.rules->timer, 0.4f);
    Drop(world, 0.0f, 3.3f);
    world.Step(1.5f);
    // Two flights of about 0.6 s add up to 1.2 s, past the 1.1 s that neither reaches alone.
    EXPECT_EQ(world.carSound->oneShots().size(), 1u);
}

TEST(CarContact, LandingOnlyCountsOnLayerElevenAndBrakesOnlyInMegaRamp) {
    struct Case {
        bool megaRamp;
        int surfaceLayer;
        bool inAirAfter;
        float dragAfter;
    };
    // The layer alone decides whether the landing clears inAir; the drag of 4 needs both that
    // layer and mega ramp mode.
    const Case cases[] = {
        {false, gameplay_test::kGroundLayer, false, 0.0f},
        {true, gameplay_test::kGroundLayer, false, 4.0f},
        {false, 0, true, 0.0f},
        {true, 0, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.megaRamp ? "mega ramp" : "career") + ", layer " +
                     std::to_string(c.surfaceLayer));
        GameplayWorld world;
        world.Box("Deck", "", {60.0f, 0.5f, 0.0f}, {12.0f, 1.0f, 12.0f}, false)
            ->SetLayer(c.surfaceLayer);
        GameManager::Instance().MegamRampMode = c.megaRamp;
        world.StartDriving();
        // Starts from zero so that any drag found after the landing can only come from the landing
        // brake.
        world.body->drag = 0.0f;
        Drop(world, 60.0f, 20.0f);
        ASSERT_TRUE(world.StepUntil([&] { return world.rules->inAir; }, 1.5f));
        const bool braking = c.megaRamp && c.surfaceLayer == gameplay_test::kGroundLayer;
        // inBrake is short-lived, so it is looked for step by step; reading it after the landing
        // would miss it. In the three cases without a brake the wait runs its full 3 s and must
        // return false.
        EXPECT_EQ(world.StepUntil([&] { return world.rules->inBrake; }, 3.0f), braking);
        world.Step(3.0f);
        EXPECT_EQ(world.rules->inAir, c.inAirAfter);
        EXPECT_FLOAT_EQ(world.body->drag, c.dragAfter);
        // The brake mark lasts only until a wheel has ground contact.
        EXPECT_FALSE(world.rules->inBrake);
        // On the uncounted surface inAir stays set and the timer stays above 1.1, and even so the
        // jump sound must not repeat.
        EXPECT_EQ(world.carSound->oneShots().size(), 1u);
        if (c.inAirAfter) {
            EXPECT_GT(world.rules->timer, 1.1f);  // not reset by an uncounted landing
        }
    }
}

// A landing brake is for the run's landing, not for the rest of it: a car revived after one (a
// free revive from the pit's fail volume) drives from the checkpoint at its own pace.
TEST(CarContact, AReviveAfterAMegaRampLandingLetsTheCarOffTheBrake) {
    GameplayWorld world;
    world.Box("Deck", "", {60.0f, 0.5f, 0.0f}, {12.0f, 1.0f, 12.0f}, false)
        ->SetLayer(gameplay_test::kGroundLayer);
    world.rules->spawnPos = {0.0f, 1.0f, 5.0f};
    GameManager::Instance().MegamRampMode = true;
    world.StartDriving();
    // A value that is neither 0 nor the brake's 4, so the check after the revive can tell the
    // earlier drag coming back from a brake left on or a drag merely cleared.
    world.body->drag = 0.5f;
    Drop(world, 60.0f, 20.0f);
    ASSERT_TRUE(world.StepUntil([&] { return world.rules->inBrake; }, 4.5f));
    // The drag is still 4 after a further second, so the brake does not wear off by itself and it
    // is the revive that has to lift it.
    world.Step(1.0f);
    ASSERT_FLOAT_EQ(world.body->drag, 4.0f);

    // Called directly instead of through a pit volume. No step follows, so the revive must have
    // restored the drag and both flags by the time the call returns.
    world.rules->FailVolumeReached();
    EXPECT_EQ(GameManager::Instance().Chance, 1);
    EXPECT_FLOAT_EQ(world.body->drag, 0.5f);
    EXPECT_FALSE(world.rules->inAir);
    EXPECT_FALSE(world.rules->inBrake);
}

}  // namespace
