#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

// Members keep declaration (insertion) order, which stored digests depend on.
using Json = nlohmann::ordered_json;

// Deeper nesting than any file of ours has; what goes beyond is refused before it is parsed, so
// that no edited file can exhaust the stack in the library's recursive copies and dumps.
inline constexpr int kMaxJsonDepth = 64;

// nullopt (with the reason) for text that is not JSON or nests deeper than kMaxJsonDepth;
// never throws.
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr);
// Pretty-printed with one fixed indent of two spaces. Part of every stored file's format.
std::string DumpJson(const Json& value);
// The value a JSON pointer ("/pieces/2/size") names inside `root`, or nullptr when the pointer is
// malformed or names nothing; never throws.
Json* FindPointer(Json& root, std::string_view pointer);

}  // namespace platform
