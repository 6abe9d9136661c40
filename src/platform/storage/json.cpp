#include "platform/storage/json.h"

namespace platform {

std::optional<Json> ParseJson(std::string_view text, std::string* error) {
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

}  // namespace platform
