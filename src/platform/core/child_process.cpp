/*
 * Starts, polls and kills one child process through POSIX calls. pid_ carries the state between
 * calls: it is positive from a successful start until the process has been reaped, and then goes
 * back to -1.
 */
#include "platform/core/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace platform {

namespace {

// WEXITSTATUS has a meaning only after a normal exit, hence the test first.
std::optional<int> ExitCode(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ChildProcess::~ChildProcess() {
    Stop();
}

bool ChildProcess::Start(const std::vector<std::string>& arguments, const std::string& outputPath,
                         std::string* error) {
    if (running() || arguments.empty()) {
        *error = running() ? "a check is already running" : "no program to run";
        return false;
    }
    std::vector<char*> argv;
    // These pointers borrow the strings of `arguments`, which outlive the spawn call.
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outputPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions run in order: standard output is already the file here, so errors join it.
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, and takes argv[0] as a path without searching
    // PATH.
    const int failed = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (failed != 0) {
        *error = "cannot start " + arguments[0] + ": " + std::strerror(failed);
        return false;
    }
    pid_ = pid;
    return true;
}

std::optional<int> ChildProcess::Poll() {
    if (!running())
        return std::nullopt;
    int status = 0;
    pid_t ended = waitpid(pid_, &status, WNOHANG);
    if (ended == 0 || (ended < 0 && errno == EINTR))
        return std::nullopt;
    // Forgetting the pid makes the end reported once and keeps Stop from signalling a number the
    // system may reuse.
    pid_ = -1;
    return ended < 0 ? std::optional<int>(-1) : ExitCode(status);
}

void ChildProcess::Stop() {
    if (!running())
        return;
    kill(pid_, SIGKILL);
    int status = 0;
    // A signal can interrupt the wait, so it is repeated until the child is reaped.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

}  // namespace platform
