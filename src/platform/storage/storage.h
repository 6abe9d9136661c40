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
// SHA-256 of the bytes, as 64 lower-case hexadecimal characters.
std::string Sha256Hex(std::string_view bytes);

}  // namespace platform
