#include "services/game_config.h"

#include <cstdlib>

#include "platform/core/log.h"
#include "platform/core/service_registry.h"
#include "platform/storage/storage.h"

namespace game {

namespace {

void Fault(const std::string& path, std::string_view what) {
    platform::Log::Error("Config file " + path + ": " + std::string(what));
}

// Copies member `name` of `section` into `out` when it has the right type; a member of the
// wrong type is reported and leaves `out` alone. An absent member is reported too: every
// member this build reads is expected in the file.
void ReadString(const platform::Json& section, const char* name, const std::string& where,
                const std::string& path, std::string& out) {
    auto it = section.find(name);
    if (it == section.end()) {
        Fault(path, where + "." + name + " is missing");
    } else if (!it->is_string()) {
        Fault(path, where + "." + name + " is not a string");
    } else {
        out = it->get<std::string>();
    }
}

void ReadBool(const platform::Json& section, const char* name, const std::string& where,
              const std::string& path, bool& out) {
    auto it = section.find(name);
    if (it == section.end()) {
        Fault(path, where + "." + name + " is missing");
    } else if (!it->is_boolean()) {
        Fault(path, where + "." + name + " is not true or false");
    } else {
        out = it->get<bool>();
    }
}

}  // namespace

GameConfig& GameConfig::Instance() {
    GameConfig& config = platform::Service<GameConfig>();
    if (!config.loaded_) {
        config.loaded_ = true;
        config.LoadFile(platform::PathJoin(ContentDir(), kFileName));
    }
    return config;
}

std::string GameConfig::ContentDir() {
    if (const char* dir = std::getenv("STUNTYARD_CONTENT_DIR"); dir && *dir)
        return dir;
    return STUNTYARD_CONTENT_DIR;
}

void GameConfig::LoadFile(const std::string& path) {
    std::string error;
    std::optional<std::string> text = platform::ReadFile(path, &error);
    if (!text) {
        Fault(path, "cannot be read (" + error + ")");
        return;
    }
    std::optional<platform::Json> root = platform::ParseJson(*text, &error);
    if (!root) {
        Fault(path, error);
        return;
    }
    if (!root->is_object()) {
        Fault(path, "is not a JSON object");
        return;
    }
    auto ads = root->find("ads");
    if (ads == root->end() || !ads->is_object()) {
        Fault(path, "ads is missing or not an object");
    } else {
        ReadAds(*ads, path);
    }
    auto promotion = root->find("promotion");
    if (promotion == root->end()) {
        platform::Log::Warning("Config file " + path +
                               ": promotion is missing; the promotion buttons open nothing");
    } else if (!promotion->is_object()) {
        Fault(path, "promotion is not an object");
    } else {
        ReadPromotion(*promotion, path);
    }
    auto links = root->find("links");
    if (links == root->end()) {
        platform::Log::Warning("Config file " + path +
                               ": links is missing; the privacy, rating and developer links "
                               "open nothing");
    } else if (!links->is_object()) {
        Fault(path, "links is not an object");
    } else {
        ReadLinks(*links, path);
    }
}

void GameConfig::ReadAds(const platform::Json& section, const std::string& path) {
    ReadString(section, "interstitialAdUnitId", "ads", path, ads.interstitialAdUnitId);
    ReadString(section, "placementGameId", "ads", path, ads.placementGameId);
    ReadBool(section, "testMode", "ads", path, ads.testMode);
}

void GameConfig::ReadPromotion(const platform::Json& section, const std::string& path) {
    ReadString(section, "storeLinkPrefix", "promotion", path, promotion.storeLinkPrefix);
    ReadString(section, "pilvo", "promotion", path, promotion.pilvo);
    ReadString(section, "marnek", "promotion", path, promotion.marnek);
    ReadString(section, "sollet", "promotion", path, promotion.sollet);
    ReadString(section, "trebin", "promotion", path, promotion.trebin);
}

void GameConfig::ReadLinks(const platform::Json& section, const std::string& path) {
    ReadString(section, "privacyPolicy", "links", path, links.privacyPolicy);
    ReadString(section, "storeLinkPrefix", "links", path, links.storeLinkPrefix);
    ReadString(section, "developerPage", "links", path, links.developerPage);
}

}  // namespace game
