/*
 * Bounds checks for indexed access to authored data, where a bad index logs the field, the index
 * and the size and becomes a false result instead of undefined behaviour.
 */
#include "platform/core/checked.h"

namespace platform {

void ReportSceneDataFault(std::string_view field, long long index, std::size_t size) {
    Log::Error("Scene data fault: " + std::string(field) + "[" + std::to_string(index) +
               "] out of range (size " + std::to_string(size) + ")");
}

// On failure `out` is left untouched, so the caller must check the result before reading it.
bool CheckedGet(const std::vector<bool>& items, long long index, std::string_view field,
                bool* out) {
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) {
        ReportSceneDataFault(field, index, items.size());
        return false;
    }
    *out = items[static_cast<std::size_t>(index)];
    return true;
}

bool CheckedSet(std::vector<bool>& items, long long index, std::string_view field, bool value) {
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) {
        ReportSceneDataFault(field, index, items.size());
        return false;
    }
    items[static_cast<std::size_t>(index)] = value;
    return true;
}

}  // namespace platform
