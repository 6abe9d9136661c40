/*
 * Runs the built game as a child process, first headless to record a short scripted drive, then
 * with a window size and frame rate to export that recording. The recording is parsed here as
 * well, because its summed frame times give the number of pictures to expect. That number is
 * checked against the PNG files in the export folder and against the bytes piped to a shell script
 * standing in for ffmpeg.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/storage/storage.h"
#include "runs/replay.h"
#include "support/test_scene.h"

namespace {

using testing_support::TestScene;

// Callers put their own single quotes around paths in args, since the whole line goes through a
// shell; an apostrophe in a path would end the quoting early.
int RunGame(const std::string& args, const std::string& path = "") {
    const std::string command = "env SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " +
                                (path.empty() ? "" : "PATH='" + path + "' ") + "'" +
                                STUNTYARD_BINARY + "' " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // A shell that did not exit normally gives -1, which matches none of the codes expected below.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Width and height from a PNG's header.
std::pair<int, int> PngSize(const std::string& path) {
    const std::string bytes = platform::ReadFile(path).value_or("");
    // A missing or cut-off file gives 0 by 0, so the size check fails instead of the reads running
    // past the end.
    if (bytes.size() < 24)
        return {0, 0};
    // Big-endian, through unsigned char so that bytes above 127 stay positive: 0, 0, 1, 144 gives
    // 256 + 144 = 400.
    auto word = [&](std::size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) |
               (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) |
               static_cast<unsigned char>(bytes[at + 3]);
    };
    return {word(16), word(20)};
}

TEST(ReplayExport, WritesAFramePerStepOfTheFrameRateAtTheSizeAskedAndPipesThemToFfmpeg) {
    TestScene scene;
    const std::string data = scene.dataPath();
    const std::string script = platform::PathJoin(data, "run.txt");
    const std::string replay = platform::PathJoin(data, "run.replay");
    ASSERT_TRUE(platform::WriteFileAtomic(script, "drive 1 0 0\nwait 2\nquit\n"));
    ASSERT_EQ(RunGame("--headless --data-dir '" + data + "' --mode career --level 2 --script '" +
                      script + "' --record '" + replay + "'"),
              0);
    std::string error;
    auto recorded =
        game::Replay::Parse(platform::ReadFile(replay).value_or(""), STUNTYARD_VERSION, error);
    ASSERT_TRUE(recorded) << error;
    double seconds = 0.0;
    for (const auto& f : recorded->frames)
        seconds += f.seconds;
    const int fps = 10;
    // One picture at time zero plus one for each full tenth of a second: 3.04 s gives 30 + 1 = 31.
    // The small addend keeps a sum that rounding left just under a whole step from losing a
    // picture.
    const int expected = static_cast<int>(std::floor(seconds * fps + 1e-6)) + 1;

    // A stand-in for ffmpeg that keeps what it is piped, named by its last argument.
    const std::string bin = platform::PathJoin(data, "bin");
    std::filesystem::create_directories(bin);
    const std::string fake = platform::PathJoin(bin, "ffmpeg");
    ASSERT_TRUE(
        platform::WriteFileAtomic(fake, "#!/bin/sh\nfor a; do out=\"$a\"; done\ncat > \"$out\"\n"));
    ::chmod(fake.c_str(), 0755);

    const std::string film = platform::PathJoin(data, "film with space");
    ASSERT_EQ(RunGame("--data-dir '" + data + "' --replay '" + replay + "' --export '" + film +
                          "' --width 400 --height 240 --fps 10",
                      bin + ":/usr/bin:/bin"),
              0);
    int frames = 0;
    // The film is written to this same folder, so only the .png entries count.
    for (const auto& entry : std::filesystem::directory_iterator(film)) {
        if (entry.path().extension() != ".png")
            continue;
        ++frames;
        EXPECT_EQ(PngSize(entry.path().string()), std::make_pair(400, 240)) << entry.path();
    }
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(std::filesystem::file_size(platform::PathJoin(film, "replay.mp4")),
              static_cast<std::uintmax_t>(expected) * 400 * 240 * 4);

    // A folder that cannot be made is said so, and nothing is filmed.
    EXPECT_EQ(RunGame("--data-dir '" + data + "' --replay '" + replay + "' --export '" + script +
                      "/film'"),
              2);
}

}  // namespace
