#pragma once

#include <string>

namespace platform {

// An exclusive lock (flock) on the data folder, held for as long as the object lives. Two game
// processes on one folder would each clear the other's in-flight temporary files and overwrite
// each other's progress, so the second one must not start. The kernel drops the lock when the
// process ends, however it ends.
class DataFolderLock {
  public:
    // Tries once and never waits; on failure logs why (another instance, or an error).
    explicit DataFolderLock(const std::string& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    explicit operator bool() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }

    // Whether a lock object of this process holds `folder` right now.
    static bool IsHeld(const std::string& folder);

  private:
    int fd_ = -1;
    std::string error_;
};

}  // namespace platform
