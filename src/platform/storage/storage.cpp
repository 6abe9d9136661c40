#include "platform/storage/storage.h"

#include <fcntl.h>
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

IoStatus Fail(const std::string& what, const std::string& path, int err) {
    return {false, what + " " + path + ": " + std::strerror(err)};
}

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
    return folder.empty() ? "." : folder.string();
}

}  // namespace

std::string PathJoin(std::string_view folder, std::string_view name) {
    return (std::filesystem::path(folder) / std::filesystem::path(name)).string();
}

bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> ReadFile(const std::string& path, std::string* error) {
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
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return data;
}

IoStatus WriteFileAtomic(const std::string& path, std::string_view bytes) {
    const std::string folder = FolderOf(path);
    std::random_device rd;
    const std::string temp =
        path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(rd() & 0xffffff);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return Fail("cannot create", temp, errno);
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail("cannot write", temp, err);
    }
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
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

IoStatus AppendLine(const std::string& path, std::string_view line) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return Fail("cannot open", path, errno);
    std::string text(line);
    text.push_back('\n');
    bool ok = WriteAll(fd, text);
    int err = errno;
    ::close(fd);
    if (!ok)
        return Fail("cannot append to", path, err);
    return {};
}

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
    for (int n = copies - 1; n >= 1; --n)
        ::rename(copy(n).c_str(), copy(n + 1).c_str());
    const std::string target = copy(1);
    if (IoStatus moved = RenameFile(path, target); !moved)
        return moved;
    if (keptAs)
        *keptAs = target;
    return {};
}

void RemoveLeftoverTempFiles(const std::string& path, const std::string& lockedFolder) {
    namespace fs = std::filesystem;
    const std::string folder = FolderOf(path);
    if (!DataFolderLock::IsHeld(lockedFolder.empty() ? folder : lockedFolder))
        return;
    const std::string prefix = fs::path(path).filename().string() + ".tmp.";
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0)
            ::unlink(it->path().c_str());
    }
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
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 0xf]);
    }
    return out;
}

}  // namespace platform
