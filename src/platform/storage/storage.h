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
// The whole file, or nullopt with the reason in `error`. A file of more than `maxBytes` (a
// device that never ends, such as /dev/zero, included) is refused once that much is read.
std::optional<std::string> ReadFile(const std::string& path, std::string* error = nullptr,
                                    std::size_t maxBytes = std::string::npos);
// Replaces `path` with `bytes` so that a crash at any moment leaves either the old file or the
// new one, never a mix: temp file in the same folder, write, fsync, rename, fsync the folder.
// On failure the old file is untouched. A symbolic link at `path` is refused, never replaced
// nor followed: the game writes its files where it reads them, as plain files.
IoStatus WriteFileAtomic(const std::string& path, std::string_view bytes);
// Appends one line (a newline is added) with a single write, so that earlier lines are never
// torn by a crash. Refuses a symbolic link as WriteFileAtomic does.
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
// Makes a folder the game writes into (its parent must exist); a symbolic link there is refused,
// as WriteFileAtomic refuses one for a file.
IoStatus MakeFolder(const std::string& folder);
// What interrupted WriteFileAtomic calls left in `folder`, for any file: removed when this
// process holds the lock on that folder or on one above it (ghosts/ in the data folder).
void RemoveLeftoverTempFilesIn(const std::string& folder);
// For a file outside the locked data folder (the controls file): removes the temp files of
// `path` whose writing process has ended; a live writer's are left alone.
void RemoveTempFilesOfEndedWriters(const std::string& path);
// SHA-256 of the bytes, as 64 lower-case hexadecimal characters.
std::string Sha256Hex(std::string_view bytes);

}  // namespace platform
