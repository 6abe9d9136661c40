/*
 * Plays levels to a win or a loss and checks what follows: sounds, dialogs, progress, coins,
 * analytics, the save file and the final freeze. An outcome starts in the GameManager through
 * TaskComplete or GameLoose, the dialog follows after a delay in game time, and 1.5 real seconds
 * later the level is saved and the time scale drops to zero. OutcomeWorld prepares the catalogue
 * and the session without starting the run, so a test can still edit the level before Start(). The
 * loaded SaveData is reached after Start(), and the file on disk is read separately to prove that
 * a change was really written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "level/kvt_game_controller.h"
#include "level_world.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/placement_ads.h"
#include "platform/storage/json.h"
#include "platform/storage/player_prefs.h"
#include "platform/storage/storage.h"
#include "session/game_manager.h"
#include "session/kvt_save_load.h"
#include "session/save_data.h"

namespace {

using game::GameManager;
using game::SaveData;
using level_test::LevelWorld;
using platform::LogLevel;

// Career is the mode with no session flag set. Free driving has no value of its own here and runs
// as Career with global level 96.
enum class Mode { Career, Time, Mega, Special };

void SetMode(Mode mode, int level) {
    // The session is shared by all worlds, so all three flags are written each time. Setting only
    // the wanted one could leave the mode of an earlier case switched on.
    GameManager& session = GameManager::Instance();
    session.TimeTrialMode = mode == Mode::Time;
    session.MegamRampMode = mode == Mode::Mega;
    session.SpecialMode = mode == Mode::Special;
    session.CurrentLevel = level;
}

// The save file as it stands on disk.
platform::Json SavedFile() {
    // A missing file and an unreadable one both give a null Json. Tests therefore remove the file
    // and later use is_null() to tell whether a save has happened since.
    std::optional<std::string> text = platform::ReadFile(game::KVT_SaveLoad::GetSavePath());
    if (!text)
        return {};
    return platform::ParseJson(*text).value_or(platform::Json());
}

std::vector<std::string> AnalyticsNames() {
    // Names keep the order of sending. Start-up sends one event, so callers may use back() once
    // the world has been started.
    std::vector<std::string> names;
    for (const platform::AnalyticsEvent& e : platform::AnalyticsSdk::Current().events())
        names.push_back(e.name);
    return names;
}

// Global level `number` of the catalogue in `mode`, with `objectives` finish points, half a
// game second of win and loss delay, and a run that has been started.
struct OutcomeWorld : LevelWorld {
    // Half a second is exactly 32 frames of 1/64 s, which lets tests stop one frame before the
    // dialog and then step onto it.
    static constexpr float kDelay = 0.5f;

    // The played level is the last of `number` entries. It counts as the final level when `number`
    // equals `playable`, so the default of 200 keeps ordinary cases away from the final dialog.
    explicit OutcomeWorld(int number, Mode mode = Mode::Career, int objectives = 1,
                          int playable = 200) {
        for (int i = 0; i < number; ++i)
            AddLevel(objectives).RewardAmount = 100;
        SetMode(mode, number);
        controller->PlayableLevels = playable;
        controller->GameWinDelay = kDelay;
        controller->GameLooseDelay = kDelay;
        // Start-up leaves these two as authored, so they are hidden here. Otherwise checks that a
        // loss brings them up would pass without any loss.
        Game_Elements().ReviveLevel->SetActive(false);
        Game_Elements().ReasonObject->SetActive(false);
    }

    game::Game_Dialogues& Game_Elements() { return controller->Game_Elements; }
    game::Level_Data& Current() {
        // Follows the session's CurrentLevel, so it is valid only while that number lies within
        // the catalogue, as the constructor arranges.
        return controller
            ->Levels[static_cast<std::size_t>(GameManager::Instance().CurrentLevel - 1)];
    }
    // Dereferences the loaded progress, so call it after Start(), which loads it.
    SaveData& Save() { return *SaveData::Instance(); }

    // Reports every objective done and runs the win sequence to its end.
    void Win() {
        // The count is read once before the first report, so the loop does not depend on what
        // TaskComplete does to it. With zero objectives nothing is reported, and a test has to
        // call TaskComplete itself.
        for (int i = GameManager::Instance().Objectives; i > 0; --i)
            GameManager::Instance().TaskComplete();
        // Covers the win delay, the 1.5 s before the freeze and one frame more, so the last step
        // has surely run.
        Step(kDelay + 1.5f + kFrame);
    }
};

TEST(LevelOutcome, ObjectivesMoveOnUntilTheLastOneWinsAndFreezesTheLevel) {
    OutcomeWorld world(2, Mode::Career, 3);
    // The clock settings go in before Start() because whether a level is timed is decided there
    // once.
    world.Current().isTimeBased = true;
    world.Current().Minutes = 2;
    world.Start();
    // Progress moves on only when the saved counter equals the level being won, so it is set to 2
    // to make the win raise it to 3.
    world.Save().Level = 2;
    GameManager& session = GameManager::Instance();
    const game::Game_Dialogues& ui = world.Game_Elements();

    session.TaskComplete();
    session.TaskComplete();
    EXPECT_EQ(world.instruction->text, "Objective 3");
    world.Step(1.0f);
    EXPECT_TRUE(world.OutcomeSounds().empty());
    EXPECT_TRUE(world.controller->SFX_Elements.BGMusicLoops[0]->activeSelf());
    EXPECT_FALSE(ui.LevelComplete->activeSelf());
    // Two minutes lose one second at start-up and one in the step above, which gives 01:58. The
    // last check expects the same text, since the win stops the clock.
    EXPECT_EQ(world.clock->text, "01:58");

    session.TaskComplete();
    EXPECT_EQ(world.OutcomeSounds(), std::vector<std::string>{"complete"});
    for (platform::GameObject* loop : world.controller->SFX_Elements.BGMusicLoops)
        EXPECT_FALSE(loop->activeSelf());
    EXPECT_FALSE(world.controller->Levels[1].Objectives[2].FinishPoint->activeSelf());
    EXPECT_TRUE(world.controller->TimerPaused);
    // Progress moves on at once, the dialogs after the win delay in game time.
    EXPECT_EQ(world.Save().Level, 3);
    EXPECT_EQ(SavedFile()["Level"], 3);
    // Stops one frame short of the delay. The single frame after it must bring up the dialog,
    // which pins the delay to the exact frame.
    world.Step(OutcomeWorld::kDelay - LevelWorld::kFrame);
    EXPECT_FALSE(ui.LevelComplete->activeSelf());
    world.Frame();
    EXPECT_TRUE(ui.LevelComplete->activeSelf());
    EXPECT_EQ(AnalyticsNames().back(), "level_2_completed");
    EXPECT_EQ(platform::AnalyticsSdk::Current().events().back().value, "completed");

    // 1.5 s of real time later the level is saved and frozen behind the dialog.
    world.Step(1.5f - LevelWorld::kFrame);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    world.Save().Gems = 7;  // only the final save writes this
    world.Frame();
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    EXPECT_EQ(SavedFile()["Gems"], 7);
    EXPECT_EQ(world.clock->text, "01:58");
}

TEST(LevelOutcome, LossShowsItsReasonAndTheReviveDialogThenFreezesOnce) {
    OutcomeWorld world(1);
    world.controller->ReasonBased = true;
    world.icons.push_back({"crash", {}});
    world.icons.push_back({"water", {}});
    // The argument of GameLoose is an index into States, so reason 1 has to show the second icon
    // and its text.
    world.controller->States = {{&world.icons[0], "Crashed"}, {&world.icons[1], "Drowned"}};
    world.Start();
    const game::Game_Dialogues& ui = world.Game_Elements();
    GameManager& session = GameManager::Instance();

    session.GameLoose(1);
    EXPECT_TRUE(ui.ReasonObject->activeSelf());
    EXPECT_EQ(ui.GameOverLogo->sprite, &world.icons[1]);
    EXPECT_EQ(ui.GameOverText->text, "Drowned");
    EXPECT_EQ(world.OutcomeSounds(), std::vector<std::string>{"failed"});
    EXPECT_FALSE(world.controller->SFX_Elements.BGMusicLoops[1]->activeSelf());
    // A repeated loss is ignored on the way in: no second sound, no second sequence.
    session.GameLoose(0);
    EXPECT_EQ(world.OutcomeSounds().size(), 1u);
    EXPECT_EQ(ui.GameOverText->text, "Drowned");

    world.Step(OutcomeWorld::kDelay - LevelWorld::kFrame);
    EXPECT_FALSE(ui.ReviveLevel->activeSelf());
    world.Frame();
    EXPECT_TRUE(ui.ReviveLevel->activeSelf());
    EXPECT_EQ(world.Save().Level, 1);
    // Removing the file here means that a file found after the last step can only come from the
    // save at the end of the loss sequence.
    std::remove(game::KVT_SaveLoad::GetSavePath().c_str());
    world.Step(1.5f);
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    EXPECT_FALSE(SavedFile().is_null());
    EXPECT_FALSE(ui.LevelComplete->activeSelf());
    // The newest event is still the one from start-up: the loss sequence itself reports nothing to
    // analytics.
    EXPECT_TRUE(AnalyticsNames().back().ends_with("_started"));
}

TEST(LevelOutcome, UnknownGameOverReasonIsReportedAndLeavesThePanel) {
    // With two states, 2 is the first index past the end and -1 lies below the start. Both must
    // leave the panel hidden while the rest of the loss, such as its sound, goes on.
    for (int reason : {2, -1}) {
        OutcomeWorld world(1);
        world.controller->ReasonBased = true;
        world.controller->States = {{nullptr, "Crashed"}, {nullptr, "Drowned"}};
        world.Start();
        GameManager::Instance().GameLoose(reason);
        EXPECT_TRUE(world.scene.HasLog(
            LogLevel::Error,
            "Game over reason for index " + std::to_string(reason) + " does not exist !"));
        EXPECT_FALSE(world.Game_Elements().ReasonObject->activeSelf());
        EXPECT_EQ(world.OutcomeSounds().size(), 1u);
    }
}

// What the video revive does to the level's state: the loss is cleared, the game runs.
void Revive(OutcomeWorld& world) {
    // In both uses below the dialog is already up but the loss has not frozen the game yet, so its
    // last step is still pending when the run continues.
    GameManager::Instance().GameStatus.reset();
    platform::Time::SetTimeScale(1.0f);
    world.Game_Elements().ReviveLevel->SetActive(false);
}

TEST(LevelOutcome, ARunRevivedWhileTheDialogIsUpIsNotFrozenByThatLoss) {
    OutcomeWorld world(1);
    world.Start();
    GameManager& session = GameManager::Instance();
    const std::string savePath = game::KVT_SaveLoad::GetSavePath();

    session.GameLoose(0);
    world.Step(OutcomeWorld::kDelay + 0.5f);
    ASSERT_TRUE(world.Game_Elements().ReviveLevel->activeSelf());
    Revive(world);
    std::remove(savePath.c_str());
    // The loss came at 0 s, the dialog at 0.5 and the revive at 1.0, with the last step due at
    // 2.0. This runs just past it: the save must be made but the time scale must stay at 1.
    world.Step(1.0f + LevelWorld::kFrame);  // past the loss's last step
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_FALSE(SavedFile().is_null());  // the loss's save still happens

    // Revived and lost again before the earlier loss's last step: that step must not freeze
    // the game while the new loss waits (in game time) to show its dialog.
    session.GameLoose(0);
    // Counted from this loss, the revive comes at 1.0 s and the second loss at 1.75. The first
    // loss's last step falls due at 2.0, before the second dialog at 2.25. Freezing at 2.0 would
    // stop game time, and that dialog would never appear. The run is checked at about 2.27 s, and
    // the second loss then freezes it at 3.75.
    world.Step(OutcomeWorld::kDelay + 0.5f);
    Revive(world);
    world.Step(0.75f);
    session.GameLoose(0);
    world.Step(OutcomeWorld::kDelay + LevelWorld::kFrame);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_TRUE(world.Game_Elements().ReviveLevel->activeSelf());
    world.Step(1.5f);
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
}

TEST(LevelProgress, AdvancesATrackOnlyFromItsNewestLevel) {
    struct Case {
        Mode mode;
        int level;
        int before;
        int after;
    };
    // The saved counter is compared with the level's number within its track, so global 38 needs a
    // special counter of 3 and global 23 a mega counter of 3. A counter above or below that number
    // stays as it is.
    const Case cases[] = {
        {Mode::Career, 5, 5, 6},   {Mode::Career, 5, 8, 8},   {Mode::Career, 20, 20, 21},
        {Mode::Special, 38, 3, 4}, {Mode::Special, 38, 5, 5}, {Mode::Mega, 23, 3, 4},
        {Mode::Mega, 23, 2, 2},    {Mode::Time, 7, 7, 8},     {Mode::Time, 7, 9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.mode) << " level " << c.level << " from " << c.before);
        OutcomeWorld world(c.level, c.mode);
        world.Start();
        SaveData& save = world.Save();
        // Points at the one counter the mode may change, so the checks below are the same for all
        // tracks.
        int* counter = c.mode == Mode::Career    ? &save.Level
                       : c.mode == Mode::Special ? &save.LevelSpecial
                       : c.mode == Mode::Mega    ? &save.LevelMegaRamp
                                                 : &save.LevelTime;
        *counter = c.before;
        // Copied after the counter is set and before the update, to serve as the reference for
        // everything else in the save.
        const SaveData untouched = save;
        std::remove(game::KVT_SaveLoad::GetSavePath().c_str());
        world.controller->UpdateLevel();
        EXPECT_EQ(*counter, c.after);
        // The file was removed just before the update, so it must exist exactly when the counter
        // moved: an unchanged counter writes nothing.
        EXPECT_EQ(SavedFile().is_null(), c.before == c.after);
        *counter = c.before;
        // Saving may renew the hash, so it is put back along with the counter. Any difference left
        // in the JSON text is then a field the update should not have touched.
        save.hashOfSaveData = untouched.hashOfSaveData;
        EXPECT_EQ(save.ToJsonText(), untouched.ToJsonText()) << "another track changed";
    }
}

TEST(LevelReward, FirstWinOfALevelAndModePaysOnce) {
    struct Case {
        Mode mode;
        int level;
        // A pointer to the member of SaveData that holds the paid flags for the mode, so one table
        // can cover all four lists.
        std::optional<std::vector<bool>> SaveData::*list;
        int index;  // -1: the list is left absent
        bool paidBefore;
        bool pays;
    };
    // The index is the level's number within its track less one: mega 23 is track level 3 and uses
    // flag 2, special 38 likewise. Index -1 leaves the list absent, and 95 lies beyond the 20
    // flags created below.
    const Case cases[] = {
        {Mode::Career, 4, &SaveData::LevelReward, 3, false, true},
        {Mode::Career, 4, &SaveData::LevelReward, 3, true, false},
        {Mode::Mega, 23, &SaveData::LevelRewardMegaRamp, 2, false, true},
        {Mode::Special, 38, &SaveData::LevelRewardSpecial, 2, false, true},
        {Mode::Time, 5, &SaveData::LevelRewardTime, 4, false, true},
        {Mode::Time, 5, &SaveData::LevelRewardTime, 4, true, false},
        {Mode::Career, 4, &SaveData::LevelReward, -1, false, false},
        // Free driving runs through the career list, which is shorter than 96.
        {Mode::Career, 96, &SaveData::LevelReward, 95, false, false},
    };
    // The time bonus is random, so each case runs with three fixed seeds. The checks use the drawn
    // randTime instead of a fixed sum, and a failing seed can be repeated.
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "level " << c.level << " index " << c.index
                                            << " paid " << c.paidBefore << " seed " << seed);
            OutcomeWorld world(c.level, c.mode);
            world.scene.engine().random().Seed(seed);
            world.Start();
            SaveData& save = world.Save();
            save.Coins = 1000;
            if (c.index >= 0) {
                save.*(c.list) = std::vector<bool>(20, false);
                // An index past the list is not written here, because at() would throw. That case
                // has to reach the controller with the short list as it is.
                if (c.index < 20)
                    (save.*(c.list))->at(static_cast<std::size_t>(c.index)) = c.paidBefore;
            }
            world.Win();

            game::KVT_GameController& ctl = *world.controller;
            if (c.pays) {
                EXPECT_GE(ctl.randTime, 0);
                EXPECT_LE(ctl.randTime, 59);
                // 1000 coins plus the authored 100 plus the bonus: a draw of 37 would give 1137.
                // The bonus is paid in time mode too, although its row is hidden there.
                EXPECT_EQ(save.Coins, 1100 + ctl.randTime);
                EXPECT_EQ(ctl.rewardtxt->text, "100");
                EXPECT_EQ(ctl.timeReward->text, std::to_string(ctl.randTime));
                EXPECT_EQ(ctl.totalReward->text, std::to_string(100 + ctl.randTime));
                EXPECT_TRUE((save.*(c.list))->at(static_cast<std::size_t>(c.index)));
                EXPECT_EQ(SavedFile()["Coins"], save.Coins);
            } else {
                EXPECT_EQ(save.Coins, 1000);
                EXPECT_EQ(ctl.rewardtxt->text, "authored");
                EXPECT_EQ(ctl.totalReward->text, "authored");
                // A level beyond the list must neither be paid nor make the list grow.
                if (c.index >= 20) {
                    EXPECT_EQ((save.*(c.list))->size(), 20u);
                }
            }
            // An absent list and an index past its end are both reported as one scene data fault,
            // and the win still runs through to its dialog.
            if (c.index < 0 || c.index >= 20) {
                EXPECT_EQ(world.scene.CountLogPrefix(
                              LogLevel::Error, "Scene data fault: " + std::string("LevelReward[")),
                          1);
            }
            // Time mode swaps the bonus row for the best time object. This depends on the mode
            // alone, so it holds for unpaid wins as well.
            EXPECT_EQ(ctl.timeReward->gameObject().transform().parent()->gameObject().activeSelf(),
                      c.mode != Mode::Time);
            EXPECT_EQ(ctl.bestTime->activeSelf(), c.mode == Mode::Time);
            EXPECT_TRUE(world.Game_Elements().LevelComplete->activeSelf());
            EXPECT_FALSE(world.Game_Elements().FinalComplete->activeSelf());
        }
    }
}

// A payment at the top of the balance (or a reward authored at the top) keeps the balance
// there instead of wrapping it negative.
TEST(LevelReward, PaymentsStopAtTheTopOfTheCoinBalance) {
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        const char* name;
        int level;
        int playable;
        int coins;
        int amount;
    };
    // The first case would pass the limit with 100 coins on top of the limit less 10. The second
    // can already pass it when the bonus is added to the reward, before the balance is touched.
    // The third pays on a full balance.
    const Case cases[] = {
        {"completion reward", 4, 200, kMax - 10, 100},
        {"completion reward authored at the top", 4, 200, 0, kMax},
        {"final level", 6, 6, kMax, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OutcomeWorld world(c.level, Mode::Career, 1, c.playable);
        world.Current().RewardAmount = c.amount;
        world.Start();
        SaveData& save = world.Save();
        save.Coins = c.coins;
        save.LevelReward = std::vector<bool>(20, false);
        world.Win();
        world.Step(0.25f);  // the final dialog waits for its ad first
        EXPECT_EQ(save.Coins, kMax);
        EXPECT_EQ(SavedFile()["Coins"], kMax);
        // The final level pays without a bonus, so the total is checked for ordinary levels only.
        if (c.level != c.playable) {
            // The sum is formed in long long and then cut to the limit, because adding in int
            // would overflow in the second case. The text shows the reward itself, not the part
            // that still fitted into the balance.
            EXPECT_EQ(world.controller->totalReward->text,
                      std::to_string(std::min<long long>(
                          kMax, static_cast<long long>(c.amount) + world.controller->randTime)));
        }
    }
}

TEST(LevelReward, FinalLevelPaysExactlyItsAmountOnEveryWin) {
    // Run with the paid flag of level 6 both clear and set: the final level pays either way and
    // leaves the flag as it found it.
    for (bool paidBefore : {false, true}) {
        OutcomeWorld world(6, Mode::Career, 1, 6);
        world.Current().RewardAmount = 250;
        world.Start();
        world.scene.ClearLog();
        platform::PlacementAds::Current().Initialize("test-game", true, nullptr);
        world.controller->SequenceID = 3;  // placement ad first, so the request can be seen
        SaveData& save = world.Save();
        save.Coins = 40;
        save.LevelReward = std::vector<bool>(20, false);
        save.LevelReward->at(5) = paidBefore;
        GameManager::Instance().TaskComplete();
        // One frame past the delay the dialog is up and the coins are paid, 40 + 250 = 290 with no
        // random bonus. The ad must not have been shown yet; it follows within the next quarter
        // second.
        world.Step(OutcomeWorld::kDelay + LevelWorld::kFrame);
        EXPECT_TRUE(world.Game_Elements().FinalComplete->activeSelf());
        EXPECT_EQ(save.Coins, 290);
        EXPECT_TRUE(platform::PlacementAds::Current().shownPlacements().empty());
        world.Step(0.25f);
        EXPECT_EQ(platform::PlacementAds::Current().shownPlacements(),
                  std::vector<std::string>{"video"});
        world.Step(1.5f);
        // Checked again after the sequence has ended, to prove that none of its later steps pays a
        // second time.
        EXPECT_EQ(save.Coins, 290);
        EXPECT_EQ(SavedFile()["Coins"], 290);
        EXPECT_EQ(save.LevelReward->at(5), paidBefore);
        EXPECT_FALSE(world.Game_Elements().LevelComplete->activeSelf());
        // Six is a multiple of three, but the final dialog has no rate-us prompt.
        EXPECT_FALSE(world.controller->rateUSPanel->activeSelf());
        EXPECT_EQ(world.controller->rewardtxt->text, "authored");
        EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    }
}

TEST(LevelReward, RateUsPromptAfterEveryThirdLevelUntilRated) {
    struct Case {
        int level;
        bool rated;
        bool prompt;
    };
    // Level 9 is a multiple of three and 10 is not. The last case repeats level 9 with the rating
    // already given.
    for (const Case& c : {Case{9, false, true}, Case{10, false, false}, Case{9, true, false}}) {
        OutcomeWorld world(c.level);
        world.Start();
        // Stored after Start(), so the prompt has to look the preference up later than start-up.
        if (c.rated)
            platform::PlayerPrefs::SetInt("RateUS", 1);
        world.Win();
        EXPECT_EQ(world.controller->rateUSPanel->activeSelf(), c.prompt) << c.level;
    }
}

TEST(LevelAnalytics, OutcomeNamesByModeAndResult) {
    struct Case {
        Mode mode;
        int level;
        int playable;
        const char* completed;
        const char* fail;
    };
    // Completion uses the prefix of the mode, while a failure in the mega or special track uses
    // "race" for both. The final level changes only the completed name: mega 25 with 25 playable
    // levels completes as 25 but fails as 25 - 20 = 5.
    const Case cases[] = {
        {Mode::Career, 7, 200, "level_7_completed", "level_7_fail"},
        {Mode::Time, 5, 200, "time_level_5_completed", "time_level_5_fail"},
        {Mode::Mega, 23, 200, "mega_level_3_completed", "race_level_3_fail"},
        {Mode::Special, 38, 200, "special_level_3_completed", "race_level_3_fail"},
        // The final level reports with its global number whatever the mode.
        {Mode::Mega, 25, 25, "level_25_completed", "race_level_5_fail"},
        {Mode::Special, 40, 40, "level_40_completed", "race_level_5_fail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.completed);
        OutcomeWorld world(c.level, c.mode, 1, c.playable);
        world.Start();
        // Called directly, since the loss sequence does not send this event, and it does not end
        // the run. The win can follow in the same world, which gives the order start, fail,
        // completed.
        world.controller->FailEvent();
        world.Win();
        const auto& events = platform::AnalyticsSdk::Current().events();
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(events[1].name, c.fail);
        EXPECT_EQ(events[1].parameterName, c.fail);
        EXPECT_EQ(events[1].value, "fail");
        EXPECT_EQ(events[2].name, c.completed);
        EXPECT_EQ(events[2].parameterName, c.completed);
        EXPECT_EQ(events[2].value, "completed");
    }
}

TEST(LevelReward, TimeBandCheckLogsTheMatchingBandsAndPaysNothing) {
    struct Case {
        int minutes, seconds;
        float left;  // seconds on the clock at the win
        bool bands;
        std::vector<std::string> logged;
        // Expected share of the level time that is left. It is compared only in cases with bands,
        // so the value in the last case has no effect.
        float percent;
    };
    // The authored 1:40 is 100 seconds, so the seconds left equal the percentage: 30 falls into
    // the band from 0 to 50 and logs both of its rewards, 51.5 into the one from 51 to 100.
    const Case cases[] = {
        {1, 40, 30.0f, true, {"Reward # 0-> 50 Coins", "Reward # 1-> 3 Other"}, 30.0f},
        {1, 40, 51.5f, true, {"Reward # 0-> 70 Coins"}, 51.5f},
        // A level without a clock of its own keeps all of it.
        {0, 0, 0.0f, true, {"Reward # 0-> 70 Coins"}, 100.0f},
        {1, 40, 30.0f, false, {}, 0.0f},
    };
    for (const Case& c : cases) {
        OutcomeWorld world(1);
        game::Level_Data& level = world.Current();
        level.Minutes = c.minutes;
        level.Seconds = c.seconds;
        if (c.bands) {
            level.RewardLevels = {
                {0, 50, {{game::RewardTypes::Coins, 50}, {game::RewardTypes::Other, 3}}},
                {51, 100, {{game::RewardTypes::Coins, 70}}}};
        }
        world.Start();
        // Drops what start-up logged, so the lines and the error checked below come from
        // GiveRewards.
        world.scene.ClearLog();
        world.Save().Coins = 500;
        // Set after Start(), as start-up works out the time from the authored minutes and seconds.
        world.controller->LevelTime = c.left;
        world.controller->GiveRewards();
        std::vector<std::string> logged;
        for (const std::string& line : world.scene.LogTexts(LogLevel::Info)) {
            if (line.starts_with("Reward # "))
                logged.push_back(line);
        }
        EXPECT_EQ(logged, c.logged) << c.left;
        // The matching bands are only logged; the balance must stay at 500.
        EXPECT_EQ(world.Save().Coins, 500);
        if (c.bands)
            EXPECT_FLOAT_EQ(world.controller->TimePerct, c.percent);
        else
            EXPECT_TRUE(world.scene.HasLog(LogLevel::Error,
                                           "No rewards have been defined in the inspector !"));
    }
}

TEST(LevelOutcome, WinWithoutObjectivesWarnsAndStillEnds) {
    OutcomeWorld world(1, Mode::Career, 0);
    world.Start();
    // Called directly because Win() reports one completion per objective and would report none
    // here. A single report is enough to win a level that has no objectives.
    GameManager::Instance().TaskComplete();
    EXPECT_TRUE(world.scene.HasLog(LogLevel::Warning,
                                   "No Objectives have been defined in the inspector !"));
    // Longer than the 0.5 s delay and the 1.5 s before the freeze together, so both the dialog and
    // the stopped time scale can be checked.
    world.Step(2.5f);
    EXPECT_TRUE(world.Game_Elements().LevelComplete->activeSelf());
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
}

}  // namespace
