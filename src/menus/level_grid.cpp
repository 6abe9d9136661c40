/*
 * Turns button names into numbers and sorts the buttons by them. Parsing is strict: the whole name
 * must be one number that fits an int, apart from outer white space and a plus sign. The numbers
 * are collected beside the buttons first, and the output list is filled after the last name has
 * passed.
 */
#include "menus/level_grid.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"

namespace game {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::optional<int> ParseWholeNumber(std::string_view text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    // from_chars takes a minus sign but not a plus sign.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    int value = 0;
    const char* end = text.data() + text.size();
    // Parsing stops at the first character that is no digit, so "12a" leaves ptr short of end and
    // is refused, as is a number too large for int. " +7 " arrives here as "7", while "+-7" keeps
    // its plus sign and fails.
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

}  // namespace

bool OrderLevelButtons(const std::vector<platform::Button*>& authored, std::string_view trackName,
                       std::vector<platform::Button*>& out) {
    out.clear();
    std::vector<std::pair<int, platform::Button*>> numbered;
    numbered.reserve(authored.size());
    for (std::size_t i = 0; i < authored.size(); ++i) {
        platform::Button* button = authored[i];
        const std::string name = button ? button->gameObject().name() : std::string();
        std::optional<int> number = button ? ParseWholeNumber(name) : std::nullopt;
        if (!number) {
            const std::string what = button ? "Level button \"" + name + "\""
                                            : "Level button " + std::to_string(i) + " (missing)";
            platform::Log::Error(what + " of the " + std::string(trackName) +
                                 " track is not a whole decimal number; the " +
                                 std::string(trackName) + " grid is not built");
            return false;
        }
        numbered.emplace_back(*number, button);
    }
    // Sorting by value rather than by text puts "2" before "10".
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [number, button] : numbered)
        out.push_back(button);
    return true;
}

}  // namespace game
