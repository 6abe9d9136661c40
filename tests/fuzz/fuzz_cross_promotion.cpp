// The cross-promotion list (an XML file of the publisher's other games) as a panel reads it at
// start: any bytes fill the list or hide the panel, never a crash. Each input gets a fresh
// engine, since the list is read once per process.
#include <filesystem>

#include "fuzz/fuzz_support.h"
#include "platform/core/game_object.h"
#include "services/kvt_cross_promotion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Fixture& f = fuzzing::Fixture::Instance();
    static const bool folders = [&] {
        std::filesystem::create_directories(f.Path("resources/CrossPromotion/Developers"));
        std::filesystem::create_directories(f.Path("resources/CrossPromotion/Icons"));
        return true;
    }();
    (void)folders;
    platform::EngineConfig config;
    config.persistentDataPath = f.Path("promotion-data");
    config.echoLog = false;
    platform::Engine engine(config);
    auto* panel =
        platform::GameObject::Create("Promotion")->AddComponent<game::KVT_CrossPromotion>();
    panel->resourceFolder = f.Path("resources");
    const std::string list = "resources/CrossPromotion/Developers/" +
                             std::string(game::DeveloperName(panel->Developr)) + ".xml";
    f.Put(list, data, size);
    panel->GetGames();
    for (const auto& game : game::KVT_CrossPromotion::PromoGames()) {
        if (!game::KVT_CrossPromotion::IsPackageIdentifier(game.BundleID))
            fuzzing::Fail("an entry with a bad package identifier was listed");
    }
    return 0;
}
