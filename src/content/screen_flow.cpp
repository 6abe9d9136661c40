/*
 * Reads one screen's section of the flow file over a set of defaults, turning scene names into
 * enum values. All reads report to one ContentReader, which LoadScreenFlow checks at the end, so a
 * partly read flow is never returned after a failure.
 */
#include "content/screen_flow.h"

#include "platform/storage/content_reader.h"
#include "platform/storage/json.h"

namespace game {

namespace {

// A scene has to be listed here for SceneNamed to find it. That goes for defaults too, since
// ReadScene passes its fallback through as a name.
constexpr Scenes kAllScenes[] = {Scenes::SplashScreen, Scenes::MainMenu, Scenes::LevelSelection,
                                 Scenes::PlayerSelection, Scenes::GamePlay};

Scenes ReadScene(platform::ContentReader& r, const platform::Json& section, const std::string& path,
                 std::string_view key, Scenes fallback) {
    const std::string name = r.String(section, path, key, std::string(SceneName(fallback)));
    // Also true after an earlier failure in the same reader; returning here avoids reporting a
    // second problem on top of the first.
    if (!r.ok())
        return fallback;
    if (std::optional<Scenes> scene = SceneNamed(name))
        return *scene;
    r.Fail(path + "." + std::string(key), "\"" + name + "\" is not a scene of the game");
    return fallback;
}

}  // namespace

std::optional<Scenes> SceneNamed(std::string_view name) {
    for (Scenes scene : kAllScenes) {
        if (SceneName(scene) == name)
            return scene;
    }
    return std::nullopt;
}

std::optional<ScreenFlow> LoadScreenFlow(const std::string& path, std::string_view screen,
                                         const ScreenFlow& defaults, std::string* error) {
    platform::ContentReader r(path);
    ScreenFlow flow = defaults;
    if (std::optional<platform::Json> root = platform::ReadContentFile(path, r)) {
        const std::string at = "$." + std::string(screen);
        if (const platform::Json* section = r.Object(*root, "$", screen)) {
            // A new member needs its key in this list as well as a read below.
            r.OnlyKnown(
                *section, at,
                {"PreviousScene", "NextScene", "LoadingSequence", "LoadingSequenceID", "Locked"});
            flow.PreviousScene = ReadScene(r, *section, at, "PreviousScene", flow.PreviousScene);
            flow.NextScene = ReadScene(r, *section, at, "NextScene", flow.NextScene);
            flow.LoadingSequence = r.Bool(*section, at, "LoadingSequence", flow.LoadingSequence);
            flow.LoadingSequenceID =
                r.Int(*section, at, "LoadingSequenceID", -1000, 1000, flow.LoadingSequenceID);
            flow.Locked = r.Bool(*section, at, "Locked", flow.Locked);
        }
    }
    // Covers the file, the section and each field at once. `error` may be null when the caller
    // wants no message.
    if (!r.ok()) {
        if (error)
            *error = r.error();
        return std::nullopt;
    }
    return flow;
}

}  // namespace game
