/*
 * Drives the cross-promotion panel with developer lists and icons written into the test's own
 * resource folder, then reads back the label, the sprite, the opened links and the log. The
 * component loads its list at the start, shows the first game after one second and moves on at
 * each later tick, while the loaded list is shared with later panels. Files have to be written
 * before the panel runs its first frame. The last test runs on the shipped lists instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/storage/storage.h"
#include "platform/storage/xml.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/kvt_cross_promotion.h"
#include "support/test_scene.h"

namespace {

using game::Developers;
using game::KVT_CrossPromotion;
using game::Promo;
using platform::GameObject;
using platform::LogLevel;

// The smallest PNG header a picture needs: signature and an IHDR of `w` x `h`.
std::string PngBytes(unsigned w, unsigned h) {
    std::string b = "\x89PNG\r\n\x1a\n";
    // The length is given because the text holds zero bytes, at which a plain literal would be cut
    // off. The value 0x0d is 13: two sizes of four bytes and the five bytes added last.
    b += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (unsigned v : {w, h}) {
        // Highest byte first, as PNG stores numbers: a width of 64 becomes 00 00 00 40 in hex.
        for (int shift = 24; shift >= 0; shift -= 8)
            b += static_cast<char>((v >> shift) & 0xff);
    }
    b += std::string("\x08\x06\0\0\0", 5);
    return b;
}

const char* kThreeGames = R"(<?xml version="1.0" encoding="utf-8"?>
<games>
  <game><name>Tow Truck Rush</name><bundleid>com.halvorn.towtruck</bundleid><appid>101</appid></game>
  <game><name>Ramp Kings</name><bundleid>com.halvorn.rampkings</bundleid><appid>102</appid></game>
  <game><name>Bus &amp; Co</name><bundleid>com.halvorn.bus_co</bundleid><appid>103</appid></game>
</games>
)";

// A resource folder in the test's data folder, a promotion panel with both styles, and a
// reader for what the panel shows.
class CrossPromotion : public ::testing::Test {
  protected:
    testing_support::TestScene scene;
    // Reads the scene's data path, so it has to be declared after the scene: members are
    // initialised in order of declaration.
    std::string resources = platform::PathJoin(scene.dataPath(), "resources");

    void WriteList(const std::string& developer, const std::string& text) {
        ASSERT_TRUE(platform::WriteFileAtomic(
            Resource("CrossPromotion/Developers/" + developer + ".xml"), text));
    }
    void WriteIcon(const std::string& developer, const std::string& bundle) {
        ASSERT_TRUE(platform::WriteFileAtomic(
            Resource("CrossPromotion/Icons/" + developer + "/" + bundle + ".png"),
            PngBytes(64, 48)));
    }
    // The path of a resource file, with its folders made.
    std::string Resource(const std::string& relative) {
        const std::string path = platform::PathJoin(resources, relative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        return path;
    }

    // Handles to objects made in the scene; the scene must outlive them.
    struct Panel {
        KVT_CrossPromotion* promo = nullptr;
        GameObject* root = nullptr;
        GameObject* banner = nullptr;
        GameObject* frame = nullptr;
        platform::Image* bannerIcon = nullptr;
        platform::Image* frameIcon = nullptr;
        platform::Text* name = nullptr;
    };
    // Builds the objects and fills in the component's fields with no frame in between, so the
    // first frame already sees the finished set-up. The panel hangs under the controller, so
    // hiding the panel leaves the component's own object active.
    Panel MakePanel(Developers developer, Promo style, bool enabled = true) {
        Panel p;
        GameObject* controller = scene.Make("Promotion");
        p.promo = controller->AddComponent<KVT_CrossPromotion>();
        p.promo->resourceFolder = resources;
        p.promo->Developr = developer;
        p.promo->PromoType = style;
        p.promo->EnabePromotion = enabled;
        p.root = scene.Make("PromotionPanel", controller);
        p.banner = scene.Make("Banner", p.root);
        p.frame = scene.Make("Frame", p.root);
        p.bannerIcon = scene.Add<platform::Image>("Icon", p.banner);
        p.name = scene.Add<platform::Text>("Name", p.banner);
        p.frameIcon = scene.Add<platform::Image>("Icon", p.frame);
        p.promo->PromotionPanel = p.root;
        p.promo->BannerPanel = p.banner;
        p.promo->FramePanel = p.frame;
        p.promo->Icon_banner = p.bannerIcon;
        p.promo->Icon_frame = p.frameIcon;
        p.promo->Name_banner = p.name;
        // A marker text: as long as it is still there, the component has not written to the label.
        p.name->text = "authored";
        return p;
    }
    const std::vector<std::string>& Opened() { return scene.engine().application().openedUrls; }
    // A step of 1/64 s is exact in binary, so the steps add up without rounding: 0.5 s is exactly
    // 32 frames.
    void Step(float seconds) { scene.Step(seconds, 1.0f / 64.0f); }
};

TEST_F(CrossPromotion, ShowsTheGamesInFileOrderAndStartsAgainAfterTheLast) {
    WriteList("Halvorn", kThreeGames);
    WriteIcon("Halvorn", "com.halvorn.towtruck");
    WriteIcon("Halvorn", "com.halvorn.bus_co");  // Ramp Kings has no icon
    Panel p = MakePanel(Developers::Halvorn, Promo::Banner);
    p.promo->RepeatRate = 2.0f;

    // Until the first tick, 1 s in, the panel shows its authored content and a tap opens nothing.
    Step(0.5f);
    EXPECT_TRUE(p.root->activeSelf());
    EXPECT_TRUE(p.banner->activeSelf());
    EXPECT_FALSE(p.frame->activeSelf());
    EXPECT_EQ(p.name->text, "authored");
    p.promo->OpenPromoGame();
    EXPECT_TRUE(Opened().empty());

    // Now 1 s plus one extra frame in, just past the first tick. The extra frame carries over, so
    // the checks in the loop below fall just after the ticks at 3, 5 and 7 s.
    Step(0.5f + 1.0f / 64.0f);
    EXPECT_EQ(p.name->text, "Tow Truck Rush");
    ASSERT_NE(p.bannerIcon->sprite, nullptr);
    EXPECT_EQ(p.bannerIcon->sprite->name, "CrossPromotion/Icons/Halvorn/com.halvorn.towtruck");
    EXPECT_EQ(p.bannerIcon->sprite->nativeSize, glm::vec2(64.0f, 48.0f));
    p.promo->OpenPromoGame();
    EXPECT_EQ(Opened(), std::vector<std::string>{"market://details?id=com.halvorn.towtruck"});

    const std::vector<std::string> expected = {"Ramp Kings", "Bus & Co", "Tow Truck Rush"};
    for (const std::string& name : expected) {
        Step(2.0f);
        EXPECT_EQ(p.name->text, name);
        EXPECT_EQ(p.promo->promoName, name);
        // A game without an icon is still shown and keeps its link; the sprite is cleared so that
        // the previous game's picture does not stay beside the new name.
        if (name == "Ramp Kings") {
            EXPECT_EQ(p.bannerIcon->sprite, nullptr);
            EXPECT_EQ(p.promo->promoLink, "market://details?id=com.halvorn.rampkings");
        }
    }
    EXPECT_EQ(scene.CountLogPrefix(LogLevel::Warning, "Cross-promotion icon "), 1);
}

TEST_F(CrossPromotion, TheFirstListLoadedServesEveryLaterPanelEvenAHiddenOnesList) {
    WriteList("Halvorn", kThreeGames);
    WriteList("Tesmik",
              R"(<games><g><name>Other</name><bundleid>com.tesmik.other</bundleid></g></games>)");
    scene.engine().scenes().Register("Menu", [] {});
    scene.engine().scenes().Register("Selection", [] {});
    platform::SceneManager::LoadScene("Menu");
    scene.Frame();

    // A switched-off promotion hides its panel and leaves the label alone, yet it still loads its
    // list, which the next scene's panel then uses.
    Panel off = MakePanel(Developers::Halvorn, Promo::Banner, /*enabled=*/false);
    Step(3.0f);
    EXPECT_FALSE(off.root->activeSelf());
    EXPECT_EQ(off.name->text, "authored");
    EXPECT_TRUE(KVT_CrossPromotion::Initialized());
    ASSERT_EQ(KVT_CrossPromotion::PromoGames().size(), 3u);

    platform::SceneManager::LoadScene("Selection");
    scene.Frame();
    // Asks for Tesmik but gets the Halvorn list, as the list is not loaded a second time after the
    // change of scene. It starts from the first game, again after 1 s.
    Panel other = MakePanel(Developers::Tesmik, Promo::Frame);
    Step(1.0f + 1.0f / 64.0f);
    EXPECT_TRUE(other.frame->activeSelf());
    EXPECT_FALSE(other.banner->activeSelf());
    EXPECT_EQ(other.promo->promoName, "Tow Truck Rush");
    EXPECT_EQ(other.name->text, "authored");  // the frame style has no name label
    other.promo->OpenPromoGame();
    EXPECT_EQ(Opened(), std::vector<std::string>{"market://details?id=com.halvorn.towtruck"});
}

// Bad developer files. A file that cannot be read or parsed is one warning naming the file and
// the reader's message, and the panel hides; a bad entry is skipped with a warning of its own.
struct BadListCase {
    const char* name;
    const char* text;  // nullptr: no file at all
    std::vector<std::string> kept;
    // Counts lines about the file as well as lines about single entries, as both begin alike.
    int listWarnings;
    bool panelShown;
};

// Each row becomes a test with a fixture of its own, so its list is loaded afresh and not taken
// from the row before.
class BadDeveloperFiles : public CrossPromotion,
                          public ::testing::WithParamInterface<BadListCase> {};

TEST_P(BadDeveloperFiles, AreReportedAndNeverReachOutsideTheIconsFolder) {
    const BadListCase& c = GetParam();
    if (c.text)
        WriteList("Halvorn", c.text);
    // A picture one level up that an escaping bundleid would pick up.
    ASSERT_TRUE(
        platform::WriteFileAtomic(Resource("CrossPromotion/Icons/secret.png"), PngBytes(8, 8)));
    Panel p = MakePanel(Developers::Halvorn, Promo::Banner);
    Step(8.0f);

    std::vector<std::string> kept;
    for (const game::Games& g : KVT_CrossPromotion::PromoGames()) {
        kept.push_back(g.BundleID);
        // No icon file was written for these ids, so a picture here could only have come from
        // outside the developer's folder, as ../secret would lead to Icons/secret.png.
        EXPECT_EQ(g.Icon, nullptr) << g.BundleID;
    }
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(p.root->activeSelf(), c.panelShown);
    EXPECT_EQ(scene.CountLogPrefix(LogLevel::Warning, "Cross-promotion list "), c.listWarnings);
    EXPECT_EQ(scene.CountLogPrefix(LogLevel::Error, ""), 0);
    if (!c.panelShown) {
        const std::string file = Resource("CrossPromotion/Developers/Halvorn.xml");
        std::string reason = "cannot be read";
        if (c.text) {
            // The text is parsed again here, so the expected reason is the parser's own message;
            // this starting text is what remains when the parser writes none.
            std::string parserMessage = "no list element";
            platform::ParseXml(c.text, &parserMessage);
            reason = parserMessage;
        }
        const std::vector<std::string> warnings = scene.LogTexts(LogLevel::Warning);
        ASSERT_FALSE(warnings.empty());
        EXPECT_NE(warnings.front().find(file), std::string::npos) << warnings.front();
        EXPECT_NE(warnings.front().find(reason), std::string::npos) << warnings.front();
    }
}

// In the last row 11 entries are read, one is kept and the other 10 give a warning each: path
// parts, a leading space, a double dot, a missing or empty id, a single segment and a segment that
// begins with a digit. In the other rows with a warning, the whole list is refused, so there is
// just one.
INSTANTIATE_TEST_SUITE_P(
    KVT_CrossPromotion, BadDeveloperFiles,
    ::testing::Values(
        BadListCase{"Missing", nullptr, {}, 1, false}, BadListCase{"Empty", "", {}, 1, false},
        BadListCase{"NotXml", "name,bundleid\nTow,com.a\n", {}, 1, false},
        BadListCase{"Truncated", "<games><game><name>Tow</name><bundleid>com.a", {}, 1, false},
        BadListCase{"DeclarationOnly", "<?xml version=\"1.0\"?>\n<!-- no list -->", {}, 1, false},
        BadListCase{"CommentsAndTextInsideTheList",
                    "<games><!-- first --><game><bundleid>com.a</bundleid></game>stray text"
                    "<?pi x?><game><bundleid>com.b</bundleid></game><!-- end --></games>",
                    {"com.a", "com.b"},
                    0,
                    true},
        BadListCase{"BundleIdsThatAreNotPackageIdentifiers",
                    "<games>"
                    "<g><bundleid>../secret</bundleid></g>"
                    "<g><bundleid>..</bundleid></g>"
                    "<g><bundleid>com/halvorn</bundleid></g>"
                    "<g><bundleid>/etc/passwd</bundleid></g>"
                    "<g><bundleid> com.a</bundleid></g>"
                    "<g><bundleid>com..a</bundleid></g>"
                    "<g><bundleid></bundleid></g>"
                    "<g><name>no id</name></g>"
                    "<g><bundleid>towtruck</bundleid></g>"
                    "<g><bundleid>com.9lives</bundleid></g>"
                    "<g><bundleid>com.ok_1</bundleid></g>"
                    "</games>",
                    {"com.ok_1"},
                    10,
                    true}),
    [](const ::testing::TestParamInfo<BadListCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(ShippedCrossPromotion, EveryDevelopersListLoadsWithAnIconForEachGame) {
    for (Developers developer : {Developers::Halvorn, Developers::Tesmik, Developers::Ulbrand,
                                 Developers::Corvane, Developers::Dremlot}) {
        SCOPED_TRACE(game::DeveloperName(developer));
        // A loaded list serves later panels, so each developer needs a new scene to get its own
        // list read.
        testing_support::TestScene scene;
        auto* promo = scene.Add<KVT_CrossPromotion>("Promotion");
        promo->Developr = developer;
        // The resource folder is left at its default and no panel is assigned; one frame is
        // enough, as the list and its icons load before the first tick.
        scene.Frame();
        EXPECT_GE(KVT_CrossPromotion::PromoGames().size(), 2u);
        for (const game::Games& g : KVT_CrossPromotion::PromoGames()) {
            EXPECT_FALSE(g.Name.empty());
            EXPECT_NE(g.Icon, nullptr) << g.BundleID;
        }
        EXPECT_EQ(scene.CountLogPrefix(LogLevel::Warning, ""), 0);
    }
}

}  // namespace
