#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/storage/json.h"

namespace platform {

// Reads one content file field by field and keeps the first fault: the file, the JSON path of
// the field ("$.pieces[2].size") and what is wrong with it. Every read after a fault returns a
// harmless default, so a loader can read straight through and check `ok()` once at the end.
class ContentReader {
  public:
    explicit ContentReader(std::string file) : file_(std::move(file)) {}

    bool ok() const { return !failed_; }
    // "<file>: <path>: <what>", the one line a refused file is reported with.
    const std::string& error() const { return error_; }

    void Fail(const std::string& path, std::string_view what);

    // The member `key` of `object` (reported as missing when required and absent); nullptr when
    // absent or after a fault.
    const Json* Member(const Json& object, const std::string& path, std::string_view key,
                       bool required = true);

    // Typed reads of `object[key]` at `path` + "." + key. A missing optional member gives
    // `fallback`. Numbers outside [lo, hi] are refused.
    bool Bool(const Json& object, const std::string& path, std::string_view key,
              std::optional<bool> fallback = std::nullopt);
    int Int(const Json& object, const std::string& path, std::string_view key, int lo, int hi,
            std::optional<int> fallback = std::nullopt);
    float Float(const Json& object, const std::string& path, std::string_view key, float lo,
                float hi, std::optional<float> fallback = std::nullopt);
    std::string String(const Json& object, const std::string& path, std::string_view key,
                       std::optional<std::string> fallback = std::nullopt);
    // An array of three numbers, each within [lo, hi].
    glm::vec3 Vec3(const Json& object, const std::string& path, std::string_view key, float lo,
                   float hi, std::optional<glm::vec3> fallback = std::nullopt);
    // The value itself (not a member) as three numbers.
    glm::vec3 Vec3Value(const Json& value, const std::string& path, float lo, float hi);
    // "#rrggbb" as an opaque colour.
    glm::vec4 Colour(const Json& object, const std::string& path, std::string_view key,
                     std::optional<glm::vec4> fallback = std::nullopt);
    // The member as an array (possibly empty); nullptr when absent and optional, or wrong.
    const Json* Array(const Json& object, const std::string& path, std::string_view key,
                      bool required = true);
    // The member as an object.
    const Json* Object(const Json& object, const std::string& path, std::string_view key,
                       bool required = true);
    // Refuses members of `object` that are not in `known`, so a misspelt field is not silently
    // ignored.
    void OnlyKnown(const Json& object, const std::string& path,
                   std::initializer_list<std::string_view> known);
    void OnlyKnown(const Json& object, const std::string& path,
                   const std::vector<std::string_view>& known);

    static std::string Index(const std::string& path, std::size_t i) {
        return path + "[" + std::to_string(i) + "]";
    }

  private:
    std::string file_;
    std::string error_;
    bool failed_ = false;
};

// Reads and parses a content file as a JSON object; nullopt with the fault in `reader`.
std::optional<Json> ReadContentFile(const std::string& path, ContentReader& reader);

}  // namespace platform
