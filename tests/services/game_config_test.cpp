/*
 * Checks how GameConfig reads its JSON file: the shipped copy, a copy in a folder named by an
 * environment variable, and a table of faulty texts. The first two go through Instance() while a
 * TestScene is alive; the table calls LoadFile on a local object. The scene's error log is part of
 * the result each time, because loading reports a fault there and leaves defaults behind.
 */
#include "services/game_config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/storage/storage.h"
#include "support/test_scene.h"

namespace {

using game::GameConfig;
using platform::LogLevel;
using testing_support::TestScene;

TEST(GameConfig, TheShippedFileCarriesTheAdIdentifiers) {
    TestScene scene;
    const GameConfig& config = GameConfig::Instance();
    EXPECT_FALSE(config.ads.interstitialAdUnitId.empty());
    EXPECT_FALSE(config.ads.placementGameId.empty());
    EXPECT_TRUE(scene.LogTexts(LogLevel::Error).empty());
}

TEST(GameConfig, TheContentFolderCanBeChosenByEnvironment) {
    TestScene scene;
    // A failed assertion returns from the test, so the file is written before the environment is
    // touched; otherwise the variable could be left changed for later tests.
    ASSERT_TRUE(platform::WriteFileAtomic(
        platform::PathJoin(scene.dataPath(), GameConfig::kFileName),
        R"({"ads": {"interstitialAdUnitId": "unit-x", "placementGameId": "42", "testMode": false},
            "store": {"later": "members are ignored"}})"));
    const char* before = std::getenv("STUNTYARD_CONTENT_DIR");
    // The text is copied because a later setenv may invalidate the pointer from getenv.
    const std::string saved = before ? before : "";
    ::setenv("STUNTYARD_CONTENT_DIR", scene.dataPath().c_str(), 1);
    // The variable is put back before the expectations run, so the values must have been read by
    // the time Instance() returns.
    const GameConfig& config = GameConfig::Instance();
    if (before)
        ::setenv("STUNTYARD_CONTENT_DIR", saved.c_str(), 1);
    else
        ::unsetenv("STUNTYARD_CONTENT_DIR");
    EXPECT_EQ(config.ads.interstitialAdUnitId, "unit-x");
    EXPECT_EQ(config.ads.placementGameId, "42");
    EXPECT_FALSE(config.ads.testMode);
    EXPECT_TRUE(scene.LogTexts(LogLevel::Error).empty());
}

TEST(GameConfig, AFaultyMemberIsReportedAndOnlyThatValueKeepsItsDefault) {
    struct Case {
        const char* text;  // nullptr: no file
        const char* error;
        game::AdsConfig expected;
    };
    // A fault in the whole file or in the ads object leaves every default. A fault in one member
    // costs just that member: with testMode given as "no", the result is u, 42 and the default
    // true.
    const Case cases[] = {
        {nullptr, "cannot be read", {}},
        {"{\"ads\": ", "not valid JSON", {}},
        {"[1, 2]", "is not a JSON object", {}},
        {"{}", "ads is missing or not an object", {}},
        {R"({"ads": {"interstitialAdUnitId": 7, "placementGameId": "42", "testMode": false}})",
         "ads.interstitialAdUnitId is not a string",
         {"", "42", false}},
        {R"({"ads": {"interstitialAdUnitId": "u", "placementGameId": "42", "testMode": "no"}})",
         "ads.testMode is not true or false",
         {"u", "42", true}},
        {R"({"ads": {"interstitialAdUnitId": "u", "testMode": false}})",
         "ads.placementGameId is missing",
         {"u", "", false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        TestScene scene;
        const std::string path = platform::PathJoin(scene.dataPath(), "config.json");
        if (c.text) {
            ASSERT_TRUE(platform::WriteFileAtomic(path, c.text));
        }
        GameConfig config;
        config.LoadFile(path);
        const auto errors = scene.LogTexts(LogLevel::Error);
        // One fault gives one entry: an empty object reports the missing ads member and does not
        // go on to list the identifiers inside it. The assertion also guards the reads of
        // errors[0] below.
        ASSERT_EQ(errors.size(), 1u);
        // With a start position of 0, rfind can match only at the beginning, so this is a prefix
        // check.
        EXPECT_EQ(errors[0].rfind("Config file " + path + ": ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        EXPECT_EQ(config.ads.interstitialAdUnitId, c.expected.interstitialAdUnitId);
        EXPECT_EQ(config.ads.placementGameId, c.expected.placementGameId);
        EXPECT_EQ(config.ads.testMode, c.expected.testMode);
    }
}

}  // namespace
