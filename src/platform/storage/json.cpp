#include "platform/storage/json.h"

#include <algorithm>
#include <string>

namespace platform {

namespace {

// The deepest nesting of arrays and objects in `text`, counted outside strings; stops early once
// past `limit`. Brackets that do not pair up are left for the parser to reject.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit)
                break;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string* error) {
    if (NestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth) {
        if (error)
            *error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return std::nullopt;
    }
    Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) {
        if (error)
            *error = "not valid JSON";
        return std::nullopt;
    }
    return value;
}

std::string DumpJson(const Json& value) {
    // Invalid UTF-8 in a string is replaced rather than thrown.
    return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

Json* FindPointer(Json& root, std::string_view pointer) {
    try {
        const Json::json_pointer at{std::string(pointer)};
        return root.contains(at) ? &root.at(at) : nullptr;
    } catch (const Json::exception&) {
        return nullptr;
    }
}

}  // namespace platform
