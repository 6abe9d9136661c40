#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "content/game_content.h"
#include "content/game_scenes.h"
#include "platform/core/scene_manager.h"
#include "platform/storage/storage.h"
#include "platform/ui/sprite.h"
#include "runs/level_start.h"
#include "services/game_config.h"
#include "services/kvt_cross_promotion.h"
#include "support/test_scene.h"

namespace {

// Every picture the shipped scenes ask for has its PNG file in the content, and the sprite
// carries the file's own size (so that sizing a widget to its picture fits it). A car added
// to the catalogue without its name picture, or a store item or sky pointing at a picture
// nobody drew, fails here instead of showing a plain rectangle in the window.
TEST(ShippedPictures, EveryPictureTheScenesAskForIsAPngOfItsOwnSize) {
    testing_support::TestScene scene;
    std::string error;
    ASSERT_TRUE(game::PrepareLevelStart({"career", 1, "", true}, &error)) << error;
    game::RegisterGameScenes(scene.engine().scenes());
    for (const char* name : {"MainMenu", "PlayerSelection", "LevelSelection", "GamePlay"}) {
        platform::SceneManager::LoadScene(name);
        scene.Frame();
    }
    game::GameContent& content = game::GameContent::Instance();
    std::set<std::string> names;
    for (const platform::Sprite& picture : content.pictures())
        names.insert(picture.name);
    for (const game::Games& game : game::KVT_CrossPromotion::PromoGames()) {
        EXPECT_NE(game.Icon, nullptr) << game.Name;
        if (game.Icon)
            names.insert(game.Icon->name);
    }
    for (std::size_t i = 0; i < content.cars.size(); ++i)
        EXPECT_TRUE(names.count("car_name_" + std::to_string(i))) << i;
    for (const char* expected :
         {"rate_us_headline", "rate_us_star", "rate_us_thanks", "notice_megaramp", "notice_time",
          "notice_free", "reason_lost", "sky_night", "store_street_arrow"})
        EXPECT_TRUE(names.count(expected)) << expected;

    const std::string folder = platform::PathJoin(game::GameConfig::ContentDir(), "resources");
    for (const platform::Sprite& picture : content.pictures()) {
        SCOPED_TRACE(picture.name);
        std::optional<std::string> file = platform::SpriteFile(folder, picture.name);
        ASSERT_TRUE(file);
        std::optional<std::string> bytes = platform::ReadFile(*file);
        ASSERT_TRUE(bytes) << *file;
        std::optional<glm::vec2> size = platform::PictureSize(*bytes);
        ASSERT_TRUE(size) << *file;
        EXPECT_EQ(picture.nativeSize, *size);
    }
}

}  // namespace
