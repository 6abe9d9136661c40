/*
 * Does the storage layer's file work with POSIX calls and reports failed calls as values built
 * from errno. A whole-file write goes to a temp file beside the target, which is then renamed over
 * it. The temp name carries the writer's pid, and the cleanup functions parse that name again to
 * find leftovers. They delete a leftover only when this process holds the right DataFolderLock or
 * when the writing process has ended. Symbolic links are refused where the game writes, so data
 * lands at the path it was given.
 */
#include "platform/storage/storage.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <openssl/evp.h>

#include "platform/storage/data_folder_lock.h"

namespace platform {

namespace {

// Takes the error number as an argument because a close or unlink made before the message is built
// can overwrite errno.
IoStatus Fail(const std::string& what, const std::string& path, int err) {
    return {false, what + " " + path + ": " + std::strerror(err)};
}

// A write may take fewer bytes than asked or be interrupted by a signal, so the loop goes on from
// the first unwritten byte. On false, errno is still that of the failed write, and callers must
// save it before their next call.
bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has no parent path; "." lets the folder still be opened and listed.
    return folder.empty() ? "." : folder.string();
}

// lstat looks at the link itself, where stat would follow it. A missing path gives false.
bool IsSymlink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

IoStatus RefuseLink(const std::string& path) {
    return {false, path + " is a symbolic link; the game writes through none"};
}

// WriteFileAtomic names its temp files `<file>.tmp.<pid>.<number>`; the writer's pid, or 0
// when `name` is not one of them.
long TempFileWriter(std::string_view name, std::string_view file) {
    const std::string prefix = std::string(file) + ".tmp.";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    // For the file "a.json", the name "a.json.tmp.412.77" leaves "412.77" here, with the dot at 3
    // and 412 as the result. A second dot fails the digit test below.
    std::string_view rest = name.substr(prefix.size());
    const std::size_t dot = rest.find('.');
    if (dot == 0 || dot == std::string_view::npos || dot + 1 == rest.size())
        return 0;
    long pid = 0;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (i == dot)
            continue;
        if (rest[i] < '0' || rest[i] > '9')
            return 0;
        // Growth stops once the value reaches 100000000, so it stays within nine digits and cannot
        // overflow a long.
        if (i < dot && pid < 100000000)
            pid = pid * 10 + (rest[i] - '0');
    }
    return pid;
}

// Whether this process holds the lock on `folder` or on a folder above it (ghosts/ lies in the
// data folder).
bool HeldHereOrAbove(const std::string& folder) {
    std::error_code ec;
    std::filesystem::path at = std::filesystem::absolute(folder, ec);
    if (ec)
        return false;
    for (;;) {
        if (DataFolderLock::IsHeld(at.string()))
            return true;
        // The root is its own parent, so without this test the climb would never end. It comes
        // after the lock check so that the root is tested too.
        if (!at.has_relative_path())
            return false;
        at = at.parent_path();
    }
}

// Unlinks every temp file in `folder` of a file named `file` ("" for any file) that `remove`
// accepts by its writer's pid.
template <typename Accept>
void RemoveTempFiles(const std::string& folder, std::string_view file, Accept remove) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::string_view owner = file;
        if (owner.empty()) {
            // With any file accepted, the owner's name is cut from the temp name itself:
            // "a.json.tmp.412.77" gives "a.json".
            const std::size_t at = name.find(".tmp.");
            if (at == std::string::npos || at == 0)
                continue;
            owner = std::string_view(name).substr(0, at);
        }
        // A pid of 0 marks a name that is no temp file of ours, so such files never reach
        // `remove`.
        if (const long pid = TempFileWriter(name, owner); pid > 0 && remove(pid))
            ::unlink(it->path().c_str());
    }
}

}  // namespace

// By the rules of std::filesystem, an absolute `name` replaces the folder: "/data" and "/x" give
// "/x".
std::string PathJoin(std::string_view folder, std::string_view name) {
    return (std::filesystem::path(folder) / std::filesystem::path(name)).string();
}

// Follows links, so a link to a regular file counts; a folder or device does not.
bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> ReadFile(const std::string& path, std::string* error,
                                    std::size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = Fail("cannot open", path, errno).error;
        return std::nullopt;
    }
    std::string data;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int err = errno;
            ::close(fd);
            if (error)
                *error = Fail("cannot read", path, err).error;
            return std::nullopt;
        }
        if (n == 0)
            break;
        // Compares with the room left, since adding to the size could overflow when maxBytes is
        // npos. With a limit of 100000, a first read of 65536 leaves 34464, and a second full read
        // is refused.
        if (static_cast<std::size_t>(n) > maxBytes - data.size()) {
            ::close(fd);
            if (error)
                *error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
            return std::nullopt;
        }
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return data;
}

IoStatus WriteFileAtomic(const std::string& path, std::string_view bytes) {
    // The rename would replace a link with a plain file; the player's file it pointed to would
    // stay behind unchanged and the game would read a different one next time.
    if (IsSymlink(path))
        return RefuseLink(path);
    const std::string folder = FolderOf(path);
    std::random_device rd;
    const std::string temp =
        path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(rd() & 0xffffff);
    // O_EXCL makes a clash with an existing temp file fail here instead of overwriting it.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return Fail("cannot create", temp, errno);
    // The data must be on disk before the rename; otherwise a crash could leave the final name on
    // a file with missing content.
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail("cannot write", temp, err);
    }
    // Some file systems report a late write error only at close, so the rename waits for its
    // result.
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return Fail("cannot close", temp, err);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return Fail("cannot replace", path, err);
    }
    // The rename is durable only once the folder entry is on disk.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place here, so a folder that cannot be opened or synced does not
    // turn the result into a failure.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

IoStatus AppendLine(const std::string& path, std::string_view line) {
    // O_APPEND puts each write at the current end of the file. O_NOFOLLOW makes open fail with
    // ELOOP when the path is a link, which needs no separate check beforehand.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return errno == ELOOP ? RefuseLink(path) : Fail("cannot open", path, errno);
    std::string text(line);
    text.push_back('\n');
    bool ok = WriteAll(fd, text);
    int err = errno;
    ::close(fd);
    if (!ok)
        return Fail("cannot append to", path, err);
    return {};
}

// A file that is already gone counts as deleted.
IoStatus DeleteFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return Fail("cannot delete", path, errno);
    return {};
}

IoStatus RenameFile(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0)
        return Fail("cannot rename", from, errno);
    return {};
}

IoStatus KeepAside(const std::string& path, std::string* keptAs, int copies) {
    auto copy = [&](int n) { return path + ".bad." + std::to_string(n); };
    // Oldest first, so each rename goes to a free name; a failure here only costs the oldest.
    ::unlink(copy(copies).c_str());
    // With `copies` at 3, .bad.2 becomes .bad.3, then .bad.1 becomes .bad.2. Gaps in the numbers
    // are normal, so failed renames are ignored.
    for (int n = copies - 1; n >= 1; --n)
        ::rename(copy(n).c_str(), copy(n + 1).c_str());
    const std::string target = copy(1);
    if (IoStatus moved = RenameFile(path, target); !moved)
        return moved;
    if (keptAs)
        *keptAs = target;
    return {};
}

IoStatus MakeFolder(const std::string& folder) {
    // Must come before the stat below, which would follow a link to a folder and report success.
    if (IsSymlink(folder))
        return RefuseLink(folder);
    struct stat st;
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return {};
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
        return Fail("cannot create", folder, errno);
    return {};
}

void RemoveLeftoverTempFiles(const std::string& path, const std::string& lockedFolder) {
    const std::string folder = FolderOf(path);
    if (!DataFolderLock::IsHeld(lockedFolder.empty() ? folder : lockedFolder))
        return;
    // Accepts every pid, this process's own included, so it must not run while another thread here
    // is writing the same file.
    RemoveTempFiles(folder, std::filesystem::path(path).filename().string(),
                    [](long) { return true; });
}

void RemoveLeftoverTempFilesIn(const std::string& folder) {
    // The lock search goes by the path as written and does not resolve links, so a linked folder
    // could pass it while its files lie elsewhere.
    if (IsSymlink(folder) || !HeldHereOrAbove(folder))
        return;
    RemoveTempFiles(folder, "", [](long) { return true; });
}

void RemoveTempFilesOfEndedWriters(const std::string& path) {
    RemoveTempFiles(FolderOf(path), std::filesystem::path(path).filename().string(), [](long pid) {
        // Signal 0 sends nothing and only tests whether the process exists. Only ESRCH means it is
        // gone; a live process of another user gives EPERM, and its file is kept.
        return pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
    });
}

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
    EVP_DigestUpdate(ctx, bytes.data(), bytes.size());
    EVP_DigestFinal_ex(ctx, digest, &length);
    EVP_MD_CTX_free(ctx);
    static const char* kHex = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0xa7 becomes "a7", and 0x0f keeps its leading zero.
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 0xf]);
    }
    return out;
}

}  // namespace platform
