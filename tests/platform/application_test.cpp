#include "platform/core/application.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/test_scene.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TestScene;

// Waits up to ten seconds for `done`; a liveness bound, not a measure of speed.
bool Eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 1000; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// Children of this process that have ended but not been reaped.
int ZombieChildren() {
    int zombies = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        if (!in || !std::getline(in, stat))
            continue;
        // pid (comm) state ppid ...; comm may hold spaces, so read after its closing bracket.
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos || close + 4 >= stat.size())
            continue;
        char state = stat[close + 2];
        const long ppid = std::strtol(stat.c_str() + close + 4, nullptr, 10);
        if (ppid == getpid() && state == 'Z')
            ++zombies;
    }
    return zombies;
}

// The desktop opener can take as long as it likes (here: until the test lets it go) without
// holding up the frame that asked for the link, and leaves no zombie once it ends.
TEST(Application, OpenUrlDoesNotWaitForTheOpenerAndReapsItWhenItEnds) {
    platform::EngineConfig config;
    config.launchUrls = true;
    TestScene scene(config);
    const fs::path bin = fs::path(scene.dataPath()) / "bin";
    fs::create_directories(bin);
    const fs::path release = bin / "release";
    const fs::path done = bin / "done";
    {
        std::ofstream opener(bin / "xdg-open");
        // At most ten seconds, so a blocking caller ends too, only later.
        opener << "#!/bin/sh\n"
               << "for i in $(seq 100); do [ -e '" << release.string()
               << "' ] && break; sleep 0.1; done\n"
               << "echo \"$1\" > '" << done.string() << "'\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);

    platform::Application::OpenURL("https://example.org/page");
    const bool returnedWhileOpenerRuns = !fs::exists(done);
    std::ofstream(release).put('\n');
    const bool openerEnded = Eventually([&] { return fs::exists(done); });
    setenv("PATH", oldPath.c_str(), 1);

    EXPECT_TRUE(returnedWhileOpenerRuns);
    ASSERT_TRUE(openerEnded);
    std::ifstream handed(done);
    std::string link;
    std::getline(handed, link);
    EXPECT_EQ(link, "https://example.org/page");
    EXPECT_TRUE(Eventually([] { return ZombieChildren() == 0; }));
}

}  // namespace
