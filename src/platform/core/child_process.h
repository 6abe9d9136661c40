#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace platform {

// A program run beside the game, such as a check of a level in a process of its own: started
// from its arguments without a shell (nothing in them is ever read as a command), its standard
// output and errors written to a file, and asked each frame whether it has ended, never waited
// for. One still running when this is destroyed is stopped and reaped.
class ChildProcess {
  public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Starts the program `arguments[0]` with `arguments`; false with the reason in `error`
    // when it cannot be started (or one is already running).
    bool Start(const std::vector<std::string>& arguments, const std::string& outputPath,
               std::string* error);
    bool running() const { return pid_ > 0; }
    // The exit code once the process has ended (-1 when a signal ended it), nullopt while it
    // runs or when none was started. Reports an end once.
    std::optional<int> Poll();
    // Stops a running process and reaps it.
    void Stop();

  private:
    pid_t pid_ = -1;
};

}  // namespace platform
