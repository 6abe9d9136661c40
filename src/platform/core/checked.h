#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"

namespace platform {

void ReportSceneDataFault(std::string_view field, long long index, std::size_t size);

// The one way game code indexes authored arrays: out of range logs the scene-data fault and
// yields nullptr, so the caller skips the step instead of reading past the end.
template <class T>
T* CheckedAt(std::vector<T>& items, long long index, std::string_view field) {
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) {
        ReportSceneDataFault(field, index, items.size());
        return nullptr;
    }
    return &items[static_cast<std::size_t>(index)];
}

template <class T>
const T* CheckedAt(const std::vector<T>& items, long long index, std::string_view field) {
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) {
        ReportSceneDataFault(field, index, items.size());
        return nullptr;
    }
    return &items[static_cast<std::size_t>(index)];
}

// For std::vector<bool>, which has no addressable elements.
bool CheckedGet(const std::vector<bool>& items, long long index, std::string_view field, bool* out);
bool CheckedSet(std::vector<bool>& items, long long index, std::string_view field, bool value);

}  // namespace platform
