/*
 * Checks how ReplayShelf keeps, replaces, trims, lists and removes replay files, also when the
 * keeping process is killed at a random moment. KeptRun builds replays that fit the current
 * version and level; tests hand them to Keep, or write altered text straight into the folder, and
 * then look through Find and List. File names come from last or best, mode and level, so a newer
 * run of a level takes the place of the older one. The last test forks a child that keeps runs
 * while the parent kills it and inspects the folder.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/storage/data_folder_lock.h"
#include "platform/storage/storage.h"
#include "runs/replay_shelf.h"
#include "support/test_scene.h"

namespace {

using game::Replay;
using game::ReplayShelf;
using game::ShelfEntry;

// `at` serves as the run's identity: the tests recognise a run by its recordedAt, and the seed
// follows it so that runs differ in content too. The level digest is taken from the current level,
// so the run is listed without a problem unless a test changes it.
Replay KeptRun(const std::string& mode, int level, std::int64_t at, bool won, float seconds) {
    Replay r;
    r.version = "test";
    r.mode = mode;
    r.level = level;
    r.levelDigest = ReplayShelf::LevelDigest(mode, level);
    r.recordedAt = at;
    r.won = won;
    r.runSeconds = seconds;
    r.seed = static_cast<std::uint64_t>(at);
    game::ReplayFrame f;
    f.seconds = 1.0f / 60.0f;
    // Three frames whatever `seconds` says, so in these tests a run's race length is only what
    // runSeconds states.
    r.frames.assign(3, f);
    return r;
}

// Sorted, so a comparison checks which files are there and not their order in the list.
std::vector<std::string> Names(const std::vector<ShelfEntry>& list) {
    std::vector<std::string> names;
    for (const ShelfEntry& e : list)
        names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReplayShelf, KeepsTheLastRunAndOnlyAFasterWinAsTheBest) {
    testing_support::TestScene scene;
    ReplayShelf shelf(ReplayShelf::DefaultFolder(), "test");
    std::string error;
    struct Case {
        std::int64_t at;
        bool won;
        float seconds;
        std::int64_t bestAt;  // the best's recording time after this run; 0: none
    };
    // The cases build on one shelf, so their order matters. The loss at 10 seconds does not
    // replace the 40 second win, while the later win at 35 does.
    const Case cases[] = {
        {100, false, 30.0f, 0},                             // a loss is only the last run
        {200, true, 40.0f, 200},  {300, true, 45.0f, 200},  // slower: the best stays
        {400, false, 10.0f, 200}, {500, true, 35.0f, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        ASSERT_TRUE(shelf.Keep(KeptRun("career", 2, c.at, c.won, c.seconds), &error)) << error;
        std::optional<ShelfEntry> last = shelf.Find(ReplayShelf::LastName("career", 2));
        ASSERT_TRUE(last && last->replay);
        EXPECT_EQ(last->replay->recordedAt, c.at);
        std::optional<ShelfEntry> best = shelf.Find(ReplayShelf::BestName("career", 2));
        EXPECT_EQ(best && best->replay ? best->replay->recordedAt : 0, c.bestAt);
    }
}

TEST(ReplayShelf, BeyondItsCapTheOldestLastRunsGoFirst) {
    testing_support::TestScene scene;
    // The cap of 4 counts last and best files together.
    ReplayShelf shelf(ReplayShelf::DefaultFolder(), "test", 4);
    std::string error;
    ASSERT_TRUE(shelf.Keep(KeptRun("career", 1, 10, true, 20.0f), &error));   // last + best
    ASSERT_TRUE(shelf.Keep(KeptRun("career", 2, 20, false, 20.0f), &error));  // last
    ASSERT_TRUE(shelf.Keep(KeptRun("career", 3, 30, false, 20.0f), &error));  // last: 4 files
    ASSERT_TRUE(shelf.Keep(KeptRun("career", 4, 40, true, 20.0f), &error));   // 6: two go
    // Six files stood there: last runs at 10, 20, 30 and 40 and bests at 10 and 40. The last runs
    // at 10 and 20 went; the best at 10 is just as old but stays.
    EXPECT_EQ(Names(shelf.List()),
              (std::vector<std::string>{"best-career-1.replay", "best-career-4.replay",
                                        "last-career-3.replay", "last-career-4.replay"}));
    // Newest first.
    EXPECT_EQ(shelf.List().front().replay->recordedAt, 40);
    ASSERT_TRUE(shelf.Remove("last-career-3.replay", &error)) << error;
    // A name that leads out of the shelf's folder is refused, and the count below shows that just
    // one file went.
    EXPECT_FALSE(shelf.Remove("../SavedGame.json", &error));
    EXPECT_EQ(shelf.List().size(), 3u);
}

TEST(ReplayShelf, ARunThatCannotBePlayedIsListedWithTheReason) {
    testing_support::TestScene scene;
    ReplayShelf shelf(ReplayShelf::DefaultFolder(), "test");
    std::string error;
    ASSERT_TRUE(shelf.Keep(KeptRun("career", 1, 1, false, 1.0f), &error));
    const std::string folder = shelf.folder();
    // Writes past Keep, which lets a test place files with contents of its own choosing.
    auto put = [&](const std::string& name, const std::string& text) {
        ASSERT_TRUE(platform::WriteFileAtomic(platform::PathJoin(folder, name), text));
    };
    Replay other = KeptRun("career", 2, 2, false, 1.0f);
    // Changed before Serialize, so the digest matches and only the version is wrong.
    other.version = "9.9";
    put("last-career-2.replay", other.Serialize());
    std::string damaged = KeptRun("career", 3, 3, false, 1.0f).Serialize();
    // The offset 7 is the length of "seed": with its quotes and colon. The seed 3 becomes 9, which
    // is still valid JSON, so only the digest reveals the change.
    damaged[damaged.find("\"seed\":") + 7] = '9';
    put("last-career-3.replay", damaged);
    Replay changed = KeptRun("career", 4, 4, false, 1.0f);
    // Has the length of a SHA-256 in hex, so it reads as a digest but is not this level's.
    changed.levelDigest = std::string(64, 'a');
    put("last-career-4.replay", changed.Serialize());
    put("last-career-5.replay", KeptRun("career", 999, 5, false, 1.0f).Serialize());

    const struct {
        const char* name;
        const char* problem;
    } expected[] = {
        {"last-career-1.replay", ""},
        {"last-career-2.replay", "recorded by version 9.9"},
        {"last-career-3.replay", "damaged"},
        {"last-career-4.replay", "its level has changed since it was recorded"},
        {"last-career-5.replay", "its level is not in the game"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        std::optional<ShelfEntry> entry = shelf.Find(e.name);
        ASSERT_TRUE(entry);
        // The empty case needs its own check, because find("") succeeds in any string.
        if (std::string(e.problem).empty())
            EXPECT_EQ(entry->problem, "");
        else
            EXPECT_NE(entry->problem.find(e.problem), std::string::npos) << entry->problem;
    }
}

// The child keeps run i, i + 1, ... until it is killed, telling the parent each i it finished.
[[noreturn]] void KeepUntilKilled(int fd, int start) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ReplayShelf shelf(ReplayShelf::DefaultFolder(), "test");
    std::string error;
    // A number goes into the pipe only after its Keep has returned, so the shelf can be at most
    // one run ahead of what the parent reads.
    for (std::int32_t i = start; i < start + 100000; ++i) {
        Replay r = KeptRun("career", 2, i, false, 1.0f);
        r.frames.resize(static_cast<std::size_t>(2000 + i % 7));  // long enough to be cut
        if (!shelf.Keep(r, &error) || ::write(fd, &i, sizeof i) != sizeof i)
            ::_exit(2);
    }
    ::_exit(0);
}

TEST(ReplayShelf, AKillWhileKeepingLeavesTheLastOrTheNextRunWhole) {
    testing_support::TestScene scene;
    platform::DataFolderLock lock(scene.dataPath());
    ASSERT_TRUE(lock);
    ReplayShelf shelf(ReplayShelf::DefaultFolder(), "test");
    std::string error;
    // Gives the first round a whole run to fall back on if the child dies before keeping anything;
    // `done` starts at the same number.
    ASSERT_TRUE(shelf.Keep(KeptRun("career", 2, 1, false, 1.0f), &error));
    // A fixed seed repeats the same delays on each test run, though where in a write the kill
    // lands still depends on scheduling.
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> delayMicros(0, 20000);
    std::int32_t done = 1;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            // Never returns: the child leaves through _exit, so it neither goes on with the test
            // nor runs the destructors of its copies of the scene and the lock.
            KeepUntilKilled(fds[1], done + 1);
        }
        ::close(fds[1]);
        ::usleep(static_cast<useconds_t>(delayMicros(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waiting first makes sure the child can no longer touch the folder while it is inspected.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        std::int32_t m = 0;
        // The loop ends because both write ends are closed by now, the parent's by hand and the
        // child's by its death. The last number read is the last run reported.
        while (::read(fds[0], &m, sizeof m) == static_cast<ssize_t>(sizeof m))
            done = m;
        ::close(fds[0]);
        const std::vector<ShelfEntry> list = shelf.List();
        // The runs are all losses on one level, so they share one last file and make no best.
        ASSERT_EQ(list.size(), 1u);
        ASSERT_EQ(list[0].problem, "");
        const std::int64_t at = list[0].replay->recordedAt;
        // The kill can fall after Keep finished but before its number was sent: with 7 reported,
        // the shelf may hold 7 or 8.
        EXPECT_TRUE(at == done || at == done + 1) << at << " after " << done;
        // Goes on from what is on disk, not from what was reported: if 8 was found after a
        // reported 7, the next child starts at 9.
        done = static_cast<std::int32_t>(at);
        // Listing cleared what the killed write left behind.
        int files = 0;
        // Counts the raw directory entries, which would include leftovers List does not show, and
        // so has to come after the List call above.
        for (const auto& f : std::filesystem::directory_iterator(shelf.folder())) {
            (void)f;
            ++files;
        }
        EXPECT_EQ(files, 1);
    }
}

}  // namespace
