#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_selection_world.h"
#include "menus/back_key.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/sdk/interstitial_ads.h"
#include "platform/storage/json.h"
#include "platform/storage/storage.h"
#include "session/kvt_save_load.h"

namespace {

using game::GameManager;
using game::SaveData;
using game::Track;
using platform::GameObject;
using platform::LogLevel;
using platform::SceneManager;
using screens_test::LevelSelectionWorld;

SaveData Progress(int level, int special, int mega, int time = 1) {
    SaveData record;
    record.Level = level;
    record.LevelSpecial = special;
    record.LevelMegaRamp = mega;
    record.LevelTime = time;
    record.initData = true;
    return record;
}

const char* TrackName(Track t) {
    return game::TrackTable(t).name.data();
}

// Which modes open for which progress; a closed one shows its own notice, sized to the picture,
// and leaves the flags and panels as they were.
TEST(LevelSelectionGates, ModesOpenWithProgressAndClosedOnesShowTheirNotice) {
    struct Case {
        int level, special, mega;
        Track mode;
        int notice;  // -1: open
    };
    const Case cases[] = {
        {1, 1, 1, Track::Career, -1}, {1, 1, 1, Track::Special, -1}, {1, 1, 1, Track::MegaRamp, 1},
        {1, 1, 1, Track::Time, 2},    {1, 1, 1, Track::Free, 3},     {1, 5, 1, Track::MegaRamp, -1},
        {1, 5, 1, Track::Free, -1},   {5, 4, 1, Track::Free, -1},    {5, 4, 1, Track::MegaRamp, 1},
        {1, 1, 5, Track::Time, -1},   {9, 9, 4, Track::Time, 2},     {4, 4, 9, Track::Free, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(TrackName(c.mode)) + " with counters " + std::to_string(c.level) +
                     "/" + std::to_string(c.special) + "/" + std::to_string(c.mega));
        LevelSelectionWorld world;
        world.Open(Progress(c.level, c.special, c.mega));
        GameManager& session = GameManager::Instance();
        session.TimeTrialMode = true;  // left from an earlier visit
        world.Enter(c.mode);
        if (c.notice >= 0) {
            EXPECT_TRUE(world.screen->popupPanel->activeSelf());
            EXPECT_EQ(world.noticeImage->sprite, world.screen->popUp[c.notice]);
            EXPECT_TRUE(session.TimeTrialMode);
            EXPECT_FALSE(session.SpecialMode || session.MegamRampMode);
            EXPECT_TRUE(world.screen->modeSelection->activeSelf());
            EXPECT_FALSE(world.screen->skySelection->activeSelf());
        } else {
            EXPECT_FALSE(world.screen->popupPanel->activeSelf());
            EXPECT_TRUE(c.mode == Track::Free ? world.screen->skySelection->activeSelf()
                                              : world.screen->LevelSelection->activeSelf());
        }
    }
}

// Mode, button and the session it leaves behind; the list scrolls to the track's start.
TEST(LevelSelectionNumbers, ButtonKOfEachTrackChoosesItsGlobalLevel) {
    struct Case {
        Track mode;
        int button;
        int level;
        bool special, mega, time;
        float startX;
    };
    const Case cases[] = {
        {Track::Career, 6, 6, false, false, false, 0.0f},
        {Track::Special, 1, 36, true, false, false, 0.0f},
        {Track::MegaRamp, 1, 21, false, true, false, 0.0f},
        {Track::Time, 3, 3, false, false, true, 593.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TrackName(c.mode));
        LevelSelectionWorld world;
        world.screen->Locked = false;
        world.Open(Progress(9, 9, 9, 9));
        world.Enter(c.mode);
        ASSERT_EQ(world.screen->LevelButtons.size(), 6u);
        glm::vec3 content = world.screen->LevelButtons[0]->transform().parent()->position();
        EXPECT_FLOAT_EQ(content.x, c.startX);
        EXPECT_FLOAT_EQ(content.y, 40.0f);
        EXPECT_FLOAT_EQ(content.z, 2.0f);
        ASSERT_TRUE(world.screen->LevelButtons[c.button - 1]->Tap());
        GameManager& session = GameManager::Instance();
        EXPECT_EQ(session.CurrentLevel, c.level);
        EXPECT_EQ(session.SpecialMode, c.special);
        EXPECT_EQ(session.MegamRampMode, c.mega);
        EXPECT_EQ(session.TimeTrialMode, c.time);
        EXPECT_FALSE(world.screen->levelSelection->activeSelf());
        EXPECT_TRUE(world.screen->skySelection->activeSelf());
        EXPECT_EQ(world.EventNames(), (std::vector<std::string>{"level_selection_started=started",
                                                                "level_selection_closed=closed"}));
    }
}

TEST(LevelSelectionNumbers, FreeModeAfterASpecialLevelIsLevel96WithEveryFlagClear) {
    LevelSelectionWorld world;
    world.Open(Progress(5, 5, 1));
    world.Enter(Track::Special);
    world.screen->LevelButtons[0]->Tap();
    ASSERT_EQ(GameManager::Instance().CurrentLevel, 36);
    world.Enter(Track::Free);
    GameManager& session = GameManager::Instance();
    EXPECT_EQ(session.CurrentLevel, 96);
    EXPECT_FALSE(session.SpecialMode || session.MegamRampMode || session.TimeTrialMode);
    EXPECT_TRUE(world.screen->LevelButtons.empty());
}

// Names give the order, the position gives the level; equal names keep their authored order,
// and the click sound follows the choice.
TEST(LevelGrid, ButtonsAreOrderedByTheNumberInTheirNamesAndChooseByPosition) {
    LevelSelectionWorld world({}, {"10", "2", " +1 ", "2"});
    world.screen->Locked = false;
    world.screen->PlayableLevels = 4;
    world.Open(Progress(1, 1, 1));
    std::vector<platform::Button*>& authored = world.screen->levelButtonsCareer;
    world.Enter(Track::Career);
    EXPECT_EQ(world.screen->LevelButtons,
              (std::vector<platform::Button*>{authored[2], authored[1], authored[3], authored[0]}));
    for (int position : {1, 2, 3, 4}) {
        world.screen->levelSelection->SetActive(true);
        world.screen->ButtonClick->Stop();
        world.screen->LevelButtons[position - 1]->Tap();
        EXPECT_EQ(GameManager::Instance().CurrentLevel, position);
        EXPECT_TRUE(world.screen->ButtonClick->isPlaying());
    }
}

TEST(LevelGrid, OpenButtonsFollowProgressTrackLengthAndTheLockSwitch) {
    struct Case {
        bool locked;
        int counter, playable, buttons;
        int open;
    };
    const Case cases[] = {
        {true, 1, 20, 20, 1}, {true, 8, 6, 20, 6},    {true, 21, 20, 20, 20}, {true, 3, 20, 20, 3},
        {false, 1, 6, 20, 6}, {false, 1, 30, 20, 20}, {true, 0, 20, 20, 0},
    };
    for (Track track : {Track::Career, Track::Special, Track::MegaRamp, Track::Time}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(TrackName(track)) + " locked " + std::to_string(c.locked) +
                         " counter " + std::to_string(c.counter) + " playable " +
                         std::to_string(c.playable));
            LevelSelectionWorld world({}, LevelSelectionWorld::Numbered(c.buttons));
            game::KVT_LevelSelection& s = *world.screen;
            s.Locked = c.locked;
            s.PlayableLevels = s.PlayableLevelsSpecial = s.PlayableLevelsMegaRamp =
                s.PlayableLevelsTime = c.playable;
            // Every gate is open (none looks at a track's own counter); only that counter varies.
            SaveData record = Progress(5, 5, 5, 5);
            record.*game::TrackTable(track).counter = c.counter;
            world.Open(record);
            world.Enter(track);
            ASSERT_EQ(world.screen->LevelButtons.size(), static_cast<std::size_t>(c.buttons));
            EXPECT_EQ(world.OpenPrefix(), c.open);
        }
    }
}

// A name that is not a whole number cannot be ordered: that grid is refused with one error
// naming the button and the track, and the other tracks still work.
TEST(LevelGrid, ANameThatIsNotAWholeNumberRefusesThatGridOnly) {
    for (const char* bad : {"3a", "", "Level 2", "99999999999", "1.5"}) {
        SCOPED_TRACE(std::string("name '") + bad + "'");
        LevelSelectionWorld world;
        world.screen->Locked = false;
        world.screen->levelButtonsSpecial[2]->gameObject().SetName(bad);
        world.Open(Progress(1, 1, 1));
        world.Enter(Track::Special);
        EXPECT_TRUE(world.screen->LevelButtons.empty());
        EXPECT_EQ(world.scene.CountLog(LogLevel::Error,
                                       std::string("Level button \"") + bad +
                                           "\" of the special track is not a whole decimal "
                                           "number; the special grid is not built"),
                  1);
        for (platform::Button* b : world.screen->levelButtonsSpecial)
            EXPECT_FALSE(b->Tap());
        EXPECT_EQ(GameManager::Instance().CurrentLevel, 1);

        world.Enter(Track::Career);
        ASSERT_EQ(world.screen->LevelButtons.size(), 6u);
        world.screen->LevelButtons[4]->Tap();
        EXPECT_EQ(GameManager::Instance().CurrentLevel, 5);
    }
}

// The first visit with a record makes the four reward lists with the screen's lengths and saves
// them; a later visit with other lengths leaves the saved lists alone.
TEST(LevelSelectionStartUp, FirstVisitCreatesTheRewardListsOnceAndSavesThem) {
    auto savedList = [](const platform::Json& file, const char* name) { return file[name].size(); };
    std::string saved;
    {
        LevelSelectionWorld world;
        game::KVT_LevelSelection& s = *world.screen;
        s.PlayableLevels = 20;
        s.PlayableLevelsSpecial = 5;
        s.PlayableLevelsMegaRamp = 7;
        s.PlayableLevelsTime = 10;
        world.scene.Frame();  // the session bootstrap of a fresh process
        const SaveData& live = *SaveData::Instance();
        EXPECT_TRUE(live.initData);
        EXPECT_EQ(live.LevelReward, std::vector<bool>(20, false));
        EXPECT_EQ(live.LevelRewardSpecial, std::vector<bool>(5, false));
        EXPECT_EQ(live.LevelRewardMegaRamp, std::vector<bool>(7, false));
        EXPECT_EQ(live.LevelRewardTime, std::vector<bool>(10, false));
        EXPECT_FALSE(live.LevelRewardRace.has_value());
        auto text = platform::ReadFile(game::KVT_SaveLoad::GetSavePath());
        ASSERT_TRUE(text);
        saved = *text;
        platform::Json file = platform::ParseJson(saved).value();
        EXPECT_EQ(savedList(file, "LevelReward"), 20u);
        EXPECT_EQ(savedList(file, "LevelRewardMegaRamp"), 7u);
        EXPECT_TRUE(file["initData"].get<bool>());
    }
    // The next run of the game, with other lengths authored.
    LevelSelectionWorld world;
    ASSERT_TRUE(platform::WriteFileAtomic(game::KVT_SaveLoad::GetSavePath(), saved).ok);
    world.screen->PlayableLevels = 3;
    world.scene.Frame();
    EXPECT_TRUE(world.scene.LogTexts(LogLevel::Warning).empty());
    EXPECT_EQ(SaveData::Instance()->LevelReward, std::vector<bool>(20, false));
    EXPECT_EQ(SaveData::Instance()->LevelRewardMegaRamp, std::vector<bool>(7, false));
}

// The sky choice starts the load; the bar follows the build's progress across frames and reads
// full from 0.9; the gameplay scene replaces this one when its build is complete.
TEST(LevelSelectionLoading, TheBarMovesWithTheBuildAndTheGameplaySceneFollows) {
    LevelSelectionWorld world;
    world.scene.engine().scenes().RegisterInSteps("GamePlay", [](platform::SceneBuildPlan& plan) {
        for (int i = 0; i < 8; ++i)
            plan.Step(1.0f, [i] { GameObject::Create("piece" + std::to_string(i)); });
    });
    world.Open(Progress(1, 1, 1));
    world.Enter(Track::Career);
    world.screen->LevelButtons[0]->Tap();
    world.screen->SelectySky(2);
    EXPECT_EQ(GameManager::Instance().skyIndex, 2);
    EXPECT_TRUE(world.screen->LoadingScreen->activeSelf());
    std::vector<float> bar;
    while (SceneManager::GetActiveScene().name != "GamePlay" && bar.size() < 30) {
        world.scene.Frame();
        if (SceneManager::GetActiveScene().name == "LevelSelection" ||
            SceneManager::GetActiveScene().name == "Untitled")
            bar.push_back(world.screen->FillBar->fillAmount());
    }
    ASSERT_EQ(SceneManager::GetActiveScene().name, "GamePlay");
    EXPECT_NE(GameObject::Find("piece7"), nullptr);
    // One frame at every eighth of the work, then the full bar before the switch.
    ASSERT_GE(bar.size(), 8u);
    for (std::size_t i = 1; i < bar.size(); ++i)
        EXPECT_GE(bar[i], bar[i - 1]);
    EXPECT_NEAR(bar[1], 0.9f / 8.0f, 1e-5f);
    EXPECT_NEAR(bar[4], 0.9f * 4.0f / 8.0f, 1e-5f);
    EXPECT_FLOAT_EQ(bar.back(), 1.0f);
    int between = 0;
    for (float f : bar)
        between += f > 0.0f && f < 0.9f ? 1 : 0;
    EXPECT_GE(between, 6);
}

TEST(LevelSelectionLoading, WithTheInterstitialTheAdIsShownAndTheLoadWaitsThreeGameSeconds) {
    LevelSelectionWorld world;
    world.screen->LoadingSequence = true;
    world.screen->LoadingSequenceID = 0;
    world.Open(Progress(1, 1, 1));
    world.Enter(Track::Career);
    world.screen->LevelButtons[0]->Tap();
    // The interstitial asked for at creation has arrived.
    world.scene.Step(0.5f);
    platform::InterstitialAds::Current().WaitUntilIdle();
    world.screen->SelectySky(0);
    // The screen says what is loading, and its bar moves while the ad's wait lasts.
    EXPECT_EQ(world.screen->loadingCaption->text, "Loading career 1: Warm-up");
    const float chosenAt = platform::Time::time();
    std::vector<float> bar;
    while (!world.screen->async && platform::Time::time() - chosenAt < 5.0f) {
        world.scene.Frame();
        bar.push_back(world.screen->FillBar->fillAmount());
    }
    ASSERT_NE(world.screen->async, nullptr);
    EXPECT_NEAR(platform::Time::time() - chosenAt, 3.0f, 0.02f);
    ASSERT_GE(bar.size(), 30u);
    EXPECT_GT(bar[bar.size() / 3], 0.05f);  // a second in, the bar is no longer empty
    for (std::size_t i = 1; i < bar.size(); ++i)
        EXPECT_GE(bar[i], bar[i - 1]);
    EXPECT_EQ(platform::InterstitialAds::Current().shownAdIds().size(), 1u);
    world.scene.Step(0.2f);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "GamePlay");
}

// A closed mode says so on its button, with what opens it; open modes keep their plain names.
TEST(LevelSelectionModes, AClosedModeSaysWhatOpensIt) {
    LevelSelectionWorld world;
    world.Open(Progress(1, 1, 1));
    EXPECT_EQ(game::KVT_LevelSelection::LockText(game::Track::Career), "");
    EXPECT_EQ(game::KVT_LevelSelection::LockText(game::Track::MegaRamp),
              "Locked: win Special " + std::to_string(game::KVT_LevelSelection::kGateLevel - 1));
    world.Open(Progress(1, game::KVT_LevelSelection::kGateLevel, 1));
    EXPECT_EQ(game::KVT_LevelSelection::LockText(game::Track::MegaRamp), "");
}

// Back is one step: from a level grid to the mode list, and from there to the previous screen.
TEST(LevelSelectionBack, BackLeavesAGridForTheModesAndThenTheScreen) {
    LevelSelectionWorld world;
    world.Open(Progress(1, 1, 1));
    world.screen->CareerMode();
    ASSERT_TRUE(world.screen->LevelSelection->activeSelf());
    world.screen->BackBtn();
    world.scene.Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Untitled");
    EXPECT_FALSE(world.screen->LevelSelection->activeSelf());
    EXPECT_TRUE(world.screen->modeSelection->activeSelf());
    world.screen->BackBtn();
    world.scene.Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "PlayerSelection");
}

// The back key (Escape on the desktop, the device key on a phone) acts once a press, on every
// platform, and not for a press still held from the screen before.
TEST(BackKey, ActsOncePerPressOnEveryPlatform) {
    for (auto kind : {platform::RuntimePlatform::Android, platform::RuntimePlatform::LinuxPlayer}) {
        platform::EngineConfig config;
        config.platform = kind;
        testing_support::TestScene scene(config);
        platform::Input::SetKey(platform::KeyCode::Escape, true);
        int presses = 0;
        scene.Add<game::BackKey>("BackKey")->onBack = [&] { ++presses; };
        scene.Step(0.1f);
        EXPECT_EQ(presses, 0);  // held over from before
        platform::Input::SetKey(platform::KeyCode::Escape, false);
        scene.Frame();
        for (int press = 1; press <= 2; ++press) {
            platform::Input::SetKey(platform::KeyCode::Escape, true);
            scene.Step(0.1f);
            platform::Input::SetKey(platform::KeyCode::Escape, false);
            scene.Frame();
            EXPECT_EQ(presses, press);
        }
    }
}

}  // namespace
