#include "content/sky_list.h"

#include "platform/storage/content_reader.h"
#include "platform/storage/json.h"

namespace game {

std::optional<std::vector<SkyChoice>> LoadSkyList(const std::string& path, std::string* error) {
    platform::ContentReader r(path);
    std::vector<SkyChoice> skies;
    if (std::optional<platform::Json> root = platform::ReadContentFile(path, r)) {
        r.OnlyKnown(*root, "$", {"$schema", "skies"});
        if (const platform::Json* list = r.Array(*root, "$", "skies")) {
            if (list->empty()) {
                r.Fail("$.skies", "is empty: the player needs a sky to choose");
            } else if (list->size() > static_cast<std::size_t>(kMaxSkies)) {
                r.Fail("$.skies", std::to_string(list->size()) + " skies, more than the " +
                                      std::to_string(kMaxSkies) + " the gameplay scene draws");
            }
            for (std::size_t i = 0; i < list->size() && r.ok(); ++i) {
                const std::string at = platform::ContentReader::Index("$.skies", i);
                const platform::Json& entry = (*list)[i];
                r.OnlyKnown(entry, at, {"name", "picture"});
                SkyChoice sky;
                sky.name = r.String(entry, at, "name");
                sky.picture = r.String(entry, at, "picture", std::string("sky_") + sky.name);
                skies.push_back(std::move(sky));
            }
        }
    }
    if (!r.ok()) {
        if (error)
            *error = r.error();
        return std::nullopt;
    }
    return skies;
}

}  // namespace game
