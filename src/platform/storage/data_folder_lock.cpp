/*
 * Takes a non-blocking exclusive flock on a directory and records its identity in a list shared by
 * the whole process. The constructor adds the entry once the lock is won, and the destructor
 * removes it. IsHeld looks only at that list, so asking never touches the lock itself.
 */
#include "platform/storage/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace platform {

namespace {

// Folders are told apart by device and inode, so that two spellings of one path agree.
using FolderId = std::pair<dev_t, ino_t>;

// Guards g_held.
std::mutex g_heldMutex;
std::vector<FolderId> g_held;

bool IdOf(int fd, FolderId* id) {
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return false;
    *id = {st.st_dev, st.st_ino};
    return true;
}

}  // namespace

// Each failure path leaves fd_ at -1, which makes the object test false and the destructor do
// nothing.
DataFolderLock::DataFolderLock(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error_ = "Cannot open the data folder " + folder + ": " + std::strerror(errno);
        Log::Error(error_);
        return;
    }
    FolderId id{};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !IdOf(fd, &id)) {
        // Saved before close, which may change errno.
        const int err = errno;
        ::close(fd);
        error_ = err == EWOULDBLOCK
                     ? "Stuntyard is already running with the data folder " + folder
                     : "Cannot lock the data folder " + folder + ": " + std::strerror(err);
        Log::Error(error_);
        return;
    }
    fd_ = fd;
    std::lock_guard lock(g_heldMutex);
    g_held.push_back(id);
}

DataFolderLock::~DataFolderLock() {
    if (fd_ < 0)
        return;
    FolderId id{};
    // The entry goes before the descriptor is closed, so IsHeld never reports a folder whose lock
    // is already gone.
    if (IdOf(fd_, &id)) {
        std::lock_guard lock(g_heldMutex);
        auto it = std::find(g_held.begin(), g_held.end(), id);
        if (it != g_held.end())
            g_held.erase(it);
    }
    ::close(fd_);
}

bool DataFolderLock::IsHeld(const std::string& folder) {
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0)
        return false;
    std::lock_guard lock(g_heldMutex);
    return std::find(g_held.begin(), g_held.end(), FolderId{st.st_dev, st.st_ino}) != g_held.end();
}

}  // namespace platform
