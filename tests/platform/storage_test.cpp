#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/storage/json.h"
#include "platform/storage/player_prefs.h"
#include "platform/storage/storage.h"
#include "platform/storage/xml.h"
#include "support/test_scene.h"

namespace {

using namespace platform;
using testing_support::TestScene;

TEST(Sha256, MatchesStandardVectors) {
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

TEST(WriteFileAtomic, ReplacesTheFileAndLeavesNoTempFile) {
    TestScene scene;
    std::string path = PathJoin(scene.dataPath(), "a.txt");
    ASSERT_TRUE(WriteFileAtomic(path, "one"));
    ASSERT_TRUE(WriteFileAtomic(path, "two"));
    EXPECT_EQ(ReadFile(path).value_or(""), "two");
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(scene.dataPath())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(WriteFileAtomic, FailureLeavesTheOldFileWhole) {
    if (::geteuid() == 0) {
        // Root writes into read-only folders; a missing folder fails for everyone.
    }
    TestScene scene;
    std::string folder = PathJoin(scene.dataPath(), "locked");
    std::filesystem::create_directory(folder);
    std::string path = PathJoin(folder, "save.json");
    ASSERT_TRUE(WriteFileAtomic(path, "old contents"));
    ::chmod(folder.c_str(), 0500);
    IoStatus status = WriteFileAtomic(path, "new contents");
    ::chmod(folder.c_str(), 0700);
    if (::geteuid() != 0) {
        EXPECT_FALSE(status.ok);
        EXPECT_NE(status.error.find(folder), std::string::npos);
    }
    EXPECT_EQ(ReadFile(path).value_or(""), status.ok ? "new contents" : "old contents");

    IoStatus missing = WriteFileAtomic(PathJoin(scene.dataPath(), "no/such/folder/x"), "x");
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.empty());
}

TEST(ReadFile, MissingFileGivesTheReason) {
    std::string error;
    EXPECT_FALSE(ReadFile("/nonexistent/stuntyard/file", &error));
    EXPECT_NE(error.find("/nonexistent/stuntyard/file"), std::string::npos);
}

TEST(Json, ParsesWithoutThrowingAndKeepsMemberOrder) {
    EXPECT_FALSE(ParseJson("{ not json"));
    EXPECT_FALSE(ParseJson(""));
    Json j = Json::object();
    j["b"] = 1;
    j["a"] = true;
    EXPECT_EQ(DumpJson(j), "{\n  \"b\": 1,\n  \"a\": true\n}");
}

TEST(Xml, ReadsTopLevelNodesChildrenAndText) {
    auto doc = ParseXml("<games><game><name>Foo</name><id>com.a.b</id></game><game/></games>");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->size(), 1u);
    const XmlNode& games = (*doc)[0];
    EXPECT_EQ(games.Children("game").size(), 2u);
    EXPECT_EQ(games.Child("game")->Child("id")->text, "com.a.b");
    std::string error;
    EXPECT_FALSE(ParseXml("<a><b></a>", &error));
    EXPECT_FALSE(error.empty());
}

TEST(PlayerPrefs, SurviveARestartOfTheEngine) {
    std::string folder;
    {
        TestScene first;
        folder = first.dataPath() + "-prefs";
        std::filesystem::create_directory(folder);
    }
    {
        EngineConfig config;
        config.persistentDataPath = folder;
        TestScene scene(config);
        EXPECT_FALSE(PlayerPrefs::HasKey("RateUS"));
        PlayerPrefs::SetInt("RateUS", 5);
    }
    {
        EngineConfig config;
        config.persistentDataPath = folder;
        TestScene scene(config);
        EXPECT_TRUE(PlayerPrefs::HasKey("RateUS"));
        EXPECT_EQ(PlayerPrefs::GetInt("RateUS"), 5);
        EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
    }
    std::filesystem::remove_all(folder);
}

TEST(PlayerPrefs, UnreadableFileIsKeptAsideNotOverwritten) {
    TestScene scene;
    const std::string path = PathJoin(scene.dataPath(), "prefs.json");
    ASSERT_TRUE(WriteFileAtomic(path, "{ \"LinkTrue\": 1, broken"));
    EXPECT_FALSE(PlayerPrefs::HasKey("LinkTrue"));
    PlayerPrefs::SetInt("RateUS", 5);
    EXPECT_EQ(ReadFile(path + ".bad").value_or(""), "{ \"LinkTrue\": 1, broken");
    EXPECT_EQ(ParseJson(ReadFile(path).value_or("")).value_or(Json())["RateUS"], 5);
    EXPECT_EQ(scene.CountLogPrefix(LogLevel::Warning, "Preferences file"), 1);
}

}  // namespace
