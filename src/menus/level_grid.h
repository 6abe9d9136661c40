#pragma once

#include <string_view>
#include <vector>

namespace platform {
class Button;
}

namespace game {

// Puts a track's level buttons in the order of the whole numbers in their object names,
// ascending; buttons with the same number keep their authored order. A name is read as a
// decimal int with an optional sign and surrounding white space. A name that is not one cannot
// be ordered: the first such button is named in one error (with `trackName`), `out` is left
// empty and the result is false. Missing buttons are the same fault of the scene data.
bool OrderLevelButtons(const std::vector<platform::Button*>& authored, std::string_view trackName,
                       std::vector<platform::Button*>& out);

}  // namespace game
