#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

// Members keep declaration (insertion) order, which stored digests depend on.
using Json = nlohmann::ordered_json;

// nullopt (with the reason) for text that is not JSON; never throws.
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr);
// Pretty-printed with one fixed indent of two spaces. Part of every stored file's format.
std::string DumpJson(const Json& value);

}  // namespace platform
