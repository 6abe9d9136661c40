/*
 * Runs the storage functions against real files, mostly inside the data folder of a TestScene, and
 * compares the bytes, error texts and log lines that result. WriteFileAtomic is tested first and
 * then used by later tests to plant damaged files and leftovers. PrefsStore and the static
 * PlayerPrefs load a JSON file, move a damaged one aside and write changes back. DataFolderLock
 * decides whether leftover temp files may be cleared, so it matters whether the lock is taken
 * before a store is used. Folders made beside the data folder are removed by the tests themselves.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <utility>

#include "platform/storage/data_folder_lock.h"
#include "platform/storage/json.h"
#include "platform/storage/player_prefs.h"
#include "platform/storage/storage.h"
#include "platform/storage/xml.h"
#include "support/test_scene.h"
#include "support/unreadable_file.h"

namespace {

using namespace platform;
using testing_support::TestScene;

TEST(Sha256, MatchesStandardVectors) {
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // This message has 56 bytes: with the padding byte and the 8-byte length it needs 65, one more
    // than a 64-byte block holds, so it exercises the step to a second block.
    EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

TEST(WriteFileAtomic, ReplacesTheFileAndLeavesNoTempFile) {
    TestScene scene;
    std::string path = PathJoin(scene.dataPath(), "a.txt");
    ASSERT_TRUE(WriteFileAtomic(path, "one"));
    ASSERT_TRUE(WriteFileAtomic(path, "two"));
    EXPECT_EQ(ReadFile(path).value_or(""), "two");
    // The count relies on the data folder starting out empty: a temp file left by either write
    // would make it two or more.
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
    // Mode 0500 lets the folder take no new entries, so the write has to fail without having
    // touched the old file. The mode is put back before the checks.
    IoStatus status = WriteFileAtomic(path, "new contents");
    ::chmod(folder.c_str(), 0700);
    if (::geteuid() != 0) {
        EXPECT_FALSE(status.ok);
        EXPECT_NE(status.error.find(folder), std::string::npos);
    }
    // Root is not bound by the mode bits and may succeed, so the expected text follows the status:
    // the file holds all of the old contents or all of the new, never a mixture.
    EXPECT_EQ(ReadFile(path).value_or(""), status.ok ? "new contents" : "old contents");

    IoStatus missing = WriteFileAtomic(PathJoin(scene.dataPath(), "no/such/folder/x"), "x");
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.empty());
}

// Files a player names on the command line are read up to a limit: a device that never ends or a
// huge file is refused with its size named, not read until memory runs out.
TEST(ReadFile, AFileOverItsLimitIsRefused) {
    TestScene scene;
    const std::string path = PathJoin(scene.dataPath(), "script.txt");
    ASSERT_TRUE(WriteFileAtomic(path, std::string(200000, 'w')));
    // The limit is inclusive: 200000 bytes pass a limit of 200000 and fail one of 199999. The
    // device reports a size of zero, so a check of the file size alone would let it through; the
    // bytes must be counted while reading.
    const struct {
        std::string path;
        std::size_t limit;
        bool read;
    } cases[] = {{path, 200000, true},
                 {path, 199999, false},
                 {path, 1000, false},
                 {"/dev/zero", 1 << 20, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.limit));
        std::string error;
        auto text = ReadFile(c.path, &error, c.limit);
        EXPECT_EQ(text.has_value(), c.read);
        if (!c.read) {
            EXPECT_EQ(error, c.path + " is larger than " + std::to_string(c.limit) + " bytes");
        }
    }
}

TEST(ReadFile, MissingFileGivesTheReason) {
    std::string error;
    EXPECT_FALSE(ReadFile("/nonexistent/stuntyard/file", &error));
    EXPECT_NE(error.find("/nonexistent/stuntyard/file"), std::string::npos);
}

TEST(Json, ParsesWithoutThrowingAndKeepsMemberOrder) {
    EXPECT_FALSE(ParseJson("{ not json"));
    EXPECT_FALSE(ParseJson(""));
    // "b" goes in before "a", so a container that sorts its keys would fail the comparison below.
    Json j = Json::object();
    j["b"] = 1;
    j["a"] = true;
    EXPECT_EQ(DumpJson(j), "{\n  \"b\": 1,\n  \"a\": true\n}");
}

// Deep nesting is refused before the library sees it; brackets inside strings do not count.
TEST(Json, NestingDeeperThanTheLimitIsRefused) {
    // Wraps the inner text in the given number of arrays, so the nesting depth is exactly that
    // number when the inner text adds none.
    auto nested = [](int depth, const std::string& inner) {
        return std::string(static_cast<std::size_t>(depth), '[') + inner +
               std::string(static_cast<std::size_t>(depth), ']');
    };
    EXPECT_TRUE(ParseJson(nested(kMaxJsonDepth, "1")));
    // The inner text is a JSON string with an escaped quote in the middle. A scan that took this
    // quote for the end of the string would count the three brackets after it and refuse a text
    // that is exactly at the limit.
    EXPECT_TRUE(ParseJson(nested(kMaxJsonDepth, "\"[[[{{{\\\"[[[\"")));
    std::string error;
    EXPECT_FALSE(ParseJson(nested(kMaxJsonDepth + 1, "1"), &error));
    EXPECT_EQ(error, "nested deeper than 64 levels");
    // Far beyond the limit, a parser that recursed once per level could run out of stack, so the
    // refusal has to come from a check made beforehand.
    EXPECT_FALSE(ParseJson(nested(100000, "")));
    EXPECT_FALSE(ParseJson(std::string(1 << 20, '{')));
}

TEST(Xml, ReadsTopLevelNodesChildrenAndText) {
    auto doc = ParseXml("<games><game><name>Foo</name><id>com.a.b</id></game><game/></games>");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->size(), 1u);
    const XmlNode& games = (*doc)[0];
    // Children returns both games, the second of them without content, while Child below yields
    // the first, the one that has an id.
    EXPECT_EQ(games.Children("game").size(), 2u);
    EXPECT_EQ(games.Child("game")->Child("id")->text, "com.a.b");
    std::string error;
    EXPECT_FALSE(ParseXml("<a><b></a>", &error));
    EXPECT_FALSE(error.empty());
}

TEST(Xml, NestingDeeperThanTheLimitIsRefused) {
    // The outer element is a level of its own, so depth 63 reaches exactly 64 levels and depth 64
    // is one too many. The self-closing elements before and after the chain must leave the count
    // as it was; otherwise the first case would be refused.
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<a>";
        for (int i = 0; i < depth; ++i)
            text += "</a>";
        return "<top><b/>" + text + "<c/></top>";
    };
    EXPECT_TRUE(ParseXml(nested(kMaxXmlDepth - 1)));
    std::string error;
    EXPECT_FALSE(ParseXml(nested(kMaxXmlDepth), &error));
    EXPECT_EQ(error, "elements nested deeper than 64 levels");
    EXPECT_FALSE(ParseXml(nested(100000)));
}

TEST(PlayerPrefs, SurviveARestartOfTheEngine) {
    std::string folder;
    {
        TestScene first;
        // The folder lies beside the first scene's data folder, not in it, so it does not depend
        // on that scene, and the two engines below can share it.
        folder = first.dataPath() + "-prefs";
        std::filesystem::create_directory(folder);
    }
    {
        EngineConfig config;
        config.persistentDataPath = folder;
        TestScene scene(config);
        EXPECT_FALSE(PlayerPrefs::HasKey("RateUS"));
        // No save call follows: setting the value must be enough for the next engine to find it.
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

// Each unreadable file is kept aside in turn (the newest as .bad.1, five at most), so that the
// next change does not write over settings that might still be recovered by hand.
TEST(PlayerPrefs, UnreadableFilesAreKeptAsideNotOverwritten) {
    // Some of these are not JSON at all, some are valid JSON but no object, and some nest too
    // deeply. Seven entries are more than the five copies kept, so the oldest two must drop out.
    const std::string damaged[] = {
        "{ \"LinkTrue\": 1, broken",
        "[1, 2]",
        "{\"RateUS\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
        std::string(1 << 20, '{'),
        "",
        "\"text\"",
        "{\"a\": {\"b\": "
        "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]"
        "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}}",
    };
    TestScene scene;
    const std::string path = PathJoin(scene.dataPath(), "prefs.json");
    int n = 0;
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(n);
        ++n;
        // The store is made before the damaged bytes are written, so it has to meet them at its
        // first lookup and not in its constructor.
        PrefsStore store(path);
        ASSERT_TRUE(WriteFileAtomic(path, bytes));
        scene.ClearLog();
        EXPECT_FALSE(store.HasKey("LinkTrue"));
        // The number differs in each round, so the file compared below must come from this round's
        // write and not from an earlier one.
        store.SetInt("RateUS", n);
        EXPECT_EQ(ReadFile(path + ".bad.1").value_or(""), bytes);
        EXPECT_EQ(ParseJson(ReadFile(path).value_or("")).value_or(Json()), Json({{"RateUS", n}}));
        EXPECT_EQ(scene.CountLogPrefix(LogLevel::Warning, "Preferences file " + path), 1);
    }
    // Copy 1 must equal damaged[7 - 1], the last one written, and copy 5 must equal damaged[7 -
    // 5], the third. The fallback text matches no entry, so a missing copy cannot pass.
    for (int copy = 1; copy <= 5; ++copy)
        EXPECT_EQ(ReadFile(path + ".bad." + std::to_string(copy)).value_or("<none>"),
                  damaged[std::size(damaged) - static_cast<std::size_t>(copy)]);
    EXPECT_FALSE(FileExists(path + ".bad.6"));
}

// A settings file that cannot be read may hold good settings: it is neither kept aside nor
// written over.
TEST(PlayerPrefs, AFileThatCannotBeReadIsLeftAsItIs) {
    TestScene scene;
    const std::string path = PathJoin(scene.dataPath(), "prefs.json");
    ASSERT_TRUE(WriteFileAtomic(path, "{\"LinkTrue\": 1}"));
    {
        // The guard covers both the lookup and the change; after its scope the test can read the
        // file again and compare its contents. The lookup and the refused change together may log
        // the error just once.
        testing_support::UnreadableFile unreadable(path);
        PrefsStore store(path);
        EXPECT_FALSE(store.HasKey("LinkTrue"));
        store.SetInt("RateUS", 5);
    }
    EXPECT_EQ(scene.CountLogPrefix(LogLevel::Error, "Preferences file " + path + " cannot be read"),
              1);
    EXPECT_FALSE(FileExists(path + ".bad.1"));
    EXPECT_EQ(ReadFile(path).value_or(""), "{\"LinkTrue\": 1}");
}

// What the game cannot use is neither narrowed nor dropped: it reads as absent, is warned about
// once, and is written back as it stood at the next change.
TEST(PlayerPrefs, EntriesThatAreNotIntsAreIgnoredAndKeptAsTheyStand) {
    TestScene scene;
    const std::string path = PathJoin(scene.dataPath(), "prefs.json");
    // Narrowed to 32 bits, 4294967297 would become 1 and -2147483649 would become 2147483647, both
    // plausible settings. JustAbove is one past the largest int, while Top and Bottom are the ends
    // of the range and must still be read.
    const Json file = *ParseJson(R"({
        "Above": 4294967297, "Below": -2147483649, "JustAbove": 2147483648,
        "Text": "5", "Fraction": 0.5, "Huge": 1e300, "List": [1], "Null": null, "Flag": true,
        "Top": 2147483647, "Bottom": -2147483648, "Plain": 3
    })");
    // The scene's engine is already running at this point, so PlayerPrefs must not have loaded its
    // file before the first lookup below.
    ASSERT_TRUE(WriteFileAtomic(path, file.dump()));
    const char* unusable[] = {"Above", "Below", "JustAbove", "Text", "Fraction",
                              "Huge",  "List",  "Null",      "Flag"};
    for (const char* key : unusable) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(PlayerPrefs::HasKey(key));
        EXPECT_EQ(PlayerPrefs::GetInt(key, 7), 7);
    }
    EXPECT_EQ(PlayerPrefs::GetInt("Top"), 2147483647);
    EXPECT_EQ(PlayerPrefs::GetInt("Bottom"), -2147483648);
    EXPECT_EQ(PlayerPrefs::GetInt("Plain"), 3);
    // Nine keys were looked up twice each, yet there is one warning, and it names them all in file
    // order.
    EXPECT_EQ(scene.LogTexts(LogLevel::Warning),
              std::vector<std::string>{"Preferences file " + path +
                                       ": entries that are not whole numbers in the int range "
                                       "are ignored and kept as they are: Above, Below, "
                                       "JustAbove, Text, Fraction, Huge, List, Null, Flag"});

    PlayerPrefs::SetInt("RateUS", 5);
    PlayerPrefs::DeleteKey("Plain");
    Json expected = file;
    expected["RateUS"] = 5;
    expected.erase("Plain");
    const Json written = ParseJson(ReadFile(path).value_or("")).value_or(Json());
    // The loop below visits just the expected keys, so the size check is what catches an extra
    // one. Twelve entries plus RateUS minus Plain makes twelve again.
    EXPECT_EQ(written.size(), expected.size());
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(written.value(it.key(), Json()), it.value()) << it.key();
    // Writing the unusable entries back must not bring the warning up again.
    EXPECT_EQ(scene.LogTexts(LogLevel::Warning).size(), 1u);

    // Setting one of them makes it the game's own.
    PlayerPrefs::SetInt("Above", 1);
    EXPECT_TRUE(PlayerPrefs::HasKey("Above"));
    EXPECT_EQ(PlayerPrefs::GetInt("Above"), 1);
}

// An interrupted write leaves a temporary file; it may also be another process's write in
// flight, so only the holder of the data folder clears it.
TEST(PlayerPrefs, LeftoverTempFilesAreClearedByTheLockHolderOnly) {
    TestScene scene;
    const std::string path = PathJoin(scene.dataPath(), "prefs.json");
    const std::string leftover = path + ".tmp.99.1234";
    const std::string saveTemp = PathJoin(scene.dataPath(), "SavedGame.json.tmp.99.1");
    ASSERT_TRUE(WriteFileAtomic(leftover, "{\"Rate"));
    ASSERT_TRUE(WriteFileAtomic(saveTemp, "{"));
    {
        PrefsStore store(path);
        EXPECT_FALSE(store.HasKey("RateUS"));
    }
    EXPECT_TRUE(FileExists(leftover));
    // The steps are the same as above except for the lock, so the lock is what makes the leftover
    // go. It must be held before the store is used.
    DataFolderLock lock(scene.dataPath());
    ASSERT_TRUE(lock);
    PrefsStore store(path);
    EXPECT_FALSE(store.HasKey("RateUS"));
    EXPECT_FALSE(FileExists(leftover));
    EXPECT_TRUE(FileExists(saveTemp));  // the save loader's own
}

// Whoever wrote a leftover decides whether it may go: any, under the lock of its folder or of one
// above it; outside a locked folder only those of a writer that has ended. Names that are not
// the atomic writer's temp files are never touched.
TEST(LeftoverTempFiles, GoOnlyWhenNoWriterCanStillFinishThem) {
    TestScene scene;
    const std::string ghosts = PathJoin(scene.dataPath(), "ghosts");
    // This folder lies beside the data folder, so the lock taken below does not cover it.
    const std::string config = scene.dataPath() + "-config";
    std::filesystem::create_directory(ghosts);
    std::filesystem::create_directory(config);
    // A pid past the kernel's largest never runs; ours always does.
    const std::string ended = ".tmp.4194305.7";
    const std::string live = ".tmp." + std::to_string(::getpid()) + ".7";
    struct Case {
        std::string folder, name;
        bool locked, removed;
    };
    // Under the lock even the temp file of a running process goes. Without it, the ghosts folder
    // keeps even that of an ended one, while in the config folder the process id in the name
    // decides. The names with "notes" or "x" lack the two numbers that mark a temp file, so they
    // stay in both folders.
    const Case cases[] = {
        {ghosts, "level_3.json" + ended, true, true},
        {ghosts, "level_3.json" + live, true, true},
        {ghosts, "level_3.json.tmp.notes", true, false},
        {ghosts, "level_3.json" + ended, false, false},
        {config, "controls.json" + ended, false, true},
        {config, "controls.json" + live, false, false},
        {config, "controls.json.tmp.1.x", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder + "/" + c.name + (c.locked ? " locked" : ""));
        const std::string leftover = PathJoin(c.folder, c.name);
        ASSERT_TRUE(WriteFileAtomic(leftover, "{"));
        {
            // The optional lets a row run without a lock, and the inner scope releases the lock
            // before the next row. The lock is taken on the data folder, the parent of ghosts, not
            // on ghosts itself.
            std::optional<DataFolderLock> lock;
            if (c.locked)
                lock.emplace(scene.dataPath());
            if (c.folder == ghosts)
                RemoveLeftoverTempFilesIn(ghosts);
            else
                RemoveTempFilesOfEndedWriters(PathJoin(config, "controls.json"));
        }
        EXPECT_EQ(FileExists(leftover), !c.removed);
        // Some rows use the same name, so the file is removed to let each check speak for its own
        // row.
        DeleteFile(leftover);
    }
    std::filesystem::remove_all(config);
}

// The game writes its files where it reads them: a link in the place of a file or of a folder it
// writes into is refused with the path named, and what the link points to is left alone.
TEST(Storage, LinksAreNeitherReplacedNorWrittenThrough) {
    TestScene scene;
    const std::string target = PathJoin(scene.dataPath(), "target");
    ASSERT_TRUE(WriteFileAtomic(target, "player's own"));
    std::filesystem::create_directory(target + "-folder");
    const std::string link = PathJoin(scene.dataPath(), "link");
    const std::string folderLink = PathJoin(scene.dataPath(), "ghosts");
    std::filesystem::create_symlink(target, link);
    std::filesystem::create_directory_symlink(target + "-folder", folderLink);
    // All three writes run here, in order, before any check. A rename would put a plain file in
    // the place of the link, while an append would follow it into the target; the checks after the
    // loop cover both.
    const std::pair<std::string, IoStatus> writes[] = {
        {link, WriteFileAtomic(link, "new")},
        {link, AppendLine(link, "new")},
        {folderLink, MakeFolder(folderLink)},
    };
    for (const auto& [path, status] : writes) {
        EXPECT_FALSE(status);
        EXPECT_EQ(status.error, path + " is a symbolic link; the game writes through none");
    }
    EXPECT_EQ(ReadFile(target).value_or(""), "player's own");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(MakeFolder(PathJoin(scene.dataPath(), "screenshots")));
    // The second call finds the folder already there, which counts as success.
    EXPECT_TRUE(MakeFolder(PathJoin(scene.dataPath(), "screenshots")));
}

TEST(DataFolderLock, OneHolderAtATime) {
    TestScene scene;
    const std::string other = scene.dataPath() + "/other";
    std::filesystem::create_directory(other);
    {
        DataFolderLock first(scene.dataPath());
        ASSERT_TRUE(first);
        EXPECT_TRUE(DataFolderLock::IsHeld(scene.dataPath()));
        // The path is spelled differently but leads to the same folder, so a plain comparison of
        // the strings would miss it. The subfolder itself does not count as held.
        EXPECT_TRUE(DataFolderLock::IsHeld(scene.dataPath() + "/other/.."));
        EXPECT_FALSE(DataFolderLock::IsHeld(other));
        // The second attempt comes from the same process, so the lock must also exclude holders
        // within one process.
        DataFolderLock second(scene.dataPath());
        EXPECT_FALSE(second);
        const std::string refusal =
            "Stuntyard is already running with the data folder " + scene.dataPath();
        EXPECT_EQ(second.error(), refusal);
        EXPECT_EQ(scene.LogTexts(LogLevel::Error), std::vector<std::string>{refusal});
        DataFolderLock elsewhere(other);
        EXPECT_TRUE(elsewhere);
        EXPECT_TRUE(DataFolderLock::IsHeld(scene.dataPath()));  // the refused one holds nothing
    }
    // Both holders went out of scope with the block, so the folder is free and can be locked
    // again.
    EXPECT_FALSE(DataFolderLock::IsHeld(scene.dataPath()));
    DataFolderLock again(scene.dataPath());
    EXPECT_TRUE(again);
    DataFolderLock missing(scene.dataPath() + "/no-such-folder");
    EXPECT_FALSE(missing);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(missing.error().rfind("Cannot open the data folder ", 0), 0u) << missing.error();
}

}  // namespace
