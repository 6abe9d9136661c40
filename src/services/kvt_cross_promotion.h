#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/engine_service.h"
#include "platform/ui/sprite.h"

namespace platform {
class GameObject;
class Image;
class Text;
}  // namespace platform

namespace game {

// The developer accounts whose game lists ship among the resources; the name is part of the
// resource paths ("CrossPromotion/Developers/Halvorn").
enum class Developers { Halvorn = 0, Tesmik = 1, Ulbrand = 2, Corvane = 3, Dremlot = 4 };
const char* DeveloperName(Developers developer);

enum class Promo { Banner = 0, Frame = 1 };

// One promoted game.
struct Games {
    std::string Name;
    // Null when the icon picture is missing; the game is still shown and linked.
    const platform::Sprite* Icon = nullptr;
    // Package identifier in the app store: dot-separated parts, each a letter followed by
    // letters, digits or '_'.
    std::string BundleID;
    // Read and kept; nothing uses it.
    std::string AppID;

    Games(std::string name, const platform::Sprite* icon, std::string bundleId, std::string appId)
        : Name(std::move(name)),
          Icon(icon),
          BundleID(std::move(bundleId)),
          AppID(std::move(appId)) {}
};

// A promotion panel that shows another game of a developer account at a time, as a banner
// (icon and name) or a frame (icon only), moving on every RepeatRate game seconds; a tap opens
// the shown game's store page. The list is read from the resources once per process, by the
// first panel that starts, and every later panel shows that same list whatever its own
// Developr says. A list that cannot be read or parsed is reported once and hides the panels.
class KVT_CrossPromotion : public platform::Behaviour {
  public:
    bool EnabePromotion = true;
    Developers Developr = Developers::Halvorn;
    Promo PromoType = Promo::Banner;
    // Game seconds between two games; the first one shows 1 s after start-up.
    float RepeatRate = 5.0f;
    platform::GameObject* PromotionPanel = nullptr;
    platform::GameObject* BannerPanel = nullptr;
    platform::GameObject* FramePanel = nullptr;
    platform::Image* Icon_banner = nullptr;
    platform::Image* Icon_frame = nullptr;
    platform::Text* Name_banner = nullptr;
    // Text of the developer file as loaded.
    std::string DeveloperFile;
    // Store link and name of the game shown now; empty until the first tick.
    std::string promoLink;
    std::string promoName;
    // Position of the next game to show.
    int index = 0;
    // Folder the resource paths start from; empty means the content's "resources" folder.
    std::string resourceFolder;

    // The list shared by every panel for the life of the process.
    static bool Initialized();
    static const std::vector<Games>& PromoGames();

    void Start() override;
    // Reads the developer file of Developr and fills the shared list.
    void GetGames();
    // Shows the next game; called by the rotation timer.
    void RepeatPromo();
    // The panel's tap: opens the store page of the game shown (through the checked link
    // opener, so a damaged store prefix in the config opens nothing). Before the first tick
    // there is none, and the tap does nothing.
    void OpenPromoGame();

    // Whether `id` may name a game in a list: a package identifier, which also keeps it one
    // file name inside the icons folder.
    static bool IsPackageIdentifier(std::string_view id);

  private:
    struct SharedList : platform::EngineService {
        bool Initialized = false;
        // The developer file was missing or unparsable: every panel stays hidden.
        bool unavailable = false;
        std::vector<Games> PromoGames;
        // The loaded icons; a deque keeps their addresses while it grows.
        std::deque<platform::Sprite> icons;
    };
    static SharedList& Shared();
    // Package identifier of the game shown now.
    std::string promoBundle_;
    std::string ResourcePath(std::string_view relative) const;
    const platform::Sprite* LoadIcon(const std::string& resource);
};

}  // namespace game
