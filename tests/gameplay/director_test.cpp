/*
 * Runs the gameplay director through simulated levels, from scene start through the cut scene and
 * countdown to driving, and checks the scene's state at each stage. The tests build a
 * GameplayWorld, set scene data or the shared GameManager session, and then call Start, so that
 * the director's choices are made from those values. Step and Frame move time on, and a time scale
 * of zero plays the part of a pause. Other tests call the director's button handlers directly, or
 * give it short lists and bad indices and look for the fault in the log.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "gameplay/game_play_manager.h"
#include "gameplay_world.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/mobile_controls.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/ui/text.h"
#include "session/game_manager.h"

namespace {

using game::GameManager;
using gameplay_test::GameplayWorld;
using platform::LogLevel;

// The tolerance bounds the straight-line distance, not each axis: an error of 0.03 on all three
// axes is about 0.052 and fails the default.
bool Near(glm::vec3 a, glm::vec3 b, float tolerance = 0.05f) {
    return glm::distance(a, b) < tolerance;
}

glm::quat Yaw(float degrees) {
    return platform::Transform::FromEuler({0.0f, degrees, 0.0f});
}

// A "Car_Parent" holder inside `cutScene` whose first child is the seat at `seat`.
platform::GameObject* AddCarHolder(GameplayWorld& world, platform::GameObject* cutScene,
                                   glm::vec3 seat, float yawDegrees) {
    platform::GameObject* holder = world.scene.Make("Car_Parent", cutScene);
    // The holder stands one unit away from the seat in z, so a car placed at the holder's own
    // origin would miss the seat by far more than Near allows.
    holder->transform().SetPosition(seat + glm::vec3(0.0f, 0.0f, -1.0f));
    platform::GameObject* place = world.scene.Make("Seat", holder);
    place->transform().SetPosition(seat);
    place->transform().SetRotation(Yaw(yawDegrees));
    // A second child after the seat, so taking the last child instead of the first would pick the
    // wrong place.
    world.scene.Make("Prop", holder);
    return holder;
}

// Follows one car through both placements: first at the seat inside the cut scene, then at the
// rules' spawn point once the cut scene ends.
TEST(Director, CutSceneCarriesTheCarThenPlacesItAtItsSpawnAndStartsPlay) {
    GameplayWorld world;
    platform::GameObject* holder = AddCarHolder(world, world.cutScene, {20.0f, 4.0f, 5.0f}, 90.0f);
    // The car starts hidden, so finding it active after Start proves that the director switched it
    // on.
    world.car->SetActive(false);
    world.rules->spawnPos = {2.0f, 1.0f, -3.0f};
    world.rules->spawnRot = Yaw(180.0f);
    world.Start();

    EXPECT_TRUE(world.cutScene->activeSelf());
    EXPECT_EQ(world.director->PlayerCar, world.car);
    // The parent is the holder, while the position is that of the seat, the holder's first child.
    EXPECT_EQ(world.car->transform().parent(), &holder->transform());
    EXPECT_TRUE(world.car->activeSelf());
    EXPECT_TRUE(Near(world.car->transform().position(), {20.0f, 4.0f, 5.0f}));
    EXPECT_FALSE(world.director->rccCanvas->activeSelf());
    EXPECT_FALSE(world.director->light->activeSelf());

    world.Step(GameplayWorld::kIntroSeconds);
    EXPECT_FALSE(world.cutScene->activeSelf());
    // The car has to leave the holder: as its child it would be inactive in the hierarchy along
    // with the hidden cut scene.
    EXPECT_EQ(world.car->transform().parent(), nullptr);
    EXPECT_TRUE(Near(world.car->transform().position(), {2.0f, 1.0f, -3.0f}));
    EXPECT_NEAR(world.car->transform().eulerAngles().y, 180.0f, 0.5f);
    EXPECT_EQ(world.vehicleCamera->target(), world.car);
    EXPECT_TRUE(world.director->rccCanvas->activeSelf());
    EXPECT_TRUE(world.director->light->activeSelf());
    EXPECT_TRUE(world.director->startScene->activeSelf());
    for (platform::GameObject* button : world.director->nitroBtn)
        EXPECT_TRUE(button->activeSelf());
    // Unlike activeSelf, this also requires the objects above the bar to be active.
    EXPECT_TRUE(world.director->nitroBar->gameObject().activeInHierarchy());
    EXPECT_FLOAT_EQ(world.director->radioSource->volume, 0.3f);
    EXPECT_FLOAT_EQ(world.vehicle->maxEngineSoundVolume, 0.3f);
    EXPECT_TRUE(world.director->radioBtn->activeSelf());  // hidden only in the special mode
    // Play has started, but the countdown still withholds control from the driver.
    EXPECT_FALSE(world.vehicle->canControl);
}

// With no Car_Parent holder in the cut scene, the car is still taken as PlayerCar but is neither
// moved nor given a parent.
TEST(Director, WithoutCarHolderTheCarWaitsWhereItIs) {
    GameplayWorld world;
    world.car->transform().SetPosition({-7.0f, 0.7f, 4.0f});
    world.Start();
    EXPECT_EQ(world.director->PlayerCar, world.car);
    EXPECT_EQ(world.car->transform().parent(), nullptr);
    EXPECT_TRUE(Near(world.car->transform().position(), {-7.0f, 0.7f, 4.0f}, 0.1f));
}

// The fourth cut scene has no car: it leaves PlayerCar alone even when a holder exists.
TEST(Director, PicksACutSceneAtRandomAndPutsNoCarIntoTheFourth) {
    std::set<int> seen;
    // Each seed gives one pick, and all four scenes must turn up over the loop. With even,
    // independent picks, a given scene would be missed 24 times with a chance of about 0.001.
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        platform::EngineConfig config;
        config.randomSeed = seed;
        GameplayWorld world(config);
        std::vector<platform::GameObject*> holders;
        world.director->CutScenes.clear();
        for (int i = 0; i < 4; ++i) {
            platform::GameObject* cut = world.scene.Make("CutScene" + std::to_string(i));
            // All four start hidden, so the one found active after Start is the director's pick.
            cut->SetActive(false);
            holders.push_back(AddCarHolder(world, cut, {10.0f * i, 3.0f, 0.0f}, 0.0f));
            world.director->CutScenes.push_back(cut);
        }
        // Equal lengths let the same one-second step end the cut scene whichever index was picked.
        world.director->sceneTime = {1.0f, 1.0f, 1.0f, 1.0f};
        world.Start();

        // -1 means none found yet. The loop does not stop at the first active scene, so a second
        // one is caught as well.
        int shown = -1;
        for (int i = 0; i < 4; ++i) {
            if (world.director->CutScenes[i]->activeSelf()) {
                EXPECT_EQ(shown, -1) << "two cut scenes shown, seed " << seed;
                shown = i;
            }
        }
        ASSERT_NE(shown, -1);
        seen.insert(shown);
        // Index 3 was given a holder like the others, so the missing car comes from the index and
        // not from the scene's contents.
        if (shown == 3) {
            EXPECT_EQ(world.director->PlayerCar, nullptr);
            EXPECT_EQ(world.car->transform().parent(), nullptr);
            world.Step(1.0f);
            EXPECT_EQ(world.director->PlayerCar, world.car);  // SetCar places it
        } else {
            EXPECT_EQ(world.director->PlayerCar, world.car);
            EXPECT_EQ(world.car->transform().parent(), &holders[shown]->transform());
        }
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
}

// Game time from the start of the countdown: displays and sounds come at 1, 2, 3 and 4 s, and
// control at 5 s. The throttle is held from before Start, so any control given early would show up
// as speed.
TEST(Director, CountdownGivesControlAfterExactlyFiveSecondsOfGameTime) {
    GameplayWorld world;
    world.Throttle(1.0f);
    world.Start();
    world.Step(GameplayWorld::kIntroSeconds);
    ASSERT_TRUE(world.director->rccCanvas->activeSelf());  // the countdown has just started

    auto enabledDisplays = [&] {
        int n = 0;
        for (platform::GameObject* display : world.countDown->countDown)
            n += display->GetComponent<platform::Animator>()->enabled ? 1 : 0;
        return n;
    };
    const float frame = GameplayWorld::kFrame;
    // Stops one frame short of the first second, so that the single Frame below must be the one
    // that triggers the display.
    world.Step(1.0f - frame);
    EXPECT_EQ(enabledDisplays(), 0);
    EXPECT_TRUE(world.speaker->oneShots().empty());
    world.Frame();
    EXPECT_EQ(enabledDisplays(), 1);
    ASSERT_EQ(world.speaker->oneShots().size(), 1u);
    EXPECT_EQ(world.speaker->oneShots()[0]->name, "count0");

    // A paused game holds the countdown.
    platform::Time::SetTimeScale(0.0f);
    world.Step(3.0f);
    EXPECT_EQ(enabledDisplays(), 1);
    platform::Time::SetTimeScale(1.0f);

    // The countdown stood at 1 s through the pause, so three more seconds bring it to 4 s and the
    // fourth display. Had the paused 3 s counted, it would be at 7 s and control would already be
    // given.
    world.Step(3.0f);
    EXPECT_EQ(enabledDisplays(), 4);
    std::vector<std::string> sounds;
    for (const platform::AudioClip* clip : world.speaker->oneShots())
        sounds.push_back(clip->name);
    EXPECT_EQ(sounds, (std::vector<std::string>{"count0", "count1", "count2", "count3"}));
    // The last second has no display of its own: control is still off one frame before 5 s and on
    // at the next frame.
    world.Step(1.0f - frame);
    EXPECT_FALSE(world.vehicle->canControl);
    // The throttle has been held down all along; the car has not answered.
    EXPECT_LT(world.vehicle->speed(), 1.0f);
    world.Frame();
    EXPECT_TRUE(world.vehicle->canControl);
    world.Step(1.0f);
    EXPECT_GT(world.vehicle->speed(), 5.0f);
    for (platform::GameObject* display : world.countDown->countDown)
        EXPECT_TRUE(display->activeSelf());  // the countdown does not hide its displays
}

TEST(Director, PausedGameHoldsTheCutScene) {
    GameplayWorld world;
    world.director->sceneTime = {1.0f};
    world.Start();
    // The pause comes right after Start and lasts three times the cut scene's length. The full
    // second must still be waited out afterwards, less one frame and then that frame.
    platform::Time::SetTimeScale(0.0f);
    world.Step(3.0f);
    EXPECT_TRUE(world.cutScene->activeSelf());
    platform::Time::SetTimeScale(1.0f);
    world.Step(1.0f - GameplayWorld::kFrame);
    EXPECT_TRUE(world.cutScene->activeSelf());
    world.Frame();
    EXPECT_FALSE(world.cutScene->activeSelf());
}

TEST(Director, SpecialLevelsPickTheirSkyAndAmbientTrack) {
    struct Case {
        int level;
        int sky;    // -1: the scene's authored sky stays
        int track;  // -1: no ambient track
        float trackVolume;
        float engineVolume;
    };
    // Levels 36 and 45 are the ends of the special range. 35 and 46 lie just outside it and expect
    // neither a sky nor a track, so their volumes are never compared.
    const Case cases[] = {
        {36, 5, 0, 0.8f, 0.3f},  {37, 0, 1, 1.0f, 0.3f},   {38, 4, 2, 1.0f, 0.15f},
        {39, 3, 1, 1.0f, 0.3f},  {40, 5, 3, 1.0f, 0.15f},  {41, 5, 0, 0.8f, 0.3f},
        {42, 0, 1, 1.0f, 0.3f},  {43, 4, 2, 1.0f, 0.15f},  {44, 0, 1, 1.0f, 0.3f},
        {45, 5, 3, 1.0f, 0.15f}, {35, -1, -1, 0.0f, 0.0f}, {46, -1, -1, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        GameplayWorld world;
        // Makes the level list long enough for the highest level number in the table.
        world.controller->Levels.resize(46);
        GameManager::Instance().SpecialMode = true;
        GameManager::Instance().CurrentLevel = c.level;
        platform::Sky authored;
        authored.name = "authored";
        // The check below compares addresses, so a level without its own sky must leave this very
        // object in place, not just a similar one.
        platform::RenderSettings::SetSkybox(&authored);
        world.Start();

        // The level number goes to the log as a plain number.
        EXPECT_TRUE(world.scene.HasLog(LogLevel::Info, std::to_string(c.level)));
        const platform::Sky* sky = platform::RenderSettings::skybox();
        EXPECT_EQ(sky, c.sky < 0 ? &authored : &world.skies[c.sky]);

        world.Step(GameplayWorld::kIntroSeconds);
        EXPECT_FALSE(world.director->radioBtn->activeSelf());
        platform::AudioSource* radio = world.director->radioSource;
        if (c.track < 0) {
            EXPECT_EQ(radio->clip, nullptr);
            EXPECT_FALSE(radio->isPlaying());
            // Without a track there are no volumes to compare.
            continue;
        }
        // Play starts both at 0.3, whatever the track's own volumes are.
        EXPECT_EQ(radio->clip, world.director->envSounds[c.track]);
        EXPECT_TRUE(radio->isPlaying());
        EXPECT_FLOAT_EQ(radio->volume, 0.3f);
        EXPECT_FLOAT_EQ(world.vehicle->maxEngineSoundVolume, 0.3f);
        // SetSound replaces the 0.3 that play started with by the level's own volumes. For level
        // 38 the track goes up to 1.0 and the engine down to 0.15.
        world.director->SetSound();
        EXPECT_FLOAT_EQ(radio->volume, c.trackVolume);
        EXPECT_FLOAT_EQ(world.vehicle->maxEngineSoundVolume, c.engineVolume);
    }
}

TEST(Director, OutsideTheSpecialModeTheChosenSkyIsUsed) {
    {
        // The inner block destroys this world before the second one is built, so the two never
        // exist together.
        GameplayWorld world;
        GameManager::Instance().skyIndex = 2;
        world.Start();
        EXPECT_EQ(platform::RenderSettings::skybox(), &world.skies[2]);
    }
    GameplayWorld faulty;
    // There are six skies, so index 9 must be reported and the authored sky left in place.
    GameManager::Instance().skyIndex = 9;
    platform::Sky authored;
    authored.name = "authored";
    platform::RenderSettings::SetSkybox(&authored);
    faulty.Start();
    EXPECT_EQ(platform::RenderSettings::skybox(), &authored);
    EXPECT_TRUE(faulty.scene.HasLog(LogLevel::Error,
                                    "Scene data fault: skyBoxes[9] out of range (size 6)"));
}

// The button's caption says which touch scheme is on (the keys drive under every one).
TEST(Director, ControlSwitchCyclesWheelTiltAndButtons) {
    GameplayWorld world;
    // Attached before Start, because the caption must already show the current scheme when Start
    // returns.
    world.director->controlsCaption = world.scene.Add<platform::Text>("ControlsCaption");
    world.Start();
    EXPECT_EQ(world.director->controlsCaption->text, "Touch: buttons");
    GameManager& session = GameManager::Instance();
    struct Expect {
        bool steer, tilt, button;
        platform::MobileControlScheme scheme;
        const char* caption;
    };
    // The session begins with buttons, so the first press gives the wheel and the third comes back
    // to the start. Exactly one flag is true in each row, and the flags, the platform scheme and
    // the caption must change together.
    const Expect cycle[] = {
        {true, false, false, platform::MobileControlScheme::SteeringWheel, "Touch: wheel"},
        {false, true, false, platform::MobileControlScheme::Tilt, "Touch: tilt"},
        {false, false, true, platform::MobileControlScheme::TouchButtons, "Touch: buttons"},
    };
    for (const Expect& e : cycle) {
        world.director->ControlSwitch();
        EXPECT_EQ(session.steerControl, e.steer);
        EXPECT_EQ(session.tiltControl, e.tilt);
        EXPECT_EQ(session.buttonControl, e.button);
        EXPECT_EQ(platform::MobileControls::scheme(), e.scheme);
        EXPECT_EQ(world.director->controlsCaption->text, e.caption);
    }
}

// The button's caption says whether the radio plays, and which of the clips.
TEST(Director, RadioPlaysTheFiveClipsInTurnAndWraps) {
    GameplayWorld world;
    world.director->radioCaption = world.scene.Add<platform::Text>("RadioCaption");
    world.Start();
    EXPECT_EQ(world.director->radioCaption->text, "Radio off");
    std::vector<std::string> played;
    std::vector<std::string> captions;
    for (int i = 0; i < 6; ++i) {
        world.director->RadioSound();
        played.push_back(world.director->radioSource->clip->name);
        captions.push_back(world.director->radioCaption->text);
        EXPECT_TRUE(world.director->radioSource->isPlaying());
    }
    // Clip names count from 0 and captions from 1, so radio1 is shown as 2/5. Each press moves on
    // before it plays: the first skips radio0, the fifth wraps round to it, and the sixth repeats
    // radio1.
    EXPECT_EQ(played, (std::vector<std::string>{"radio1", "radio2", "radio3", "radio4", "radio0",
                                                "radio1"}));
    EXPECT_EQ(captions, (std::vector<std::string>{"Radio 2/5", "Radio 3/5", "Radio 4/5",
                                                  "Radio 5/5", "Radio 1/5", "Radio 2/5"}));
}

TEST(Director, PlayWritesTheTimeModeIntoTheLevelWithoutStartingTheClock) {
    GameplayWorld world;
    GameManager::Instance().TimeTrialMode = true;
    world.controller->Levels[0].Minutes = 1;
    world.Start();
    // Goes three seconds into the countdown. The one minute set above must still read as exactly
    // 60 s, which shows that no time has been taken off it.
    world.Step(GameplayWorld::kIntroSeconds + 3.0f);
    EXPECT_TRUE(world.controller->Levels[0].isTimeBased);
    EXPECT_FALSE(world.controller->isTimerEnabled);
    EXPECT_EQ(world.controller->LevelTime, 60.0f);
}

TEST(Director, CreationRemovesTheMenuMusic) {
    GameplayWorld world;
    platform::GameObject* music = world.scene.Make("MainMenu-SFX");
    // An object kept across scene loads does not go away with its scene, so something has to
    // destroy it explicitly.
    platform::GameObject::DontDestroyOnLoad(music);
    // Set to true first, so that finding it false shows that the start of play cleared it.
    GameManager::Instance().SessionOver = true;
    world.Start();
    EXPECT_TRUE(music->destroyed());
    EXPECT_FALSE(GameManager::Instance().SessionOver);
}

TEST(Director, CutSceneEndEnablesTheDrivingCamera) {
    GameplayWorld world;
    // The camera component sits two levels below the camera object, so a search of the direct
    // children alone would not find it.
    platform::GameObject* rig = world.scene.Make("Rig", world.camera);
    auto* lens = world.scene.Make("Lens", rig)->AddComponent<platform::Camera>();
    lens->enabled = false;
    world.Start();
    world.director->cutSceneEnd();
    EXPECT_TRUE(lens->enabled);
}

TEST(Director, ShortSoundListsAreReportedAndSkipped) {
    GameplayWorld world;
    world.controller->Levels.resize(40);
    GameManager::Instance().SpecialMode = true;
    GameManager::Instance().CurrentLevel = 40;
    // Level 40 uses track 3, and three clips end at index 2, so the lookup misses by one.
    world.director->envSounds.resize(3);
    world.director->radioSounds.resize(2);
    world.Start();
    world.Step(GameplayWorld::kIntroSeconds);
    EXPECT_TRUE(world.scene.HasLog(LogLevel::Error,
                                   "Scene data fault: envSounds[3] out of range (size 3)"));
    EXPECT_FALSE(world.director->radioSource->isPlaying());
    EXPECT_TRUE(world.director->startScene->activeSelf());

    // The first press moves to index 1, which exists. The second moves to 2, past the end of a
    // list of two, and the index stays there although no clip could be played.
    world.director->RadioSound();
    world.director->RadioSound();
    EXPECT_TRUE(world.scene.HasLog(LogLevel::Error,
                                   "Scene data fault: radioSounds[2] out of range (size 2)"));
    EXPECT_EQ(world.director->currentSound, 2);
}

TEST(Director, FaultyCutSceneDataIsReportedAndPlayStillStarts) {
    struct Case {
        const char* what;
        // Lambdas without captures convert to this plain function pointer. Each one spoils a
        // single piece of data before Start, and the last changes the session rather than the
        // world.
        void (*author)(GameplayWorld&);
        const char* fault;
    };
    const Case cases[] = {
        {"no cut scenes", [](GameplayWorld& w) { w.director->CutScenes.clear(); },
         "Scene data fault: CutScenes[0] out of range (size 0)"},
        {"no lengths", [](GameplayWorld& w) { w.director->sceneTime.clear(); },
         "Scene data fault: sceneTime[0] out of range (size 0)"},
        {"car index", [](GameplayWorld&) { GameManager::Instance().CurrentPlayer = 4; },
         "Scene data fault: cars[4] out of range (size 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameplayWorld world;
        c.author(world);
        world.Start();
        // Half a second must be enough for the light and the driving controls to come on despite
        // the fault.
        world.Step(0.5f);
        EXPECT_TRUE(world.scene.HasLog(LogLevel::Error, c.fault));
        EXPECT_TRUE(world.director->light->activeSelf());
        EXPECT_TRUE(world.director->rccCanvas->activeSelf());
    }
}

}  // namespace
