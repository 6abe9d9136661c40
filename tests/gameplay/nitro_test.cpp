/*
 * Drives the director's nitro bar through its cycle on a real car: filling while the car moves,
 * ready at full, burning after NOS(), then filling again. Helpers set the speed or the bar and
 * read the result back, with StateOf() folding the two flags and the buttons into one word to
 * compare. The bar's rates and the kick's force come from GameplayWorld, so the expected numbers
 * hold only with those values. The tests set the bar after StartDriving(), because the intro and
 * countdown take several seconds of game time first.
 */
#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "gameplay/game_play_manager.h"
#include "gameplay_world.h"
#include "platform/core/time.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "session/game_manager.h"

namespace {

using game::GameManager;
using gameplay_test::GameplayWorld;

// Two flags on the director encode these: Filling is fillNitro alone, Burning is useNitro alone,
// Ready is neither.
enum class Nitro { Filling, Ready, Burning };

const char* Name(Nitro state) {
    switch (state) {
        case Nitro::Filling:
            return "filling";
        case Nitro::Ready:
            return "ready";
        case Nitro::Burning:
            return "burning";
    }
    // Reached only by a value outside the enum; StateOf() never returns "?", so a comparison with
    // it fails.
    return "?";
}

// The state as the flags and the buttons show it (a ready button also looks ready, in its own
// colour); a mix of them fails the comparison.
std::string StateOf(GameplayWorld& world) {
    // Both are needed to catch buttons that disagree: one on and one off gives anyOn true and
    // allOn false, which fits none of the three states.
    bool anyOn = false;
    bool allOn = true;
    for (platform::GameObject* holder : world.director->nitroBtn) {
        const bool on = holder->GetComponent<platform::Button>()->interactable;
        const glm::vec4 look = holder->GetComponent<platform::Image>()->color;
        if (look != (on ? world.director->nitroReadyColor : world.director->nitroWaitColor))
            return "mixed";
        anyOn = anyOn || on;
        allOn = allOn && on;
    }
    const game::GamePlayManager& d = *world.director;
    if (d.fillNitro && !d.useNitro && !anyOn)
        return Name(Nitro::Filling);
    if (!d.fillNitro && !d.useNitro && allOn)
        return Name(Nitro::Ready);
    if (!d.fillNitro && d.useNitro && !anyOn)
        return Name(Nitro::Burning);
    return "mixed";
}

float Fill(GameplayWorld& world) {
    return world.director->nitroBar->fillAmount();
}

// Driving on, with the car rolling freely along its nose at `kmh`.
void Coast(GameplayWorld& world, float kmh) {
    // Throttle() also zeroes brake and steering and turns the on-screen controls off, so no input
    // disturbs the roll.
    world.Throttle(0.0f);
    world.vehicle->SetSpeed(kmh);
}

// A full bar, turned ready by the next frame's update.
void MakeReady(GameplayWorld& world) {
    // The flags change only in the director's update, hence the frame. A failed ASSERT here leaves
    // this helper but not the calling test.
    world.director->nitroBar->SetFillAmount(1.0f);
    world.Frame();
    ASSERT_EQ(StateOf(world), Name(Nitro::Ready));
}

TEST(Nitro, FillsWhileTheCarMovesAtTheModesRateThenReadiesTheButtons) {
    for (bool megaRamp : {false, true}) {
        SCOPED_TRACE(megaRamp ? "mega ramp" : "career");
        GameplayWorld world;
        // Set before StartDriving(), so the mode is already in place when Start() runs.
        GameManager::Instance().MegamRampMode = megaRamp;
        world.StartDriving();
        world.director->nitroBar->SetFillAmount(0.0f);
        Coast(world, 40.0f);
        world.Step(1.0f);
        // One second at fillVal 0.25 gives 0.25; at fillValMegaRamp 0.5 it gives 0.5.
        EXPECT_NEAR(Fill(world), megaRamp ? 0.5f : 0.25f, 1e-5f);
        EXPECT_EQ(StateOf(world), Name(Nitro::Filling));

        // The remainder to a full bar: 0.25 + 3 × 0.25 and 0.5 + 1 × 0.5 both make 1.
        world.Step(megaRamp ? 1.0f : 3.0f);
        EXPECT_EQ(Fill(world), 1.0f);
        EXPECT_EQ(StateOf(world), Name(Nitro::Ready));
        // Ready stays ready, whatever the car does.
        world.Step(1.0f);
        EXPECT_EQ(StateOf(world), Name(Nitro::Ready));
        EXPECT_EQ(Fill(world), 1.0f);
    }
}

TEST(Nitro, AtTwoKilometresAnHourOrLessNothingFillsAndNothingFires) {
    GameplayWorld world;
    world.StartDriving();
    // A part-filled bar shows a change in either direction.
    world.director->nitroBar->SetFillAmount(0.4f);
    world.Step(1.0f);  // standing
    EXPECT_EQ(Fill(world), 0.4f);

    // The car is still standing: a full bar turns ready without movement, only the filling needs
    // speed.
    MakeReady(world);
    for (float kmh : {0.0f, 1.0f, 2.0f}) {
        SCOPED_TRACE(std::to_string(kmh) + " km/h");
        world.Teleport({0.0f, 0.8f, 0.0f});
        world.vehicle->SetSpeed(kmh);
        // 2 km/h is the limit itself, so this guards against the speed reading back slightly above
        // it.
        ASSERT_LE(world.vehicle->speed(), 2.0f);
        const glm::vec3 before = world.body->velocity();
        // No frame runs between the two velocity readings, so physics cannot move them apart and
        // exact equality holds.
        world.director->NOS();
        EXPECT_EQ(world.body->velocity(), before);
        EXPECT_FALSE(world.nosSound->isPlaying());
        EXPECT_FALSE(world.screenParticle->isPlaying());
        EXPECT_EQ(StateOf(world), Name(Nitro::Ready));
    }
}

TEST(Nitro, KickAddsForceAlongTheNoseThenTheBarDrainsAndRefills) {
    // The flame on the car is optional; the rest of the nitro works without it.
    for (bool flame : {true, false}) {
        SCOPED_TRACE(flame ? "with flame" : "without flame");
        GameplayWorld world;
        platform::ParticleSystem* jet = nullptr;
        if (flame)
            jet = world.scene.Add<platform::ParticleSystem>("BlueJetFlame2", world.car);
        world.StartDriving();
        MakeReady(world);

        // Facing +X, rolling at 36 km/h (10 m/s).
        world.Teleport({0.0f, 0.8f, 0.0f});
        // Must follow Teleport(), which resets the rotation. With the nose on +X, a kick along a
        // fixed world Z would show up in gain.z.
        world.car->transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
        Coast(world, 36.0f);
        const glm::vec3 before = world.body->velocity();
        world.director->NOS();
        const glm::vec3 gain = world.body->velocity() - before;
        // The gain equals the director's force of 10 in m/s, whatever the car's mass of 1200.
        EXPECT_NEAR(gain.x, 10.0f, 1e-3f);
        EXPECT_NEAR(gain.y, 0.0f, 1e-3f);
        EXPECT_NEAR(gain.z, 0.0f, 1e-3f);
        EXPECT_EQ(StateOf(world), Name(Nitro::Burning));
        EXPECT_TRUE(world.nosSound->isPlaying());
        EXPECT_TRUE(world.screenParticle->isPlaying());
        if (jet) {
            EXPECT_TRUE(jet->isPlaying());
        }

        // One kick only: the car does not speed up while the bar drains.
        const float kicked = world.vehicle->speed();
        world.Step(1.0f);
        EXPECT_NEAR(Fill(world), 0.5f, 1e-5f);
        // Speed is in km/h, so a second kick of 10 m/s would add 36, far beyond this margin of 5.
        EXPECT_LT(world.vehicle->speed(), kicked + 5.0f);
        EXPECT_EQ(StateOf(world), Name(Nitro::Burning));

        // At downVal 0.5 a full bar lasts two seconds; reaching zero must also stop the sound and
        // the particles.
        world.Step(1.0f);
        EXPECT_EQ(Fill(world), 0.0f);
        EXPECT_EQ(StateOf(world), Name(Nitro::Filling));
        EXPECT_FALSE(world.nosSound->isPlaying());
        EXPECT_FALSE(world.screenParticle->isPlaying());
        if (jet) {
            EXPECT_FALSE(jet->isPlaying());
        }

        // And it fills again while the car rolls on.
        world.Step(0.5f);
        EXPECT_GT(Fill(world), 0.0f);
    }
}

TEST(Nitro, PickupAddsToTheBarInEveryState) {
    struct Case {
        Nitro state;
        float fill;
        float after;  // right after the pickup
        Nitro next;   // a frame later
    };
    // A pickup is worth 0.3, capped at a full bar: 0.2 becomes 0.5, while 0.7 becomes 1 and turns
    // ready.
    const Case cases[] = {
        {Nitro::Filling, 0.7f, 1.0f, Nitro::Ready},
        {Nitro::Filling, 0.2f, 0.5f, Nitro::Filling},
        {Nitro::Burning, 0.5f, 0.8f, Nitro::Burning},
        {Nitro::Ready, 1.0f, 1.0f, Nitro::Ready},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Name(c.state)) + " at " + std::to_string(c.fill));
        GameplayWorld world;
        // Placed 30 m to the side, out of the car's reach during the intro and countdown.
        platform::GameObject* pickup =
            world.Box("NitroCan", "Nitro", {30.0f, 1.0f, 0.0f}, {3.0f, 3.0f, 3.0f}, true);
        auto* mesh = pickup->AddComponent<platform::MeshRenderer>();
        pickup->AddComponent<platform::AudioSource>();
        world.StartDriving();
        world.director->nitroBar->SetFillAmount(c.fill);
        // The state is forced rather than played through, so flags, buttons and colours must all
        // be set to agree, or StateOf() reports "mixed".
        world.director->fillNitro = c.state == Nitro::Filling;
        world.director->useNitro = c.state == Nitro::Burning;
        for (platform::GameObject* holder : world.director->nitroBtn) {
            const bool ready = c.state == Nitro::Ready;
            holder->GetComponent<platform::Button>()->interactable = ready;
            holder->GetComponent<platform::Image>()->color =
                ready ? world.director->nitroReadyColor : world.director->nitroWaitColor;
        }
        // A slow drain, so that a burning bar is measured across the frames before the touch.
        world.director->downVal = 0.01f;

        // The car stands in the pickup: nothing but the pickup fills the bar.
        world.Teleport({30.0f, 0.8f, 0.0f});
        // The pickup hides its mesh when taken, which ends the wait; 32 frames are half a second.
        for (int i = 0; i < 32 && mesh->enabled; ++i)
            world.Frame();
        ASSERT_FALSE(mesh->enabled);
        // Over those 32 frames the slowed drain takes at most 0.01 × 0.5 = 0.005, which is the
        // tolerance.
        EXPECT_NEAR(Fill(world), c.after, 0.005f);
        world.Frame();
        EXPECT_EQ(StateOf(world), Name(c.next));
    }
}

TEST(Nitro, PausedGameNeitherFillsNorDrains) {
    for (Nitro state : {Nitro::Filling, Nitro::Burning}) {
        SCOPED_TRACE(Name(state));
        GameplayWorld world;
        world.StartDriving();
        if (state == Nitro::Burning) {
            MakeReady(world);
            // NOS() does nothing at 2 km/h or less, so the car must roll before the kick.
            Coast(world, 40.0f);
            world.director->NOS();
            world.Step(0.5f);
        } else {
            Coast(world, 40.0f);
            world.Step(0.5f);
        }
        ASSERT_EQ(StateOf(world), Name(state));
        const float fill = Fill(world);
        // An empty or full bar could hide a change by being at its limit already.
        ASSERT_GT(fill, 0.0f);
        ASSERT_LT(fill, 1.0f);
        // Frames still run but game time stands still. Unpaused, the burning bar, at about 0.75
        // here, would be empty after 1.5 of these 2 seconds.
        platform::Time::SetTimeScale(0.0f);
        world.Step(2.0f);
        EXPECT_EQ(Fill(world), fill);
        EXPECT_EQ(StateOf(world), Name(state));
    }
}

}  // namespace
