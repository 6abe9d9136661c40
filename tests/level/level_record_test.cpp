#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/level_file.h"

namespace {

// The controller's entry for a level carries what its file decides, whether or not the level is
// the one played: the clock and rewards, and one objective per instruction, the tutorial's
// first (it is done before any finish), none with a finish yet.
TEST(LevelRecord, CarriesTheClockRewardsAndInstructionsTutorialFirst) {
    game::LevelFile file;
    file.isTimeBased = true;
    file.Minutes = 1;
    file.Seconds = 30;
    file.GiveReward = true;
    file.RewardLevels = {{60, 100, {{game::RewardTypes::Coins, 40}}}};
    file.RewardAmount = 120;
    file.objectives = {{{}, "Jump the gap"}, {{}, "Reach the finish"}};

    struct Case {
        bool tutorial;
        std::vector<std::string> instructions;
    };
    const Case cases[] = {
        {false, {"Jump the gap", "Reach the finish"}},
        {true, {"Follow the messages", "Jump the gap", "Reach the finish"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tutorial ? "with a tutorial" : "without a tutorial");
        if (c.tutorial)
            file.tutorial = game::TutorialSection{"Follow the messages", {}};
        const game::Level_Data data = game::LevelDataFrom(file);
        EXPECT_TRUE(data.isTimeBased);
        EXPECT_EQ(data.Minutes * 60 + data.Seconds, 90);
        EXPECT_TRUE(data.GiveReward);
        ASSERT_EQ(data.RewardLevels.size(), 1u);
        EXPECT_EQ(data.RewardLevels[0].MaxTime, 100);
        ASSERT_EQ(data.RewardLevels[0].RewardInfo.size(), 1u);
        EXPECT_EQ(data.RewardLevels[0].RewardInfo[0].RewardAmount, 40);
        EXPECT_EQ(data.RewardAmount, 120);
        std::vector<std::string> instructions;
        for (const game::Objectives_Info& objective : data.Objectives) {
            instructions.push_back(objective.Instruction);
            EXPECT_EQ(objective.FinishPoint, nullptr);
        }
        EXPECT_EQ(instructions, c.instructions);
        EXPECT_EQ(data.LevelObject, nullptr);
        EXPECT_TRUE(data.Items.empty());
    }
}

}  // namespace
