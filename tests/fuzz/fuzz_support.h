#pragma once

// Shared by the libFuzzer targets: one engine per fuzzing process with its data folder in
// memory (/dev/shm where there is one), holding the folder lock as the game does.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/storage/data_folder_lock.h"
#include "platform/storage/storage.h"

namespace fuzzing {

class Fixture {
  public:
    Fixture() {
        std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        std::string pattern = (base / "stuntyard-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        folder_ = pattern;
        platform::EngineConfig config;
        config.persistentDataPath = folder_;
        config.echoLog = false;
        config.randomSeed = 1;
        engine_ = std::make_unique<platform::Engine>(config);
        lock_ = std::make_unique<platform::DataFolderLock>(folder_);
        if (!*lock_)
            std::abort();
    }
    // libFuzzer ends the process with exit(), which runs this.
    ~Fixture() {
        lock_.reset();
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    static Fixture& Instance() {
        static Fixture fixture;
        return fixture;
    }

    platform::Engine& engine() { return *engine_; }
    std::string Path(std::string_view name) const { return platform::PathJoin(folder_, name); }

    // The input as a file, written plainly: the code under test does the careful writing.
    void Put(std::string_view name, const std::uint8_t* data, std::size_t size) const {
        const std::string path = Path(name);
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size)))
            std::abort();
        ::close(fd);
    }

    // Whether the log holds a line at `level` (warnings, errors) since the last Clear.
    bool Logged(platform::LogLevel level) const {
        for (const platform::LogLine& line : engine_->LogLines()) {
            if (line.level == level)
                return true;
        }
        return false;
    }

  private:
    std::string folder_;
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<platform::DataFolderLock> lock_;
};

// A broken promise of the code under test: print it and crash, so libFuzzer keeps the input.
[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace fuzzing
