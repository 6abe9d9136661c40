#include "platform/storage/content_reader.h"

#include <cmath>
#include <cstdio>

#include "platform/storage/storage.h"

namespace platform {

namespace {

std::string Join(const std::string& path, std::string_view key) {
    return path + "." + std::string(key);
}

std::string Range(double lo, double hi) {
    char text[96];
    std::snprintf(text, sizeof text, "%g to %g", lo, hi);
    return text;
}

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

void ContentReader::Fail(const std::string& path, std::string_view what) {
    if (failed_)
        return;
    failed_ = true;
    error_ = file_ + ": " + path + ": " + std::string(what);
}

const Json* ContentReader::Member(const Json& object, const std::string& path, std::string_view key,
                                  bool required) {
    if (failed_)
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

int ContentReader::Int(const Json& object, const std::string& path, std::string_view key, int lo,
                       int hi, std::optional<int> fallback) {
    const Json* v = Member(object, path, key, !fallback);
    if (!v)
        return fallback.value_or(lo);
    if (!v->is_number_integer()) {
        Fail(Join(path, key), "is not a whole number");
        return lo;
    }
    // Read as the widest type first so that 1e12 is refused instead of wrapping.
    const long long value = v->is_number_unsigned() && v->get<unsigned long long>() > 1ULL << 62
                                ? (1LL << 62)
                                : v->get<long long>();
    if (value < lo || value > hi) {
        Fail(Join(path, key), std::to_string(value) + " is outside " + Range(lo, hi));
        return lo;
    }
    return static_cast<int>(value);
}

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

glm::vec3 ContentReader::Vec3(const Json& object, const std::string& path, std::string_view key,
                              float lo, float hi, std::optional<glm::vec3> fallback) {
    const Json* v = Member(object, path, key, !fallback);
    if (!v)
        return fallback.value_or(glm::vec3(0.0f));
    return Vec3Value(*v, Join(path, key), lo, hi);
}

glm::vec3 ContentReader::Vec3Value(const Json& value, const std::string& at, float lo, float hi) {
    if (failed_)
        return glm::vec3(0.0f);
    if (!value.is_array() || value.size() != 3) {
        Fail(at, "is not an array of three numbers");
        return glm::vec3(0.0f);
    }
    glm::vec3 out(0.0f);
    for (std::size_t i = 0; i < 3; ++i) {
        const Json& n = value[i];
        if (!n.is_number()) {
            Fail(Index(at, i), "is not a number");
            return glm::vec3(0.0f);
        }
        const double number = n.get<double>();
        if (!std::isfinite(number) || number < lo || number > hi) {
            Fail(Index(at, i), "is outside " + Range(lo, hi));
            return glm::vec3(0.0f);
        }
        out[static_cast<glm::length_t>(i)] = static_cast<float>(number);
    }
    return out;
}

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
    if (text.size() != 7 || text[0] != '#') {
        Fail(at, "\"" + text + "\" is not a colour \"#rrggbb\"");
        return glm::vec4(1.0f);
    }
    glm::vec4 out(1.0f);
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

void ContentReader::OnlyKnown(const Json& object, const std::string& path,
                              const std::vector<std::string_view>& known) {
    if (failed_ || !object.is_object())
        return;
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool found = false;
        for (std::string_view k : known)
            found = found || it.key() == k;
        if (!found) {
            Fail(Join(path, it.key()), "is not a known field");
            return;
        }
    }
}

std::optional<Json> ReadContentFile(const std::string& path, ContentReader& reader) {
    std::string error;
    std::optional<std::string> text = platform::ReadFile(path, &error);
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
