/*
 * Reads typed fields out of parsed JSON and turns each mismatch into one line of text that names
 * the field's path. The reads of a named field go through Member, which deals with absent keys and
 * with a reader that has stopped; each then checks type and range itself and passes what is wrong
 * to Fail. Fail updates the shared fault count, and without a report callback that count makes the
 * later reads return defaults. ReadContentFile feeds problems with the file itself into the same
 * reader, so a caller has one place to look for any failure.
 */
#include "platform/storage/content_reader.h"

#include <cmath>
#include <cstdio>

#include "platform/storage/storage.h"

namespace platform {

namespace {

// An empty path adds no dot: "size" under "" stays "size", while under "$.pieces[2]" it becomes
// "$.pieces[2].size".
std::string Join(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

// %g keeps six significant digits and drops trailing zeros, so 0.5 and 20 read "0.5 to 20". Two
// such numbers fit well inside the buffer.
std::string Range(double lo, double hi) {
    char text[96];
    std::snprintf(text, sizeof text, "%g to %g", lo, hi);
    return text;
}

// Takes either case; -1 marks anything else, so callers must test the sign before they combine
// digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

// report_ stays empty here, so stopped() turns true with the first fault.
ContentReader::ContentReader(std::string file)
    : wording_([file = std::move(file)](const std::string& path, std::string_view what) {
          return file + ": " + path + ": " + std::string(what);
      }) {}

ContentReader::ContentReader(Wording wording, Report report)
    : wording_(std::move(wording)), report_(std::move(report)) {}

// Without a report callback a second fault is dropped here, which keeps error_ on the first line
// and the count at 1. With one, error_ still holds the first line while each line goes to the
// callback.
void ContentReader::Fail(const std::string& path, std::string_view what) {
    if (stopped())
        return;
    std::string line = wording_(path, what);
    // The count goes up before report_ runs, so a callback that looks at faults() already sees
    // this fault included.
    if (faults_++ == 0)
        error_ = line;
    if (report_)
        report_(line);
}

// The pointer leads into `object` and is good only while that value lives unchanged. A parent that
// is not an object is a fault even for an optional member; only an absent key is excused.
const Json* ContentReader::Member(const Json& object, const std::string& path, std::string_view key,
                                  bool required) {
    if (stopped())
        return nullptr;
    if (!object.is_object()) {
        Fail(path, "is not an object");
        return nullptr;
    }
    auto it = object.find(key);
    if (it == object.end()) {
        if (required)
            Fail(Join(path, key), "is missing");
        return nullptr;
    }
    return &*it;
}

// Passing !fallback makes the member required exactly when the caller gave no fallback, a pattern
// the other typed reads share. The fallback stands in for an absent member or a stopped reader; a
// value of the wrong type gives false instead.
bool ContentReader::Bool(const Json& object, const std::string& path, std::string_view key,
                         std::optional<bool> fallback) {
    const Json* v = Member(object, path, key, !fallback);
    if (!v)
        return fallback.value_or(false);
    if (!v->is_boolean()) {
        Fail(Join(path, key), "is not true or false");
        return false;
    }
    return v->get<bool>();
}

// A refused value gives lo, which keeps the result in range, whereas the fallback is returned
// without a range check.
int ContentReader::Int(const Json& object, const std::string& path, std::string_view key, int lo,
                       int hi, std::optional<int> fallback) {
    const Json* v = Member(object, path, key, !fallback);
    if (!v)
        return fallback.value_or(lo);
    // Goes by how the JSON library stores the number, so 3.0 is refused although its value is
    // whole.
    if (!v->is_number_integer()) {
        Fail(Join(path, key), "is not a whole number");
        return lo;
    }
    // Read as the widest type first so that 1e12 is refused instead of wrapping.
    const long long value = v->is_number_unsigned() && v->get<unsigned long long>() > 1ULL << 62
                                ? (1LL << 62)
                                : v->get<long long>();
    // Compared before the cast to int: with a range of 0 to 10, 4294967297 is refused here, while
    // narrowing it first could turn it into 1. Unsigned values above 2^62 arrive as 2^62, still
    // beyond any int bound.
    if (value < lo || value > hi) {
        Fail(Join(path, key), std::to_string(value) + " is outside " + Range(lo, hi));
        return lo;
    }
    return static_cast<int>(value);
}

// Whole numbers are accepted too. As in Int, a refused value gives lo and the fallback is not
// checked against the range.
float ContentReader::Float(const Json& object, const std::string& path, std::string_view key,
                           float lo, float hi, std::optional<float> fallback) {
    const Json* v = Member(object, path, key, !fallback);
    if (!v)
        return fallback.value_or(lo);
    if (!v->is_number()) {
        Fail(Join(path, key), "is not a number");
        return lo;
    }
    const double value = v->get<double>();
    // NaN compares false with both bounds, so it needs the separate finite test.
    if (!std::isfinite(value) || value < lo || value > hi) {
        char text[48];
        std::snprintf(text, sizeof text, "%g", value);
        Fail(Join(path, key), std::string(text) + " is outside " + Range(lo, hi));
        return lo;
    }
    return static_cast<float>(value);
}

std::string ContentReader::String(const Json& object, const std::string& path, std::string_view key,
                                  std::optional<std::string> fallback) {
    const Json* v = Member(object, path, key, !fallback);
    if (!v)
        return fallback.value_or("");
    if (!v->is_string()) {
        Fail(Join(path, key), "is not a string");
        return "";
    }
    return v->get<std::string>();
}

// One wrong element discards the whole list, so a caller never gets a shortened one whose
// positions have shifted. The fault names the element, as in "$.flags[2]".
std::vector<bool> ContentReader::Bools(const Json& object, const std::string& path,
                                       std::string_view key,
                                       std::optional<std::vector<bool>> fallback) {
    const Json* v = Array(object, path, key, !fallback);
    if (!v)
        return fallback.value_or(std::vector<bool>());
    std::vector<bool> out;
    out.reserve(v->size());
    for (std::size_t i = 0; i < v->size(); ++i) {
        if (!(*v)[i].is_boolean()) {
            Fail(Index(Join(path, key), i), "is not true or false");
            return {};
        }
        out.push_back((*v)[i].get<bool>());
    }
    return out;
}

// The range applies to values from the file only; the fallback and the zero default are returned
// as they are.
glm::vec3 ContentReader::Vec3(const Json& object, const std::string& path, std::string_view key,
                              float lo, float hi, std::optional<glm::vec3> fallback) {
    const Json* v = Member(object, path, key, !fallback);
    if (!v)
        return fallback.value_or(glm::vec3(0.0f));
    return Vec3Value(*v, Join(path, key), lo, hi);
}

// The vector is built only after all three numbers passed, because NumbersInto may have filled
// part of `out` before it failed.
glm::vec3 ContentReader::Vec3Value(const Json& value, const std::string& at, float lo, float hi) {
    float out[3] = {0.0f, 0.0f, 0.0f};
    if (!NumbersInto(value, at, lo, hi, out, "three"))
        return glm::vec3(0.0f);
    return glm::vec3(out[0], out[1], out[2]);
}

// The count appears in digits: a span of four gives "is not an array of 4 numbers", where
// Vec3Value says "three".
bool ContentReader::NumbersValue(const Json& value, const std::string& at, float lo, float hi,
                                 std::span<float> out) {
    return NumbersInto(value, at, lo, hi, out, std::to_string(out.size()));
}

// Writes each number as soon as it passes, so a fault at index 2 leaves the first two elements of
// `out` overwritten. Callers may use `out` only when this returns true.
bool ContentReader::NumbersInto(const Json& value, const std::string& at, float lo, float hi,
                                std::span<float> out, std::string_view countWord) {
    if (stopped())
        return false;
    if (!value.is_array() || value.size() != out.size()) {
        Fail(at, "is not an array of " + std::string(countWord) + " numbers");
        return false;
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        const Json& n = value[i];
        if (!n.is_number()) {
            Fail(Index(at, i), "is not a number");
            return false;
        }
        const double number = n.get<double>();
        if (!std::isfinite(number) || number < lo || number > hi) {
            Fail(Index(at, i), "is outside " + Range(lo, hi));
            return false;
        }
        out[i] = static_cast<float>(number);
    }
    return true;
}

// Opaque white is the default for every failed read.
glm::vec4 ContentReader::Colour(const Json& object, const std::string& path, std::string_view key,
                                std::optional<glm::vec4> fallback) {
    const Json* v = Member(object, path, key, !fallback);
    if (!v)
        return fallback.value_or(glm::vec4(1.0f));
    const std::string at = Join(path, key);
    if (!v->is_string()) {
        Fail(at, "is not a colour \"#rrggbb\"");
        return glm::vec4(1.0f);
    }
    const std::string text = v->get<std::string>();
    // The length test comes first: it makes text[0] and the digit positions 1 to 6 below valid.
    if (text.size() != 7 || text[0] != '#') {
        Fail(at, "\"" + text + "\" is not a colour \"#rrggbb\"");
        return glm::vec4(1.0f);
    }
    glm::vec4 out(1.0f);
    // Channel c takes the digits at 1 + 2c and 2 + 2c. For "#ff8000", green reads "80", which is 8
    // * 16 + 0 = 128 and becomes 128 / 255, about 0.502. Alpha keeps the 1 that `out` started
    // with.
    for (int c = 0; c < 3; ++c) {
        const int hi = HexDigit(text[static_cast<std::size_t>(1 + 2 * c)]);
        const int lo = HexDigit(text[static_cast<std::size_t>(2 + 2 * c)]);
        if (hi < 0 || lo < 0) {
            Fail(at, "\"" + text + "\" is not a colour \"#rrggbb\"");
            return glm::vec4(1.0f);
        }
        out[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return out;
}

// Checks only the container; the elements are left to the caller, as Bools does with its own loop.
const Json* ContentReader::Array(const Json& object, const std::string& path, std::string_view key,
                                 bool required) {
    const Json* v = Member(object, path, key, required);
    if (!v)
        return nullptr;
    if (!v->is_array()) {
        Fail(Join(path, key), "is not an array");
        return nullptr;
    }
    return v;
}

void ContentReader::Items(const Json& object, const std::string& path, std::string_view key,
                          std::string_view item, const std::function<void(const Json&)>& each) {
    const Json* v = Member(object, path, key);
    if (!v)
        return;
    if (!v->is_array()) {
        Fail(Join(path, key), "is not a list of " + std::string(item) + "s");
        return;
    }
    // stopped() is asked before each element, so a Fail inside `each` ends the loop. A reader with
    // a report callback never stops and visits every element.
    for (std::size_t i = 0; i < v->size() && !stopped(); ++i)
        each((*v)[i]);
}

// The fault carries the list's path without an index. When faults are reported, a wrong element is
// skipped and the strings after it still reach `each`.
void ContentReader::Strings(const Json& object, const std::string& path, std::string_view key,
                            std::string_view item,
                            const std::function<void(const std::string&)>& each) {
    Items(object, path, key, item, [&](const Json& value) {
        if (!value.is_string())
            Fail(Join(path, key), "holds a value that is not a " + std::string(item));
        else
            each(value.get<std::string>());
    });
}

const Json* ContentReader::Object(const Json& object, const std::string& path, std::string_view key,
                                  bool required) {
    const Json* v = Member(object, path, key, required);
    if (!v)
        return nullptr;
    if (!v->is_object()) {
        Fail(Join(path, key), "is not an object");
        return nullptr;
    }
    return v;
}

void ContentReader::OnlyKnown(const Json& object, const std::string& path,
                              std::initializer_list<std::string_view> known) {
    OnlyKnown(object, path, std::vector<std::string_view>(known));
}

// A value that is not an object passes without a fault here; Member reports it when a field is
// read from it.
void ContentReader::OnlyKnown(const Json& object, const std::string& path,
                              const std::vector<std::string_view>& known) {
    if (stopped() || !object.is_object())
        return;
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool found = false;
        for (std::string_view k : known)
            found = found || it.key() == k;
        if (!found) {
            // Returns at the first unknown name, so one call adds at most one fault even when the
            // reader reports each of them.
            Fail(Join(path, it.key()), "is not a known field");
            return;
        }
    }
}

// Each stage needs the one before: the text is read, then parsed, then checked to be an object.
// These faults are placed at "$" because no field is known yet.
std::optional<Json> ReadContentFile(const std::string& path, ContentReader& reader) {
    std::string error;
    std::optional<std::string> text = platform::ReadFile(path, &error, kMaxContentFileBytes);
    if (!text) {
        reader.Fail("$", "cannot be read (" + error + ")");
        return std::nullopt;
    }
    std::optional<Json> root = platform::ParseJson(*text, &error);
    if (!root) {
        reader.Fail("$", "is not JSON (" + error + ")");
        return std::nullopt;
    }
    if (!root->is_object()) {
        reader.Fail("$", "is not an object");
        return std::nullopt;
    }
    return root;
}

}  // namespace platform
