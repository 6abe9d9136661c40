/*
 * Fills the game's settings from a JSON file, fault by fault rather than all or nothing.
 * Instance() triggers the load, LoadFile() turns the text into a root object through ReadRoot(),
 * and each section found there goes to its own Read method. Those methods write into public fields
 * that already hold defaults, and a field changes only when its member was read without a new
 * fault. One ContentReader travels through the whole load, carrying the fault count and the
 * logging.
 */
#include "services/game_config.h"

#include <cstdlib>

#include "platform/core/log.h"
#include "platform/core/service_registry.h"
#include "platform/storage/content_reader.h"
#include "platform/storage/storage.h"

namespace game {

namespace {

// Every member this build reads is expected in the file: a member that is absent or of the
// wrong type is reported (by the reader) and leaves `out` at its default.
void ReadString(platform::ContentReader& r, const platform::Json& section, const std::string& where,
                std::string_view name, std::string& out) {
    const std::size_t faults = r.faults();
    std::string value = r.String(section, where, name);
    if (r.faults() == faults)
        out = std::move(value);
}

void ReadBool(platform::ContentReader& r, const platform::Json& section, const std::string& where,
              std::string_view name, bool& out) {
    // Same fault comparison as ReadString: a missing or mistyped testMode leaves the field at true
    // instead of taking the returned value.
    const std::size_t faults = r.faults();
    const bool value = r.Bool(section, where, name);
    if (r.faults() == faults)
        out = value;
}

// The file as a JSON object; nullopt once the reader has reported why not.
std::optional<platform::Json> ReadRoot(platform::ContentReader& r, const std::string& path) {
    std::string error;
    std::optional<std::string> text = platform::ReadFile(path, &error);
    if (!text) {
        // An empty place means the fault concerns the file as a whole, not one member.
        r.Fail("", "cannot be read (" + error + ")");
        return std::nullopt;
    }
    std::optional<platform::Json> root = platform::ParseJson(*text, &error);
    if (!root) {
        r.Fail("", error);
        return std::nullopt;
    }
    // Text such as [] or 5 is valid JSON but has no named sections to look up, so it stops here.
    if (!root->is_object()) {
        r.Fail("", "is not a JSON object");
        return std::nullopt;
    }
    return root;
}

}  // namespace

GameConfig& GameConfig::Instance() {
    GameConfig& config = platform::Service<GameConfig>();
    if (!config.loaded_) {
        // Set before the load, so a failed file is not read and logged again on each later call.
        config.loaded_ = true;
        config.LoadFile(platform::PathJoin(ContentDir(), kFileName));
    }
    return config;
}

std::string GameConfig::ContentDir() {
    // A variable that is set but empty counts as unset. The null test must come first, because
    // getenv returns null for an unknown name.
    if (const char* dir = std::getenv("STUNTYARD_CONTENT_DIR"); dir && *dir)
        return dir;
    return STUNTYARD_CONTENT_DIR;
}

void GameConfig::LoadFile(const std::string& path) {
    // Each fault is logged as it is met and the rest of the file is still read, so one bad
    // value never turns the ads or the links off wholesale.
    platform::ContentReader r(
        [&path](const std::string& at, std::string_view what) {
            return "Config file " + path + ": " + (at.empty() ? "" : at + " ") + std::string(what);
        },
        [](const std::string& line) { platform::Log::Error(line); });
    std::optional<platform::Json> root = ReadRoot(r, path);
    if (!root)
        return;
    // One message covers both an absent section and one of the wrong type. The two sections below
    // are optional, so their absence is tested first and only warned about, and Object() is asked
    // only when something is there.
    const platform::Json* adsSection = r.Member(*root, "", "ads", false);
    if (!adsSection || !adsSection->is_object())
        r.Fail("", "ads is missing or not an object");
    else
        ReadAds(r, *adsSection);
    if (!r.Member(*root, "", "promotion", false)) {
        platform::Log::Warning("Config file " + path +
                               ": promotion is missing; the promotion buttons open nothing");
    } else if (const platform::Json* section = r.Object(*root, "", "promotion")) {
        ReadPromotion(r, *section);
    }
    if (!r.Member(*root, "", "links", false)) {
        platform::Log::Warning("Config file " + path +
                               ": links is missing; the privacy, rating and developer links "
                               "open nothing");
    } else if (const platform::Json* section = r.Object(*root, "", "links")) {
        ReadLinks(r, *section);
    }
}

void GameConfig::ReadAds(platform::ContentReader& r, const platform::Json& section) {
    ReadString(r, section, "ads", "interstitialAdUnitId", ads.interstitialAdUnitId);
    ReadString(r, section, "ads", "placementGameId", ads.placementGameId);
    ReadBool(r, section, "ads", "testMode", ads.testMode);
}

void GameConfig::ReadPromotion(platform::ContentReader& r, const platform::Json& section) {
    ReadString(r, section, "promotion", "storeLinkPrefix", promotion.storeLinkPrefix);
    ReadString(r, section, "promotion", "pilvo", promotion.pilvo);
    ReadString(r, section, "promotion", "marnek", promotion.marnek);
    ReadString(r, section, "promotion", "sollet", promotion.sollet);
    ReadString(r, section, "promotion", "trebin", promotion.trebin);
}

void GameConfig::ReadLinks(platform::ContentReader& r, const platform::Json& section) {
    ReadString(r, section, "links", "privacyPolicy", links.privacyPolicy);
    // Held apart from the promotion prefix: changing one in the file leaves the other as it was.
    ReadString(r, section, "links", "storeLinkPrefix", links.storeLinkPrefix);
    ReadString(r, section, "links", "developerPage", links.developerPage);
}

}  // namespace game
