#include "content/sky_list.h"

#include "platform/storage/content_reader.h"
#include "platform/storage/json.h"

namespace game {

namespace {

glm::vec3 Rgb(platform::ContentReader& r, const platform::Json& object, const std::string& at,
              std::string_view key) {
    return glm::vec3(r.Colour(object, at, key));
}

platform::Sky ReadLook(platform::ContentReader& r, const platform::Json& entry,
                       const std::string& at) {
    platform::Sky sky;
    sky.zenith = Rgb(r, entry, at, "zenith");
    sky.horizon = Rgb(r, entry, at, "horizon");
    if (const platform::Json* sun = r.Object(entry, at, "sun")) {
        const std::string path = at + ".sun";
        r.OnlyKnown(*sun, path, {"elevation", "azimuth", "colour", "strength"});
        sky.sunElevation = r.Float(*sun, path, "elevation", -90.0f, 90.0f);
        sky.sunAzimuth = r.Float(*sun, path, "azimuth", 0.0f, 360.0f);
        sky.sunColor = Rgb(r, *sun, path, "colour");
        sky.sunStrength = r.Float(*sun, path, "strength", 0.0f, 4.0f);
    }
    if (const platform::Json* ambient = r.Object(entry, at, "ambient")) {
        const std::string path = at + ".ambient";
        r.OnlyKnown(*ambient, path, {"sky", "ground"});
        sky.ambientSky = Rgb(r, *ambient, path, "sky");
        sky.ambientGround = Rgb(r, *ambient, path, "ground");
    }
    if (const platform::Json* fog = r.Object(entry, at, "fog")) {
        const std::string path = at + ".fog";
        r.OnlyKnown(*fog, path, {"colour", "start", "end"});
        sky.fogColor = Rgb(r, *fog, path, "colour");
        sky.fogStart = r.Float(*fog, path, "start", 0.0f, 100000.0f);
        sky.fogEnd = r.Float(*fog, path, "end", 0.0f, 100000.0f);
        if (r.ok() && !(sky.fogEnd > sky.fogStart))
            r.Fail(path + ".end", "is not beyond the fog's start");
    }
    sky.stars = r.Float(entry, at, "stars", 0.0f, 1.0f, 0.0f);
    sky.clouds = r.Float(entry, at, "clouds", 0.0f, 1.0f, 0.0f);
    return sky;
}

}  // namespace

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
                r.OnlyKnown(entry, at,
                            {"name", "picture", "zenith", "horizon", "sun", "ambient", "fog",
                             "stars", "clouds"});
                SkyChoice sky;
                sky.name = r.String(entry, at, "name");
                sky.picture = r.String(entry, at, "picture", std::string("sky_") + sky.name);
                sky.look = ReadLook(r, entry, at);
                sky.look.name = sky.name;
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
