/*
 * Rotates promoted games through a panel, using one list shared by the whole process. The first
 * Start() reads the XML list and its icons into the shared service, and later panels find it
 * already initialised. Each panel then runs its own timer, and every tick copies one entry into
 * the widgets and into the fields that a tap uses. A list that failed to load leaves a shared flag
 * that hides each panel as it starts.
 */
#include "services/kvt_cross_promotion.h"

#include <optional>

#include "platform/core/checked.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/service_registry.h"
#include "platform/storage/storage.h"
#include "platform/storage/xml.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "services/external_links.h"
#include "services/game_config.h"

namespace game {

namespace {

constexpr const char* kDevelopersFolder = "CrossPromotion/Developers/";
constexpr const char* kIconsFolder = "CrossPromotion/Icons/";

void SetShown(platform::GameObject* object, bool shown) {
    if (object)
        object->SetActive(shown);
}

}  // namespace

const char* DeveloperName(Developers developer) {
    switch (developer) {
        case Developers::Halvorn:
            return "Halvorn";
        case Developers::Tesmik:
            return "Tesmik";
        case Developers::Ulbrand:
            return "Ulbrand";
        case Developers::Corvane:
            return "Corvane";
        case Developers::Dremlot:
            return "Dremlot";
    }
    // Reached only by a value outside the enumerators, such as a cast integer; it still yields a
    // usable folder name.
    return "Halvorn";
}

KVT_CrossPromotion::SharedList& KVT_CrossPromotion::Shared() {
    return platform::Service<SharedList>();
}

bool KVT_CrossPromotion::Initialized() {
    return Shared().Initialized;
}

const std::vector<Games>& KVT_CrossPromotion::PromoGames() {
    return Shared().PromoGames;
}

bool KVT_CrossPromotion::IsPackageIdentifier(std::string_view id) {
    return ExternalLinks::IsPackageIdentifier(id);
}

void KVT_CrossPromotion::Start() {
    if (!Shared().Initialized)
        GetGames();
    // Tested after GetGames(), which may have just set the flag. Returning here also means a
    // hidden panel never starts a timer.
    if (!EnabePromotion || Shared().unavailable) {
        SetShown(PromotionPanel, false);
        return;
    }
    // With the default rate, ticks fall 1, 6 and 11 game seconds after the start.
    InvokeRepeating([this] { RepeatPromo(); }, 1.0f, RepeatRate);
    SetShown(PromotionPanel, true);
    SetShown(FramePanel, PromoType == Promo::Frame);
    SetShown(BannerPanel, PromoType == Promo::Banner);
}

std::string KVT_CrossPromotion::ResourcePath(std::string_view relative) const {
    const std::string root = resourceFolder.empty()
                                 ? platform::PathJoin(GameConfig::ContentDir(), "resources")
                                 : resourceFolder;
    return platform::PathJoin(root, relative);
}

void KVT_CrossPromotion::GetGames() {
    SharedList& shared = Shared();
    // Whatever happens below, the list is read once per process: a broken file is reported
    // once, not by every panel that starts.
    shared.Initialized = true;
    const std::string developer = DeveloperName(Developr);
    const std::string path = ResourcePath(kDevelopersFolder + developer + ".xml");

    std::string error;
    std::optional<std::string> text = platform::ReadFile(path, &error);
    if (!text) {
        shared.unavailable = true;
        platform::Log::Warning("Cross-promotion list " + path + " cannot be read (" + error +
                               "); the promotion panel is hidden");
        return;
    }
    // Only the panel that did the read holds this text; panels that find the list initialised do
    // not fill theirs.
    DeveloperFile = *text;
    std::optional<std::vector<platform::XmlNode>> top = platform::ParseXml(DeveloperFile, &error);
    // Parsing can succeed and still give no element; the reason is filled in so the warning below
    // has one to show.
    if (top && top->empty())
        error = "no list element";
    if (!top || top->empty()) {
        shared.unavailable = true;
        platform::Log::Warning("Cross-promotion list " + path + " is not valid XML (" + error +
                               "); the promotion panel is hidden");
        return;
    }

    // The last top-level element is the list; comments and text inside it are not entries
    // (the XML reader hands over elements only).
    const platform::XmlNode& list = top->back();
    for (std::size_t i = 0; i < list.children.size(); ++i) {
        const platform::XmlNode& entry = list.children[i];
        auto field = [&](const char* name) {
            const platform::XmlNode* child = entry.Child(name);
            return child ? child->text : std::string();
        };
        std::string bundleId = field("bundleid");
        // Checked before the identifier becomes part of an icon path. A rejected entry is skipped
        // alone, and the warning counts entries from 1.
        if (!IsPackageIdentifier(bundleId)) {
            platform::Log::Warning("Cross-promotion list " + path + ": entry " +
                                   std::to_string(i + 1) + " has bundleid \"" + bundleId +
                                   "\", which is not a package identifier; skipped");
            continue;
        }
        // For Halvorn and com.example.game this asks for
        // CrossPromotion/Icons/Halvorn/com.example.game, to which LoadIcon adds ".png". It must
        // run before bundleId is moved into the entry.
        const platform::Sprite* icon = LoadIcon(kIconsFolder + developer + "/" + bundleId);
        shared.PromoGames.emplace_back(field("name"), icon, std::move(bundleId), field("appid"));
    }
}

const platform::Sprite* KVT_CrossPromotion::LoadIcon(const std::string& resource) {
    const std::string path = ResourcePath(resource + ".png");
    std::string error;
    std::optional<std::string> bytes = platform::ReadFile(path, &error);
    // Stays empty both when the file cannot be read and when the bytes are no picture; `bytes`
    // then tells which message applies.
    std::optional<glm::vec2> size;
    if (bytes)
        size = platform::PictureSize(*bytes);
    else
        error = "cannot be read (" + error + ")";
    if (!size) {
        if (bytes)
            error = "is not a PNG picture";
        platform::Log::Warning("Cross-promotion icon " + path + " " + error +
                               "; the game is shown without it");
        return nullptr;
    }
    SharedList& shared = Shared();
    // The sprite keeps the resource name without root folder or extension. Entries hold plain
    // pointers into this container, so icons must not be removed while the list is in use.
    shared.icons.push_back(platform::Sprite{resource, *size});
    return &shared.icons.back();
}

void KVT_CrossPromotion::RepeatPromo() {
    std::vector<Games>& games = Shared().PromoGames;
    if (games.empty())
        return;
    // `index` is a public field that other code can set, so it is checked against the list before
    // use.
    const Games* g = platform::CheckedAt(games, index, "PromoGames");
    if (!g)
        return;
    if (PromoType == Promo::Banner) {
        if (Icon_banner)
            Icon_banner->sprite = g->Icon;
        promoName = g->Name;
        if (Name_banner)
            Name_banner->text = g->Name;
    } else {
        if (Icon_frame)
            Icon_frame->sprite = g->Icon;
        promoName = g->Name;
    }
    promoBundle_ = g->BundleID;
    promoLink = GameConfig::Instance().promotion.storeLinkPrefix + g->BundleID;
    // With three games the positions run 0, 1, 2, 0. From here on `index` names the next game, not
    // the one on screen, which is why the tap relies on promoBundle_. Each panel counts for
    // itself.
    index = index + 1 >= static_cast<int>(games.size()) ? 0 : index + 1;
}

void KVT_CrossPromotion::OpenPromoGame() {
    // promoLink only signals that a game has been shown; the page to open is built again from the
    // prefix and promoBundle_.
    if (promoLink.empty())
        return;
    ExternalLinks::OpenStorePage(GameConfig::Instance().promotion.storeLinkPrefix, promoBundle_,
                                 "Cross-promotion link");
}

}  // namespace game
