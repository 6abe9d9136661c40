#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <unistd.h>

#include "platform/core/child_process.h"
#include "platform/storage/storage.h"

namespace {

// Polls until the process ends (a generous bound: the machine may be slow, the programs are not).
std::optional<int> WaitFor(platform::ChildProcess& process) {
    for (int i = 0; i < 3000; ++i) {
        if (std::optional<int> code = process.Poll())
            return code;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

// The arguments reach the program as they are (no shell reads them), its output lands in the
// file, its exit code is reported once; a program that is not there is not started, and one
// still running is stopped.
TEST(ChildProcess, RunsAProgramFromItsArgumentsAndReportsHowItEnded) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("child-process-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string output = (folder / "out.txt").string();
    std::string error;

    platform::ChildProcess echo;
    ASSERT_TRUE(echo.Start({"/bin/echo", "a; touch gone", "$(id)"}, output, &error)) << error;
    EXPECT_EQ(WaitFor(echo), 0);
    EXPECT_FALSE(echo.running());
    EXPECT_EQ(echo.Poll(), std::nullopt);
    EXPECT_EQ(platform::ReadFile(output).value_or(""), "a; touch gone $(id)\n");

    platform::ChildProcess failing;
    ASSERT_TRUE(failing.Start({"/bin/false"}, output, &error)) << error;
    EXPECT_EQ(WaitFor(failing), 1);

    platform::ChildProcess missing;
    EXPECT_FALSE(missing.Start({(folder / "no-such-program").string()}, output, &error));
    EXPECT_NE(error.find("cannot start"), std::string::npos) << error;
    EXPECT_FALSE(missing.running());

    platform::ChildProcess sleeper;
    ASSERT_TRUE(sleeper.Start({"/bin/sleep", "60"}, output, &error)) << error;
    EXPECT_EQ(sleeper.Poll(), std::nullopt);
    EXPECT_FALSE(sleeper.Start({"/bin/true"}, output, &error));
    sleeper.Stop();
    EXPECT_FALSE(sleeper.running());
    std::filesystem::remove_all(folder);
}

}  // namespace
