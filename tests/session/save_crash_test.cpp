#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "platform/storage/data_folder_lock.h"
#include "platform/storage/storage.h"
#include "session/kvt_save_load.h"
#include "session/save_data.h"
#include "support/test_scene.h"

namespace {

using game::KVT_SaveLoad;
using game::SaveData;
using platform::LogLevel;

// Save number i: coins and other covered and uncovered fields all depend on it, so a torn or
// mixed file could not pass for any one record.
SaveData Record(int i) {
    SaveData s;
    s.Coins = i;
    s.Level = 1 + i % 20;
    s.LevelSpecial = 1 + i % 15;
    s.Cars[static_cast<std::size_t>(i % SaveData::kDefaultCarCount)] = true;
    s.LevelReward = std::vector<bool>(static_cast<std::size_t>(1 + i % 6), i % 2 == 0);
    s.currentCar = i % SaveData::kDefaultCarCount;
    return s;
}

// The child: saves records start, start + 1, ... until it is killed. Before each save it sends i,
// after it -(i + 1), so the parent knows which save was finished and which was under way.
[[noreturn]] void SaveUntilKilled(int fd, int start) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (std::int32_t i = start; i < start + 100000; ++i) {
        *SaveData::Instance() = Record(i);
        if (::write(fd, &i, sizeof i) != sizeof i)
            ::_exit(2);
        KVT_SaveLoad::SaveProgress();
        std::int32_t done = -(i + 1);
        if (::write(fd, &done, sizeof done) != sizeof done)
            ::_exit(2);
    }
    ::_exit(0);
}

std::vector<std::int32_t> ReadAll(int fd) {
    std::vector<std::int32_t> messages;
    std::int32_t m = 0;
    while (::read(fd, &m, sizeof m) == static_cast<ssize_t>(sizeof m))
        messages.push_back(m);
    return messages;
}

TEST(SaveFile, KillAtAnyMomentLeavesAVerifiedFileOfTheLastOrCurrentSave) {
    testing_support::TestScene scene;
    // This process is the game that owns the folder; the children it forks share the lock.
    platform::DataFolderLock lock(scene.dataPath());
    ASSERT_TRUE(lock);
    const std::string path = KVT_SaveLoad::GetSavePath();
    SaveData::SetInstance(std::make_unique<SaveData>(Record(0)));
    KVT_SaveLoad::SaveProgress();
    int lastDone = 0;
    int next = 1;
    int finishedSaves = 0;
    int killsDuringSave = 0;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> delayMicros(0, 20000);

    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            SaveUntilKilled(fds[1], next);
        }
        ::close(fds[1]);
        ::usleep(static_cast<useconds_t>(delayMicros(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself, status " << status;
        std::vector<std::int32_t> messages = ReadAll(fds[0]);
        ::close(fds[0]);

        int underWay = -1;
        for (std::int32_t m : messages) {
            if (m >= 0) {
                underWay = m;
                next = m + 1;
            } else {
                lastDone = -m - 1;
                underWay = -1;
                ++finishedSaves;
            }
        }
        if (underWay >= 0)
            ++killsDuringSave;

        scene.ClearLog();
        SaveData::SetInstance(std::make_unique<SaveData>());
        KVT_SaveLoad::LoadProgress();
        ASSERT_EQ(scene.LogTexts(LogLevel::Warning), std::vector<std::string>{});
        ASSERT_EQ(scene.LogTexts(LogLevel::Error), std::vector<std::string>{});
        SaveData loaded = *SaveData::Instance();
        const int coins = loaded.Coins;
        ASSERT_TRUE(coins == lastDone || coins == underWay)
            << "file holds save " << coins << ", last finished " << lastDone << ", under way "
            << underWay;
        loaded.hashOfSaveData.reset();
        ASSERT_EQ(loaded.ToJsonText(), Record(coins).ToJsonText());
        // What the next save continues from is this file, so the two must agree from here on.
        lastDone = coins;

        // The load cleared any temporary file the kill left behind.
        int entries = 0;
        for (const auto& entry : std::filesystem::directory_iterator(scene.dataPath())) {
            (void)entry;
            ++entries;
        }
        ASSERT_EQ(entries, 1);
    }
    // The kills must really have landed among the saves for the test to mean anything.
    EXPECT_GT(finishedSaves, 0);
    EXPECT_GT(killsDuringSave, 0);
}

// A second game started on the same folder while the first is saving: it must not get the
// folder, and its start (which loads the save) must not take the first one's in-flight temporary
// file away, or that save fails.
TEST(SaveFile, ASecondProcessOnTheFolderNeitherStartsNorBreaksTheFirstOnesSaves) {
    testing_support::TestScene scene;
    SaveData::SetInstance(std::make_unique<SaveData>(Record(0)));
    KVT_SaveLoad::SaveProgress();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        platform::DataFolderLock lock(scene.dataPath());
        char go = lock ? 1 : 0;
        if (::write(ready[1], &go, 1) != 1 || !go)
            ::_exit(3);
        scene.ClearLog();
        for (int i = 1; i <= 3000; ++i) {
            *SaveData::Instance() = Record(i);
            KVT_SaveLoad::SaveProgress();
        }
        ::_exit(scene.LogTexts(LogLevel::Error).empty() ? 0 : 1);
    }
    char go = 0;
    ASSERT_EQ(::read(ready[0], &go, 1), 1);
    ASSERT_EQ(go, 1);

    platform::DataFolderLock second(scene.dataPath());
    EXPECT_FALSE(second);
    EXPECT_EQ(second.error(),
              "Stuntyard is already running with the data folder " + scene.dataPath());
    // Even a second process that ignored the refusal and loaded anyway leaves the saves alone.
    int status = 0;
    while (::waitpid(first, &status, WNOHANG) == 0) {
        SaveData::SetInstance(std::make_unique<SaveData>());
        KVT_SaveLoad::LoadProgress();
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "saves of the first process failed";
}

}  // namespace
