/*
 * Makes a video by running ffmpeg as a child process and writing raw RGBA frames to its standard
 * input. Open starts the child and keeps its pid and the pipe's write end, Write sends bytes, and
 * Close ends the stream and collects the exit status. The destructor closes too, dropping any
 * error.
 */
#include "window/video_pipe.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

extern char** environ;

namespace desktop {

VideoPipe::~VideoPipe() {
    std::string ignored;
    Close(&ignored);
}

std::string VideoPipe::FindFfmpeg() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty())
            continue;
        const std::string candidate = folder + "/ffmpeg";
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

bool VideoPipe::Open(const std::string& ffmpeg, const std::string& output, int width, int height,
                     int fps, std::string* why) {
    int fds[2];
    if (::pipe(fds) != 0) {
        *why = std::string("cannot make a pipe to ffmpeg: ") + std::strerror(errno);
        return false;
    }
    // A frame written after ffmpeg has gone must fail the write, not end the game.
    ::signal(SIGPIPE, SIG_IGN);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string rate = std::to_string(fps);
    // ffmpeg cuts the raw stream into frames by this size alone, so each frame must be exactly
    // width * height * 4 bytes. The yuv420p output needs even sides, so pad rounds them up:
    // 641x361 becomes 642x362.
    std::vector<std::string> args = {
        ffmpeg,     "-loglevel", "error",    "-y",      "-f",  "rawvideo",
        "-pix_fmt", "rgba",      "-s",       size,      "-r",  rate,
        "-i",       "-",         "-pix_fmt", "yuv420p", "-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2",
        output};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    // The child must not hold the write end, or it would never see the end of its own input.
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid = -1;
    const int err = ::posix_spawn(&pid, ffmpeg.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    if (err != 0) {
        ::close(fds[1]);
        *why = "cannot start " + ffmpeg + ": " + std::strerror(err);
        return false;
    }
    pid_ = pid;
    fd_ = fds[1];
    return true;
}

bool VideoPipe::Write(const std::vector<unsigned char>& rgba) {
    std::size_t done = 0;
    // A pipe may take only part of a frame, so the loop carries on from `done`.
    while (fd_ >= 0 && done < rgba.size()) {
        const ssize_t n = ::write(fd_, rgba.data() + done, rgba.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return fd_ >= 0;
}

bool VideoPipe::Close(std::string* why) {
    // The write end is closed before the wait because ffmpeg finishes at the end of its input;
    // waiting first would block for good. A second call finds no pid and returns true.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (pid_ < 0)
        return true;
    int status = 0;
    const pid_t waited = ::waitpid(pid_, &status, 0);
    pid_ = -1;
    if (waited < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *why = "ffmpeg did not finish the video";
        return false;
    }
    return true;
}

}  // namespace desktop
