#include <gtest/gtest.h>

#include <string>

#include "game_window.h"
#include "level/level_outcome.h"
#include "menus/kvt_level_selection.h"
#include "platform/core/scene_manager.h"
#include "platform/render/frame_view.h"
#include "platform/storage/player_prefs.h"
#include "runs/level_start.h"
#include "session/best_times.h"
#include "session/medal.h"

namespace {

using window_test::GameWindow;

// A level won in the window leaves its medal and race time on its button of the level grid, as
// the player sees it on going back to the menu; a level not won shows none.
TEST_F(GameWindow, AWonLevelShowsItsMedalAndBestTimeOnItsGridButton) {
    // A rating already given: the rate-us dialog stays off the win dialog.
    platform::PlayerPrefs::SetInt("RateUS", 1);
    std::string error;
    ASSERT_TRUE(game::PrepareLevelStart({"career", 6, "", true}, &error)) << error;
    platform::SceneManager::LoadScene("GamePlay");
    game::LevelOutcome outcome;
    for (int i = 0; i < 60 * 90 && !outcome.decided; ++i) {
        Frames(1);
        outcome = game::ReadLevelOutcome();
    }
    ASSERT_TRUE(outcome.decided) << "the level never ended";
    ASSERT_TRUE(outcome.won) << game::DescribeOutcome(outcome);
    ASSERT_TRUE(WaitForWidget("Canvas/Dialogs/LevelComplete/Menu", 15.0f));
    Seconds(1.0f);
    Keep("grid_records_won");
    Click("Canvas/Dialogs/LevelComplete/Menu");
    ASSERT_TRUE(WaitForScene("LevelSelection", 15.0f)) << SceneName();
    ASSERT_TRUE(WaitForWidget("LevelSelection/Page/Modes/Career", 5.0f));
    Click("LevelSelection/Page/Modes/Career");
    const std::string grid = "LevelSelection/Page/Levels/CareerLevels/Content/";
    const std::string won = grid + "6/" + game::KVT_LevelSelection::kRecordLabel;
    ASSERT_TRUE(WaitForWidget(won, 5.0f));
    Keep("grid_records");

    const game::BestTimes::Record* record = game::BestTimes::Live().Find("career", 6);
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->medal, game::Medal::None);
    EXPECT_FLOAT_EQ(record->seconds, outcome.raceSeconds);
    EXPECT_EQ(
        platform::FindWidget(app->view(), won)->text,
        std::string(game::MedalName(record->medal)) + " " + game::RaceTimeText(record->seconds));
    // Read apart from the button's number and the level's name, not over them.
    const platform::WidgetView* label = platform::FindWidget(app->view(), won);
    for (const char* part : {"6/Name", "6/Label"}) {
        const platform::WidgetView* beside = platform::FindWidget(app->view(), grid + part);
        ASSERT_NE(beside, nullptr) << part;
        EXPECT_TRUE(label->rect.min.y >= beside->rect.max.y ||
                    label->rect.max.y <= beside->rect.min.y)
            << part << " overlaps the record";
    }
    const platform::WidgetView* other =
        platform::FindWidget(app->view(), grid + "5/" + game::KVT_LevelSelection::kRecordLabel);
    EXPECT_TRUE(other == nullptr || other->text.empty());
}

}  // namespace
