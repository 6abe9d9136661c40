#pragma once

#include <string>

#include "platform/core/engine_service.h"
#include "platform/storage/json.h"

namespace platform {
class ContentReader;
}

namespace game {

// The ad accounts' identifiers ("ads" in config.json).
struct AdsConfig {
    std::string interstitialAdUnitId;
    std::string placementGameId;
    bool testMode = true;
};

// The store pages of the publisher's other games that the level screen's promotion buttons
// open ("promotion" in config.json): the link is storeLinkPrefix followed by the package
// identifier.
struct PromotionConfig {
    std::string storeLinkPrefix = "market://details?id=";
    std::string pilvo;
    std::string marnek;
    std::string sollet;
    std::string trebin;
};

// The web and store pages that the front door and the menus open ("links" in config.json). The
// game's own store page is storeLinkPrefix followed by the package identifier the running app
// reports.
struct LinksConfig {
    std::string privacyPolicy;
    std::string storeLinkPrefix = "market://details?id=";
    std::string developerPage;
};

// The build's configuration values, read once per process from config.json in the content
// folder. A missing or faulty file or member is logged (naming the file and the member) and
// leaves that value at its default, so the game still starts; ads then simply stay off.
class GameConfig : public platform::EngineService {
  public:
    // Loaded on first use.
    static GameConfig& Instance();
    // $STUNTYARD_CONTENT_DIR when set, else the content folder of the source tree.
    static std::string ContentDir();
    static constexpr const char* kFileName = "config.json";

    AdsConfig ads;
    // Optional: without the section (a warning) the promotion buttons open nothing.
    PromotionConfig promotion;
    // Optional: without the section (a warning) the privacy, rating and developer links open
    // nothing.
    LinksConfig links;

    // Reads `path` over the current values.
    void LoadFile(const std::string& path);

  private:
    void ReadAds(platform::ContentReader& r, const platform::Json& section);
    void ReadPromotion(platform::ContentReader& r, const platform::Json& section);
    void ReadLinks(platform::ContentReader& r, const platform::Json& section);
    bool loaded_ = false;
};

}  // namespace game
