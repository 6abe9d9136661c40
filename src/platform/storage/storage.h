#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Outcome of a file operation that can fail for ordinary reasons (disk full, no permission).
struct IoStatus {
    bool ok = true;
    std::string error;  // what went wrong, with the path
    explicit operator bool() const { return ok; }
};

std::string PathJoin(std::string_view folder, std::string_view name);
bool FileExists(const std::string& path);
// The whole file, or nullopt with the reason in `error`.
std::optional<std::string> ReadFile(const std::string& path, std::string* error = nullptr);
// Replaces `path` with `bytes` so that a crash at any moment leaves either the old file or the
// new one, never a mix: temp file in the same folder, write, fsync, rename, fsync the folder.
// On failure the old file is untouched.
IoStatus WriteFileAtomic(const std::string& path, std::string_view bytes);
// Appends one line (a newline is added) with a single write, so that earlier lines are never
// torn by a crash.
IoStatus AppendLine(const std::string& path, std::string_view line);
IoStatus DeleteFile(const std::string& path);
IoStatus RenameFile(const std::string& from, const std::string& to);
// Moves a damaged file out of the way as `path`.bad.1, after shifting the copies kept before
// one number up (.bad.1 to .bad.2, ...) and dropping the one that would pass `copies`. A player
// whose file is damaged twice in a row still has both for a look by hand. On success `keptAs`
// names the copy.
IoStatus KeepAside(const std::string& path, std::string* keptAs, int copies = 5);
// Removes what interrupted WriteFileAtomic calls on `path` left behind. Another process may be
// writing one of them right now, so this does nothing unless this process holds the lock on the
// file's folder (DataFolderLock), or of `lockedFolder` when given (a file in a subfolder of the
// data folder).
void RemoveLeftoverTempFiles(const std::string& path, const std::string& lockedFolder = "");
// SHA-256 of the bytes, as 64 lower-case hexadecimal characters.
std::string Sha256Hex(std::string_view bytes);

}  // namespace platform
