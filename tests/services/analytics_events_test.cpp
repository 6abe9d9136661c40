/*
 * Sends events through AnalyticsEvents and checks what the SDK object keeps in memory, which user
 * properties it sets and what it writes to the events file. The test scene is made before anything
 * is sent, as the checks read its data folder, its log and the current SDK. The later tests add
 * the component itself, whose start-up runs a dependency check and switches collection on.
 */
#include "services/analytics_events.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sdk/analytics_sdk.h"
#include "platform/storage/storage.h"
#include "support/test_scene.h"

namespace {

using game::AnalyticsEvents;
using platform::AnalyticsSdk;
using platform::DependencyStatus;
using platform::LogLevel;
using testing_support::TestScene;

// The newline is dropped and an unterminated last line still counts; a file that cannot be opened
// gives an empty list.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(AnalyticsEvents, EachEventCarriesOneParameterNamedLikeItAndSetsTheSameUserProperty) {
    // One of each kind the screens and the level controller send.
    const std::pair<const char*, const char*> events[] = {
        {"main_menu_started", "started"},        {"main_menu_closed", "closed"},
        {"level_selection_started", "started"},  {"level_selection_closed", "closed"},
        {"car_selection_started", "started"},    {"car_selection_closed", "closed"},
        {"level_7_started", "started"},          {"time_level_3_started", "started"},
        {"mega_level_1_started", "started"},     {"special_level_2_started", "started"},
        {"level_7_completed", "completed"},      {"time_level_3_completed", "completed"},
        {"mega_level_4_completed", "completed"}, {"special_level_2_completed", "completed"},
        {"level_50_completed", "completed"},     {"level_7_fail", "fail"},
        {"time_level_3_fail", "fail"},           {"race_level_2_fail", "fail"},
        {"race_level_4_fail", "fail"},
    };
    TestScene scene;
    for (const auto& [name, value] : events)
        AnalyticsEvents::Event(name, name, value);

    AnalyticsSdk& sdk = AnalyticsSdk::Current();
    const auto recorded = sdk.events();
    const auto properties = sdk.userProperties();
    ASSERT_EQ(recorded.size(), std::size(events));
    // Properties are keyed by name, so this count matches the number of events only because the 19
    // names differ.
    EXPECT_EQ(properties.size(), std::size(events));
    for (std::size_t i = 0; i < std::size(events); ++i) {
        const auto& [name, value] = events[i];
        SCOPED_TRACE(name);
        EXPECT_EQ(recorded[i].name, name);
        EXPECT_EQ(recorded[i].parameterName, name);
        EXPECT_EQ(recorded[i].value, value);
        ASSERT_TRUE(properties.contains(name));
        EXPECT_EQ(properties.at(name), value);
    }
}

TEST(AnalyticsEvents, TheEventsFileHoldsOneJsonObjectPerLine) {
    TestScene scene;
    const std::string path = platform::PathJoin(scene.dataPath(), AnalyticsSdk::kEventsFile);
    // A line torn by an earlier run that stopped mid-write stays alone on its line.
    ASSERT_TRUE(platform::WriteFileAtomic(path, "{\"time\": \"2024-01-01T00:00:00.000Z\", \"ev"));
    // The torn line has no newline, so one has to go in before this event; otherwise both would
    // share a line and only two lines would be found.
    AnalyticsEvents::Event("level_7_started", "level_7_started", "started");
    // The newline in this name must be escaped in the file, or this one event would spread over
    // two lines.
    AnalyticsEvents::Event("odd \"quoted\"\nname", "odd \"quoted\"\nname", "fail");

    const std::vector<std::string> lines = Lines(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(nlohmann::json::parse(lines[0], nullptr, false).is_discarded());
    const std::pair<const char*, const char*> expected[] = {{"level_7_started", "started"},
                                                            {"odd \"quoted\"\nname", "fail"}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(lines[i + 1]);
        const nlohmann::json line = nlohmann::json::parse(lines[i + 1], nullptr, false);
        ASSERT_TRUE(line.is_object());
        // The four members are time, event, parameter and value; the event and its parameter carry
        // the same name.
        EXPECT_EQ(line.size(), 4u);
        EXPECT_EQ(line.value("event", ""), expected[i].first);
        EXPECT_EQ(line.value("parameter", ""), expected[i].first);
        EXPECT_EQ(line.value("value", ""), expected[i].second);
        // The time of sending is not known here, so only its length, 24 characters, is compared.
        EXPECT_EQ(line.value("time", "").size(), std::string("2024-01-01T00:00:00.000Z").size());
    }
}

// A soak sends thousands of events; memory keeps only the latest, the file every one.
TEST(AnalyticsEvents, MemoryKeepsTheLatestEventsAndTheFileKeepsThemAll) {
    TestScene scene;
    const std::size_t sent = AnalyticsSdk::kKeptEvents * 3;
    for (std::size_t i = 0; i < sent; ++i) {
        const std::string name = "level_" + std::to_string(i) + "_started";
        AnalyticsEvents::Event(name, name, "started");
    }
    const std::vector<platform::AnalyticsEvent> kept = AnalyticsSdk::Current().events();
    ASSERT_EQ(kept.size(), AnalyticsSdk::kKeptEvents);
    EXPECT_EQ(kept.back().name, "level_" + std::to_string(sent - 1) + "_started");
    // The oldest go first: with K kept out of 3K sent, memory holds numbers 2K to 3K - 1.
    EXPECT_EQ(kept.front().name, "level_" + std::to_string(sent - kept.size()) + "_started");
    EXPECT_EQ(Lines(platform::PathJoin(scene.dataPath(), AnalyticsSdk::kEventsFile)).size(), sent);
}

TEST(AnalyticsEvents, StartUpSwitchesCollectionOnWhateverTheDependencyCheckSays) {
    struct Case {
        DependencyStatus status;
        int errors;
    };
    const Case cases[] = {{DependencyStatus::Available, 0},
                          {DependencyStatus::UnavailableMissing, 1},
                          {DependencyStatus::UnavailableUpdateRequired, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::DependencyStatusName(c.status));
        TestScene scene;
        AnalyticsSdk& sdk = AnalyticsSdk::Current();
        sdk.config.dependencyStatus = c.status;
        // Switched off first, so that a true at the end can only come from the component's
        // start-up.
        sdk.SetAnalyticsCollectionEnabled(false);
        scene.Add<AnalyticsEvents>("analytics");
        // Runs for as long as the configured check takes, then waits for the SDK's remaining work
        // before looking.
        scene.Step(sdk.config.dependencyCheckSeconds);
        sdk.WaitUntilIdle();
        EXPECT_TRUE(sdk.collectionEnabled());
        EXPECT_EQ(scene.CountLog(LogLevel::Error,
                                 std::string("Could not resolve all analytics dependencies: ") +
                                     platform::DependencyStatusName(c.status)),
                  c.errors);
        // The total is checked as well, so an error with some other text fails the row.
        EXPECT_EQ(scene.LogTexts(LogLevel::Error).size(), static_cast<std::size_t>(c.errors));
    }
}

TEST(AnalyticsEvents, EventsSentWhileTheCheckIsUnderWayAreKept) {
    TestScene scene;
    AnalyticsSdk& sdk = AnalyticsSdk::Current();
    sdk.config.dependencyCheckSeconds = 0.2f;
    scene.Add<AnalyticsEvents>("analytics");
    // No frame runs between adding the component and sending, so the send falls inside the 0.2 s
    // the check takes.
    AnalyticsEvents::Event("main_menu_started", "main_menu_started", "started");
    sdk.WaitUntilIdle();
    EXPECT_EQ(sdk.events().size(), 1u);
}

}  // namespace
