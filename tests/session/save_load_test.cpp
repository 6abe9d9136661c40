/*
 * Takes the save file through writing, loading, hand edits, damage, a full disk, denied reading
 * and deletion, and checks the bytes on disk, the live record and the log. SaveRecord installs a
 * record as SaveData's shared instance and saves it; a test then alters the file, and
 * InstallAndLoad plays the next start by installing a default record and loading over it. The
 * digest in hashOfSaveData covers some of the fields, which decides whether an edit resets the
 * progress or is accepted. Golden files pin the exact bytes, digest included.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/application.h"
#include "platform/storage/data_folder_lock.h"
#include "platform/storage/json.h"
#include "platform/storage/storage.h"
#include "session/game_manager.h"
#include "session/kvt_save_load.h"
#include "session/progress.h"
#include "session/save_data.h"
#include "session/session_bootstrap.h"
#include "support/test_scene.h"
#include "support/unreadable_file.h"

namespace {

// Turns a leading '{' (0x7B) into 'z' (0x7A), so the text stops being JSON at its first byte. The
// text must not be empty; it is taken by value, so the caller's copy stays whole.
std::string FlipFirstBit(std::string text) {
    text[0] = static_cast<char>(text[0] ^ 0x01);
    return text;
}

using game::KVT_SaveLoad;
using game::SaveData;
using platform::Json;
using platform::LogLevel;
using testing_support::TestScene;

// CountLog is given this whole text, so the spelling and the space before the exclamation mark
// have to match the logged line.
const char* kWarning = "Save file modification detected, Resetting your progress !";

// Finds the golden folder beside this source file through __FILE__, not through the working
// directory. A missing file fails the test but still returns an empty text, so the test runs on.
std::string Golden(const std::string& name) {
    auto path = std::filesystem::path(__FILE__).parent_path() / "golden" / name;
    auto text = platform::ReadFile(path.string());
    EXPECT_TRUE(text) << "missing golden file " << path;
    return text.value_or("");
}

// {"name": {"name": ... {} ...}} nested `depth` objects deep below the top.
std::string DeepObjects(const std::string& name, int depth) {
    // With name "a" and depth 2 the result is {"a": {"a": {}}}: one brace for the top and one for
    // each level, hence depth + 1 closing braces.
    std::string text = "{";
    for (int i = 0; i < depth; ++i)
        text += "\"" + name + "\": {";
    return text + std::string(static_cast<std::size_t>(depth) + 1, '}');
}

std::string FileText(const std::string& path) {
    return platform::ReadFile(path).value_or("<no file>");
}

// A record with every kind of field away from its default.
SaveData FilledRecord() {
    SaveData s;
    s.Level = 4;
    s.LevelMegaRamp = 3;
    s.LevelSpecial = 2;
    s.LevelTime = 5;
    s.Coins = 1234;
    s.Gems = 7;
    s.Cars[4] = true;
    s.Cars[16] = true;
    // Four entries with the last one false: the list test at the end reads index 3 as false and
    // expects index 4 to be refused.
    s.LevelReward = std::vector<bool>{true, true, true, false};
    s.LevelRewardMegaRamp = std::vector<bool>{true, false};
    s.LevelRewardSpecial = std::vector<bool>{true};
    // LevelRewardRace is not set here, so the record also has an absent list, which the list test
    // at the end relies on.
    s.LevelRewardTime = std::vector<bool>{true, false, false};
    s.initData = true;
    s.currentCar = 4;
    return s;
}

// Plays a game start. LoadProgress needs a live record to fill, and because that record starts
// with defaults, any other value found afterwards came from the file.
void InstallAndLoad() {
    SaveData::SetInstance(std::make_unique<SaveData>());
    KVT_SaveLoad::LoadProgress();
}

// Saves a copy of the record. The digest ends up in the live instance and not in the caller's
// record, which is why tests fetch it from SaveData::Instance().
void SaveRecord(const SaveData& record) {
    SaveData::SetInstance(std::make_unique<SaveData>(record));
    KVT_SaveLoad::SaveProgress();
}

// Hashes the text with the system's sha256sum, so that an error in the game's own SHA-256 cannot
// hide by agreeing with itself. The text goes through a file in the given folder, whose path must
// not contain a single quote because the shell command wraps it in them.
std::string ShellSha256(const std::string& folder, const std::string& text) {
    std::string path = platform::PathJoin(folder, "digest-input.txt");
    EXPECT_TRUE(platform::WriteFileAtomic(path, text));
    std::FILE* pipe = ::popen(("sha256sum '" + path + "'").c_str(), "r");
    if (!pipe)
        return "";
    char buffer[65] = {};
    // sha256sum prints 64 hex digits and then the file name, so reading stops after the digits. If
    // the command prints less, the shorter text fails the comparison.
    std::size_t n = std::fread(buffer, 1, 64, pipe);
    ::pclose(pipe);
    return std::string(buffer, n);
}

// The constructor is passed six fields. The others, such as the mega ramp counter of 3 and current
// car 4, must stay at their defaults, which comparing the whole JSON text proves.
TEST(SaveData, CopyingConstructorTakesOnlyTheCoveredFields) {
    SaveData filled = FilledRecord();
    SaveData input(filled.Level, filled.Coins, filled.Gems, filled.LevelReward, filled.Cars,
                   filled.initData);
    SaveData expected;
    expected.Level = 4;
    expected.Coins = 1234;
    expected.Gems = 7;
    expected.Cars = filled.Cars;
    expected.LevelReward = filled.LevelReward;
    expected.initData = true;
    EXPECT_EQ(input.ToJsonText(), expected.ToJsonText());
}

// The writer's exact output decides every stored digest: a change here resets every player.
TEST(SaveFile, WriterOutputAndDigestArePinned) {
    const std::pair<const char*, SaveData> cases[] = {
        {"default_save.json", SaveData()},
        {"filled_save.json", FilledRecord()},
    };
    for (const auto& [golden, record] : cases) {
        // A new scene per record, so that each is written into a folder with no earlier save.
        TestScene scene;
        SaveRecord(record);
        const std::string written = FileText(KVT_SaveLoad::GetSavePath());
        EXPECT_EQ(written, Golden(golden)) << golden;

        // The digest, recomputed outside our code over the digest-input text.
        const std::string hash = SaveData::Instance()->hashOfSaveData.value_or("");
        // The digest is taken over the text of SaveObjectJSON and not over the file, which also
        // holds the digest itself.
        EXPECT_EQ(hash, ShellSha256(scene.dataPath(), KVT_SaveLoad::SaveObjectJSON())) << golden;
        EXPECT_EQ(hash.size(), 64u);
        // Lower case matters: the edit test below shows that the same digest in upper case is not
        // accepted.
        EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos);
    }
}

// With no file present, a load creates one from the defaults. The second load must then find that
// file valid and leave its bytes alone.
TEST(SaveFile, FirstLoadWritesTheDefaultFileAndTheSecondVerifiesIt) {
    TestScene scene;
    const std::string path = KVT_SaveLoad::GetSavePath();
    EXPECT_EQ(path, platform::PathJoin(scene.dataPath(), "SavedGame.json"));

    InstallAndLoad();
    EXPECT_EQ(scene.CountLog(LogLevel::Info, "New Game Creation Successful --> " + path), 1);
    EXPECT_EQ(FileText(path), Golden("default_save.json"));

    // Cleared so that the counts below belong to the second load alone.
    scene.ClearLog();
    InstallAndLoad();
    EXPECT_EQ(scene.CountLog(LogLevel::Info, "Game Load Successful --> " + path), 1);
    EXPECT_EQ(scene.CountLog(LogLevel::Warning, kWarning), 0);
    EXPECT_EQ(FileText(path), Golden("default_save.json"));
}

TEST(SaveFile, GoodFileLoadsIntoTheLiveRecordAndSavesStayByteIdentical) {
    TestScene scene;
    ASSERT_TRUE(platform::WriteFileAtomic(KVT_SaveLoad::GetSavePath(), Golden("filled_save.json")));
    InstallAndLoad();
    EXPECT_EQ(scene.CountLog(LogLevel::Warning, kWarning), 0);
    SaveData expected = FilledRecord();
    // FilledRecord carries no digest, so the loaded one is copied over; the comparison then tells
    // about the other fields.
    expected.hashOfSaveData = SaveData::Instance()->hashOfSaveData;
    EXPECT_EQ(SaveData::Instance()->ToJsonText(), expected.ToJsonText());

    // Saving twice shows that the digest already held by the record does not feed into the next
    // one. If it did, the second file would differ from the first.
    KVT_SaveLoad::SaveProgress();
    const std::string first = FileText(KVT_SaveLoad::GetSavePath());
    KVT_SaveLoad::SaveProgress();
    EXPECT_EQ(FileText(KVT_SaveLoad::GetSavePath()), first);
    EXPECT_EQ(first, Golden("filled_save.json"));
}

// Hand edits of a saved file: covered fields reset the progress, the others are accepted.
TEST(SaveFile, HandEditsResetOnlyWhenTheyTouchCoveredContent) {
    // The edit works on the parsed file and leaves the stored digest as it was, unless the digest
    // is what it edits. The resets flag says whether the load must then refuse the file.
    struct Case {
        const char* what;
        std::function<void(Json&)> edit;
        bool resets;
    };
    const Case cases[] = {
        {"coins raised", [](Json& j) { j["Coins"] = 99999; }, true},
        {"career level raised", [](Json& j) { j["Level"] = 20; }, true},
        {"gems changed", [](Json& j) { j["Gems"] = 8; }, true},
        {"initData flipped", [](Json& j) { j["initData"] = false; }, true},
        {"a car unlocked", [](Json& j) { j["Cars"][5] = true; }, true},
        {"car list shortened", [](Json& j) { j["Cars"].erase(16); }, true},
        {"a career reward cleared", [](Json& j) { j["LevelReward"][0] = false; }, true},
        {"covered member removed", [](Json& j) { j.erase("Coins"); }, true},
        {"digest removed", [](Json& j) { j.erase("hashOfSaveData"); }, true},
        {"digest empty", [](Json& j) { j["hashOfSaveData"] = ""; }, true},
        {"digest upper-case",
         [](Json& j) {
             // The value stays the same and only its letters change, so this fails if digests are
             // ever compared without regard to case.
             std::string h = j["hashOfSaveData"].get<std::string>();
             for (char& c : h)
                 c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             j["hashOfSaveData"] = h;
         },
         true},
        {"digest of other content",
         [](Json& j) { j["hashOfSaveData"] = platform::Sha256Hex("something else"); }, true},
        {"special progress raised", [](Json& j) { j["LevelSpecial"] = 9; }, false},
        {"current car changed", [](Json& j) { j["currentCar"] = 16; }, false},
        {"time reward changed", [](Json& j) { j["LevelRewardTime"][2] = true; }, false},
        {"uncovered member removed", [](Json& j) { j.erase("LevelTime"); }, false},
        {"unknown member added", [](Json& j) { j["Diamonds"] = 5; }, false},
        {"rewritten compact", [](Json&) {}, false},
    };
    // Each case gets its own scene, so that the log counts and the name .bad.1 start afresh.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestScene scene;
        const std::string path = KVT_SaveLoad::GetSavePath();
        SaveRecord(FilledRecord());
        Json file = *platform::ParseJson(FileText(path));
        c.edit(file);
        // Compact text: the check must not depend on the file's own layout.
        ASSERT_TRUE(platform::WriteFileAtomic(path, file.dump()));
        // Read before the load, since a reset replaces the file and these bytes are then needed to
        // check the copy.
        const std::string edited = FileText(path);

        InstallAndLoad();
        SaveData* live = SaveData::Instance();
        // This line is logged after a reset too, so it does not by itself show that the player's
        // progress was kept.
        EXPECT_EQ(scene.CountLog(LogLevel::Info, "Game Load Successful --> " + path), 1);
        if (c.resets) {
            EXPECT_EQ(scene.CountLog(LogLevel::Warning, kWarning), 1);
            EXPECT_EQ(FileText(path), Golden("default_save.json"));
            // After a reset the record in memory and the file must agree, digest included, so that
            // the next start verifies.
            EXPECT_EQ(live->ToJsonText(), FileText(path));
            // Kept aside like an unreadable file: a reset never destroys the player's file.
            EXPECT_EQ(FileText(path + ".bad.1"), edited);
            EXPECT_EQ(scene.CountLogPrefix(LogLevel::Info, "Save file " + path +
                                                               " could not be used (it does not "
                                                               "match its digest); kept as "),
                      1);
        } else {
            EXPECT_EQ(scene.CountLog(LogLevel::Warning, kWarning), 0);
            // Loading does not rewrite an accepted file: the compact layout is still there
            // afterwards.
            EXPECT_EQ(FileText(path), edited);
            EXPECT_FALSE(platform::FileExists(path + ".bad.1"));
            // A default record was installed before the load, so 1234 shows that the file's values
            // were taken.
            EXPECT_EQ(live->Coins, 1234);
        }
    }
}

// The digest covers none of the three members edited here, so the file still verifies. LevelTime
// was saved as 5; with the member gone the load gives 1, the value of the freshly installed
// record.
TEST(SaveFile, AcceptedEditsReachTheLiveRecord) {
    TestScene scene;
    const std::string path = KVT_SaveLoad::GetSavePath();
    SaveRecord(FilledRecord());
    Json file = *platform::ParseJson(FileText(path));
    file["LevelSpecial"] = 9;
    file["currentCar"] = 16;
    file.erase("LevelTime");
    ASSERT_TRUE(platform::WriteFileAtomic(path, platform::DumpJson(file)));
    InstallAndLoad();
    EXPECT_EQ(SaveData::Instance()->LevelSpecial, 9);
    EXPECT_EQ(SaveData::Instance()->currentCar, 16);
    EXPECT_EQ(SaveData::Instance()->LevelTime, 1);  // missing member keeps the default
}

// A file that cannot be used at all resets like an edit, but is kept beside the save first.
TEST(SaveFile, UnusableFileIsKeptAsBadAndReplacedByDefaults) {
    std::string valid = Golden("filled_save.json");
    // Swaps one member of the valid save for any JSON value, given as JSON text: "\"1234\"" puts
    // in a string where 1234 would put in a number.
    auto with = [&](const std::string& member, const std::string& value) {
        Json j = *platform::ParseJson(valid);
        j[member] = *platform::ParseJson(value);
        return platform::DumpJson(j);
    };
    // The number cases sit just past the limits of a 32-bit int: -2147483649 is one below the
    // lowest, and 4294967296 is 2^32, which would turn into a harmless-looking 0 if it were cut to
    // 32 bits. The deep nestings would exhaust the stack of a parser that calls itself for each
    // level, even when the nested member is one the game does not know.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"all zeros", std::string(512, '\0')},
        {"first bit flipped", FlipFirstBit(valid)},
        {"not an object", "[1, 2, 3]"},
        {"coins as text", with("Coins", "\"1234\"")},
        {"coins fractional", with("Coins", "1234.5")},
        {"coins beyond int", with("Coins", "4294967296")},
        {"level below int", with("Level", "-2147483649")},
        {"car entry a number", with("Cars", "[true, 1]")},
        {"reward list null", with("LevelReward", "null")},
        {"flag as number", with("initData", "1")},
        {"digest as number", with("hashOfSaveData", "5")},
        {"member nested 100,000 arrays deep",
         "{\"Coins\": " + std::string(100000, '[') + std::string(100000, ']') + "}"},
        {"unknown member nested 100,000 objects deep", DeepObjects("Diamonds", 100000)},
        {"unclosed nesting 1 MB deep", std::string(1 << 20, '[')},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        TestScene scene;
        const std::string path = KVT_SaveLoad::GetSavePath();
        ASSERT_TRUE(platform::WriteFileAtomic(path, bytes));
        InstallAndLoad();
        EXPECT_EQ(scene.CountLog(LogLevel::Warning, kWarning), 1);
        // Here the reason is logged as an Error, while a readable file that fails its digest has
        // its reason logged as Info.
        EXPECT_EQ(scene.CountLogPrefix(LogLevel::Error, "Save file " + path), 1);
        EXPECT_EQ(scene.CountLog(LogLevel::Info, "Game Load Successful --> " + path), 1);
        // Compared as whole strings, so the 512 zero bytes of that case count too.
        EXPECT_EQ(FileText(path + ".bad.1"), bytes);
        EXPECT_EQ(FileText(path), Golden("default_save.json"));
        EXPECT_EQ(SaveData::Instance()->ToJsonText(), Golden("default_save.json"));
    }
}

// The data folder on a full disk: a small tmpfs of our own where the machine lets us mount one
// (in a private mount namespace), otherwise a file-size limit that fails every longer write.
class FullDisk {
  public:
    // Has to be built before the test writes its first save, because a mount hides whatever the
    // folder already holds.
    explicit FullDisk(const std::string& folder) : folder_(folder) {
        // The order matters: first an own mount namespace, then all its mounts made private, so
        // that the tmpfs mounted last does not spread to the rest of the system. If a step is
        // refused, as it is without the needed rights, the size limit is used instead.
        if (::unshare(CLONE_NEWNS) == 0 &&
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
            ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k,nr_inodes=64") == 0) {
            // Decides which of the two methods Fill, Free and the destructor work with.
            mounted_ = true;
        } else {
            ::getrlimit(RLIMIT_FSIZE, &saved_);
            // A write past the size limit raises SIGXFSZ, which ends the process by default. With
            // the signal ignored, the write returns an error, as it would on a full disk.
            oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        }
    }
    // Undoes the mount, even if something still has it open, or puts the signal handler back. The
    // size limit is lifted by Free and not here, so Free has to be called after Fill.
    ~FullDisk() {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
        else
            ::signal(SIGXFSZ, oldHandler_);
    }
    bool mounted() const { return mounted_; }
    // Takes up all the space (writes beyond 64 bytes fail, even for root).
    void Fill() {
        if (mounted_) {
            // Whole blocks use up the space quickly; the single bytes written after them take what
            // is left, until not one more fits.
            std::string block(4096, 'x');
            int fd = ::open(filler().c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            while (::write(fd, block.data(), block.size()) > 0) {
            }
            while (::write(fd, block.data(), 1) > 0) {
            }
            ::close(fd);
        } else {
            // Only the soft limit is lowered. The hard limit stays, so Free may raise the soft one
            // again without special rights.
            rlimit small = saved_;
            // Less than any save needs, since the digest alone takes 64 characters.
            small.rlim_cur = 64;
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
    }
    void Free() {
        if (mounted_)
            ::unlink(filler().c_str());
        else
            ::setrlimit(RLIMIT_FSIZE, &saved_);
    }

  private:
    // Lies inside the data folder, because it has to use up the space of the tmpfs mounted there.
    std::string filler() const { return platform::PathJoin(folder_, "filler"); }
    std::string folder_;
    bool mounted_ = false;
    // Filled in only when the size limit is used; Free restores the limit from it.
    rlimit saved_{};
    sighandler_t oldHandler_ = SIG_DFL;
};

TEST(SaveFile, FullDiskKeepsTheOldFileLogsOnceAndTheSaveAfterSpaceReturnsSucceeds) {
    TestScene scene;
    FullDisk disk(scene.dataPath());
    std::printf("full disk by %s\n", disk.mounted() ? "a 64 KiB tmpfs" : "a file-size limit");
    const std::string path = KVT_SaveLoad::GetSavePath();
    // Writes the default file while there is still room; this is the old file that the failed
    // saves must not harm.
    InstallAndLoad();
    SaveData* live = SaveData::Instance();
    const std::string oldFile = FileText(path);
    const auto oldHash = live->hashOfSaveData;

    disk.Fill();
    // Three saves fail in a row, with 500, 501 and 502 coins, yet the check below allows one error
    // line for all of them.
    for (int coins = 500; coins < 503; ++coins) {
        live->Coins = coins;
        KVT_SaveLoad::SaveProgress();
    }
    EXPECT_EQ(scene.CountLogPrefix(LogLevel::Error, "Saving progress to " + path + " failed: "), 1);
    EXPECT_EQ(FileText(path), oldFile);
    // The digest in memory must still be the one in the old file, so a failed save may not store a
    // new one. The coins do stay at 502, ready for the next try.
    EXPECT_EQ(live->hashOfSaveData, oldHash);
    EXPECT_EQ(live->Coins, 502);
    // A save that fails must also remove its temporary file, or failed tries would take up even
    // more of the full disk.
    for (const auto& entry : std::filesystem::directory_iterator(scene.dataPath())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "SavedGame.json" || name == "filler") << name << " was left behind";
    }

    disk.Free();
    // The first save that succeeds after a failure reports it once, and writes the 502 coins that
    // were in memory all along.
    KVT_SaveLoad::SaveProgress();
    EXPECT_EQ(scene.CountLog(LogLevel::Info, "Saving progress to " + path + " works again"), 1);
    scene.ClearLog();
    InstallAndLoad();
    EXPECT_EQ(scene.CountLog(LogLevel::Warning, kWarning), 0);
    EXPECT_EQ(SaveData::Instance()->Coins, 502);
}

// Each file that cannot be used gets its own copy; only the oldest beyond five is dropped.
TEST(SaveFile, DamagedFilesInARowAreAllKept) {
    TestScene scene;
    const std::string path = KVT_SaveLoad::GetSavePath();
    // Each round overwrites the defaults that the previous load wrote, so each load meets a newly
    // damaged file.
    for (int i = 1; i <= 7; ++i) {
        ASSERT_TRUE(platform::WriteFileAtomic(path, "damaged " + std::to_string(i)));
        InstallAndLoad();
    }
    // Copy 1 is the newest. After seven files, .bad.1 holds "damaged 7" and .bad.5 holds "damaged
    // 3", while the first two have been dropped.
    for (int copy = 1; copy <= 5; ++copy)
        EXPECT_EQ(FileText(path + ".bad." + std::to_string(copy)),
                  "damaged " + std::to_string(8 - copy));
    EXPECT_FALSE(platform::FileExists(path + ".bad.6"));
    EXPECT_EQ(FileText(path), Golden("default_save.json"));
}

// A file re-stamped by hand (or by a faulty build) can verify and still hold values that no
// screen can show; each is mended with one warning naming it, and the rest is kept.
TEST(SaveFile, VerifiedValuesThatCannotBePlayedAreRepaired) {
    // The damage is done before saving, so the digest fits the bad values and the file verifies.
    // The field is the name the warning must carry, and the repair makes the same change to the
    // expected record that the load should make.
    struct Case {
        const char* what;
        std::function<void(SaveData&)> damage;
        const char* field;
        std::function<void(SaveData&)> repair;
    };
    // Values are mended to the nearest playable one where there is a range: counters go to 1 or
    // kMaxTrackCounter, coins and gems to 0. A current car outside the list becomes car 0.
    const Case cases[] = {
        {"negative coins", [](SaveData& s) { s.Coins = -5; }, "Coins",
         [](SaveData& s) { s.Coins = 0; }},
        {"lowest coins", [](SaveData& s) { s.Coins = INT_MIN; }, "Coins",
         [](SaveData& s) { s.Coins = 0; }},
        {"career counter zero", [](SaveData& s) { s.Level = 0; }, "Level",
         [](SaveData& s) { s.Level = 1; }},
        {"career counter negative", [](SaveData& s) { s.Level = -5; }, "Level",
         [](SaveData& s) { s.Level = 1; }},
        {"career counter past every level", [](SaveData& s) { s.Level = INT_MAX; }, "Level",
         [](SaveData& s) { s.Level = SaveData::kMaxTrackCounter; }},
        {"time counter negative (not covered)", [](SaveData& s) { s.LevelTime = -7; }, "LevelTime",
         [](SaveData& s) { s.LevelTime = 1; }},
        {"special counter zero (not covered)", [](SaveData& s) { s.LevelSpecial = 0; },
         "LevelSpecial", [](SaveData& s) { s.LevelSpecial = 1; }},
        {"race counter lowest (not covered)", [](SaveData& s) { s.LevelRace = INT_MIN; },
         "LevelRace", [](SaveData& s) { s.LevelRace = 1; }},
        {"mega ramp counter past every level", [](SaveData& s) { s.LevelMegaRamp = 97; },
         "LevelMegaRamp", [](SaveData& s) { s.LevelMegaRamp = SaveData::kMaxTrackCounter; }},
        {"negative gems", [](SaveData& s) { s.Gems = -1; }, "Gems",
         [](SaveData& s) { s.Gems = 0; }},
        {"current car far past the list", [](SaveData& s) { s.currentCar = 99999; }, "currentCar",
         [](SaveData& s) { s.currentCar = 0; }},
        {"current car negative", [](SaveData& s) { s.currentCar = -1; }, "currentCar",
         [](SaveData& s) { s.currentCar = 0; }},
        {"car list empty", [](SaveData& s) { s.Cars.clear(); }, "Cars",
         [](SaveData& s) { s.Cars = SaveData::DefaultCars(); }},
        {"car list short", [](SaveData& s) { s.Cars = {false, false, true, false, true, true}; },
         "Cars",
         [](SaveData& s) {
             // A short list is filled up rather than replaced: the six saved entries keep their
             // values, and those from index 6 on come from the defaults.
             s.Cars = SaveData::DefaultCars();
             s.Cars[0] = s.Cars[1] = s.Cars[3] = false;
             s.Cars[2] = s.Cars[4] = s.Cars[5] = true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestScene scene;
        const std::string path = KVT_SaveLoad::GetSavePath();
        SaveData damaged = FilledRecord();
        c.damage(damaged);
        // Relies on SaveProgress writing the values as they are; the repair belongs to the load.
        SaveRecord(damaged);
        scene.ClearLog();

        InstallAndLoad();
        EXPECT_EQ(scene.CountLog(LogLevel::Warning, kWarning), 0);
        const std::vector<std::string> warnings = scene.LogTexts(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u) << testing::PrintToString(warnings);
        // rfind with start position 0 can only match at the beginning, so this checks that the
        // warning starts with the path and the field.
        EXPECT_EQ(warnings[0].rfind("Save file " + path + ": " + c.field + " was ", 0), 0u)
            << warnings[0];
        SaveData expected = damaged;
        c.repair(expected);
        // The repair changes what the digest covers in many cases, so the expected digest is taken
        // from the live record.
        expected.hashOfSaveData = SaveData::Instance()->hashOfSaveData;
        EXPECT_EQ(SaveData::Instance()->ToJsonText(), expected.ToJsonText());

        // The repair is saved: the next start loads it quietly.
        scene.ClearLog();
        // Without a save after the repair, this start would find the same bad value and warn
        // again.
        InstallAndLoad();
        EXPECT_TRUE(scene.LogTexts(LogLevel::Warning).empty());
        EXPECT_EQ(SaveData::Instance()->ToJsonText(), expected.ToJsonText());
    }
}

// Only wrong bytes make a file damaged. One that cannot be read at all may hold good progress:
// it is left as it is, the game is told to stop, and no save of this run replaces it.
TEST(SaveFile, AFileThatCannotBeReadIsLeftAsItIsAndNothingReplacesIt) {
    TestScene scene;
    const std::string path = KVT_SaveLoad::GetSavePath();
    SaveRecord(FilledRecord());
    const std::string bytes = FileText(path);
    scene.ClearLog();
    std::string why;
    {
        // The file is unreadable for as long as this object lives; after the block it can be read
        // again, so its bytes can be compared.
        testing_support::UnreadableFile unreadable(path);
        EXPECT_FALSE(game::progress::FileReadable(why));
        InstallAndLoad();
        // A changed value and a save, to show that the save is held back. Replacing a file needs
        // rights on its folder and not on the file, so the denied reading alone would not protect
        // it.
        SaveData::Instance()->Coins = 5;
        KVT_SaveLoad::SaveProgress();
    }
    EXPECT_NE(why.find("Permission denied"), std::string::npos) << why;
    EXPECT_EQ(scene.CountLogPrefix(LogLevel::Error, "Save file " + path + " cannot be read ("), 1);
    EXPECT_EQ(scene.CountLog(LogLevel::Warning, kWarning), 0);
    // The game is asked to stop, since progress made in this run could not be stored.
    EXPECT_TRUE(platform::Application::quitRequested());
    EXPECT_FALSE(platform::FileExists(path + ".bad.1"));
    EXPECT_EQ(FileText(path), bytes);
    EXPECT_TRUE(game::progress::FileReadable(why));
}

TEST(SaveFile, MenuResetStartsANewGame) {
    TestScene scene;
    const std::string path = KVT_SaveLoad::GetSavePath();
    SaveRecord(FilledRecord());
    scene.ClearLog();

    // Deleting must work without a live record. The load that follows then finds no file and acts
    // as on a first start.
    SaveData::SetInstance(nullptr);
    KVT_SaveLoad::DeleteProgress();
    EXPECT_FALSE(platform::FileExists(path));
    KVT_SaveLoad::DeleteProgress();  // nothing to delete: no effect
    InstallAndLoad();

    EXPECT_EQ(scene.CountLog(LogLevel::Info, "New Game Creation Successful --> " + path), 1);
    EXPECT_EQ(scene.CountLog(LogLevel::Warning, kWarning), 0);
    EXPECT_TRUE(scene.LogTexts(LogLevel::Error).empty());
    EXPECT_EQ(FileText(path), Golden("default_save.json"));
}

TEST(SaveFile, OperationsWithoutALiveRecordAreRefusedNotCrashed) {
    TestScene scene;
    KVT_SaveLoad::SaveProgress();
    KVT_SaveLoad::LoadProgress();
    // Without a live record the text of a default one is returned, and an error is logged as for
    // the two calls above, which makes three.
    EXPECT_EQ(KVT_SaveLoad::SaveObjectJSON(), SaveData().ToJsonText());
    EXPECT_FALSE(platform::FileExists(KVT_SaveLoad::GetSavePath()));
    EXPECT_EQ(scene.LogTexts(LogLevel::Error).size(), 3u);
}

// A temporary file may be another process's save in flight; only the process that holds the
// data folder clears leftovers.
TEST(SaveFile, LeftoverTempFilesAreClearedAtLoadByTheLockHolderOnly) {
    TestScene scene;
    const std::string path = KVT_SaveLoad::GetSavePath();
    // Named like a temporary file of this save, with two numbers after ".tmp.", so that the
    // cleanup recognises it.
    const std::string leftover = path + ".tmp.123.456";
    SaveRecord(FilledRecord());
    ASSERT_TRUE(platform::WriteFileAtomic(leftover, "{ half a fi"));
    // A bystander in the same folder: the cleanup may take the save's temporary files but nothing
    // else.
    ASSERT_TRUE(
        platform::WriteFileAtomic(platform::PathJoin(scene.dataPath(), "prefs.json"), "{}"));
    // No lock is held yet, so this load has to leave the temporary file alone.
    InstallAndLoad();
    EXPECT_TRUE(platform::FileExists(leftover));

    // The same load, now with the lock held, is what removes the leftover.
    platform::DataFolderLock lock(scene.dataPath());
    ASSERT_TRUE(lock);
    InstallAndLoad();
    EXPECT_FALSE(platform::FileExists(leftover));
    EXPECT_TRUE(platform::FileExists(platform::PathJoin(scene.dataPath(), "prefs.json")));
    EXPECT_EQ(SaveData::Instance()->Coins, 1234);
}

TEST(SessionBootstrap, LoadsTheFileOnceWhicheverSceneStartsFirst) {
    TestScene scene;
    SaveRecord(FilledRecord());
    // The file stays but the record goes, as at the start of a new process.
    SaveData::SetInstance(nullptr);
    scene.ClearLog();

    // Started straight in the level selection, then on to the car selection.
    game::RunSessionBootstrap();
    SaveData* first = SaveData::Instance();
    ASSERT_NE(first, nullptr);
    // Makes the live record differ from the file, so that a second load would show up as lost
    // coins: 1234 instead of 1244.
    first->Coins += 10;  // picked up while driving, not saved yet
    game::RunSessionBootstrap();

    EXPECT_TRUE(game::GameManager::Instance().Initialized);
    // The same pointer shows that the second call kept the record and did not install a new one.
    EXPECT_EQ(SaveData::Instance(), first);
    EXPECT_EQ(first->Coins, 1244);
    EXPECT_EQ(scene.CountLogPrefix(LogLevel::Info, "Game Load Successful --> "), 1);
}

TEST(SaveData, ShortOrAbsentListsAreSceneDataFaultsNotOverruns) {
    TestScene scene;
    SaveData s = FilledRecord();
    bool flag = false;
    // Index 3 is the last of four entries, so the read succeeds and gives false; index 4 is
    // refused and logged.
    EXPECT_TRUE(game::CheckedGetFlag(s.LevelReward, 3, "LevelReward", &flag));
    EXPECT_FALSE(flag);
    EXPECT_FALSE(game::CheckedGetFlag(s.LevelReward, 4, "LevelReward", &flag));
    // An absent list counts as one of size 0, so index 0 is already out of range, and the refused
    // write must not create the list.
    EXPECT_FALSE(game::CheckedSetFlag(s.LevelRewardRace, 0, "LevelRewardRace", true));
    EXPECT_FALSE(s.LevelRewardRace.has_value());
    EXPECT_EQ(
        scene.LogTexts(LogLevel::Error),
        (std::vector<std::string>{"Scene data fault: LevelReward[4] out of range (size 4)",
                                  "Scene data fault: LevelRewardRace[0] out of range (size 0)"}));
}

}  // namespace
