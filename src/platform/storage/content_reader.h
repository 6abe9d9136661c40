#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/storage/json.h"

namespace platform {

// Reads one JSON file field by field and keeps the first fault: the file, the JSON path of the
// field ("$.pieces[2].size") and what is wrong with it. Every read after a fault returns a
// harmless default, so a loader can read straight through and check `ok()` once at the end.
// Every JSON file of the game is read through this class; a file kind whose faults have always
// read differently (the settings files name fields without "$") passes its own wording, and one
// that keeps what is right around a faulty field reports each fault and reads on.
class ContentReader {
  public:
    // The line a fault becomes, from the field's path and what is wrong with it.
    using Wording = std::function<std::string(const std::string& path, std::string_view what)>;
    // Takes each fault's line as it is met.
    using Report = std::function<void(const std::string& line)>;

    // Faults read "<file>: <path>: <what>".
    explicit ContentReader(std::string file);
    // Faults read as `wording` puts them. With `report`, every fault goes to it and reading goes
    // on: a read that faults gives its default, and the reads after it are made as usual.
    explicit ContentReader(Wording wording, Report report = nullptr);

    bool ok() const { return faults_ == 0; }
    // The first fault's line: for a content file the one line it is refused with.
    const std::string& error() const { return error_; }
    // How many faults were met (at most 1 unless each is reported); a caller that keeps a value
    // only when its own read went well compares this before and after.
    std::size_t faults() const { return faults_; }

    // Records a fault at `path`; "" for one about the file as a whole, which the wording may
    // then leave without a path.
    void Fail(const std::string& path, std::string_view what);

    // Paths are "$" for the top of a content file and grow by "." + key and "[i]"; a file kind
    // that names its fields without "$" starts at "", and its first key stands alone.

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
    // An array of true or false (possibly empty).
    std::vector<bool> Bools(const Json& object, const std::string& path, std::string_view key,
                            std::optional<std::vector<bool>> fallback = std::nullopt);
    // An array of three numbers, each within [lo, hi].
    glm::vec3 Vec3(const Json& object, const std::string& path, std::string_view key, float lo,
                   float hi, std::optional<glm::vec3> fallback = std::nullopt);
    // The value itself (not a member) as three numbers.
    glm::vec3 Vec3Value(const Json& value, const std::string& path, float lo, float hi);
    // The value itself as an array of out.size() numbers, each within [lo, hi], into `out`;
    // whether it was one.
    bool NumbersValue(const Json& value, const std::string& path, float lo, float hi,
                      std::span<float> out);
    // "#rrggbb" as an opaque colour.
    glm::vec4 Colour(const Json& object, const std::string& path, std::string_view key,
                     std::optional<glm::vec4> fallback = std::nullopt);
    // The member as an array (possibly empty); nullptr when absent and optional, or wrong.
    const Json* Array(const Json& object, const std::string& path, std::string_view key,
                      bool required = true);
    // The required array member `key`, each of its values handed to `each` in order until a
    // fault stops the reader. Not an array: "is not a list of <item>s" (for item "key name",
    // "is not a list of key names").
    void Items(const Json& object, const std::string& path, std::string_view key,
               std::string_view item, const std::function<void(const Json&)>& each);
    // Items that must be strings: any other value is refused at the list's path as "holds a
    // value that is not a <item>". `each` may refuse a string with Fail, which stops the list.
    void Strings(const Json& object, const std::string& path, std::string_view key,
                 std::string_view item, const std::function<void(const std::string&)>& each);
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
    // After a fault, unless every fault is reported.
    bool stopped() const { return faults_ > 0 && !report_; }
    bool NumbersInto(const Json& value, const std::string& at, float lo, float hi,
                     std::span<float> out, std::string_view countWord);

    Wording wording_;
    Report report_;
    std::string error_;
    std::size_t faults_ = 0;
};

// The largest content file read (a level, a car list): shipped ones are a few KiB, so a bigger
// file is a mistake or not a content file at all (/dev/zero).
inline constexpr std::size_t kMaxContentFileBytes = std::size_t{16} << 20;

// Reads and parses a content file as a JSON object; nullopt with the fault in `reader`. A file
// over kMaxContentFileBytes is refused.
std::optional<Json> ReadContentFile(const std::string& path, ContentReader& reader);

}  // namespace platform
