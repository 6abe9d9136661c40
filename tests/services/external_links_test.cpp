/*
 * Checks which links the game passes on to the platform's application object and which it refuses.
 * Both tests are tables: a case builds its own TestScene, makes one call, then compares the
 * returned flag with the URLs that the application recorded. The web page table also counts
 * warnings, so there a refusal has to be logged as well as returned.
 */
#include "services/external_links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/application.h"
#include "support/test_scene.h"

namespace {

using game::ExternalLinks;
using testing_support::TestScene;

TEST(ExternalLinks, OnlyHttpsPagesOpenAsWebPages) {
    struct Case {
        const char* url;
        bool opens;
    };
    // The refused rows vary the scheme, the host and the characters after it. A missing host, a
    // host that starts with a hyphen or holds an underscore, and a trailing space, quote or
    // newline must each stop the link.
    const Case cases[] = {
        {"https://www.stuntyardgames.com/privacy-policy", true},
        {"https://play.google.com/store/apps/dev?id=7212385469081934127", true},
        {"http://www.stuntyardgames.com/privacy", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://-x.example/", false},
        {"https://a.example/ --help", false},
        {"https://a.example/\"; rm -rf ~", false},
        {"https://a.example/\n", false},
        {"https://a_b.example/", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        TestScene scene;
        EXPECT_EQ(ExternalLinks::OpenWebPage(c.url, "test"), c.opens);
        const std::vector<std::string>& opened = scene.engine().application().openedUrls;
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
        EXPECT_EQ(scene.CountLogPrefix(platform::LogLevel::Warning, "Not opening the test link"),
                  c.opens ? 0 : 1);
    }
}

TEST(ExternalLinks, StorePagesNeedAStorePrefixAndAPackageIdentifier) {
    struct Case {
        const char* prefix;
        const char* package;
        bool opens;
    };
    // Prefix and package are judged separately, so a good package behind a search prefix is still
    // refused. A package needs at least one dot, and no part may be empty or start with a digit:
    // com.9game fails while com.stuntyard_2.game9 passes.
    const Case cases[] = {
        {"market://details?id=", "com.stuntyard.game", true},
        {"https://play.google.com/store/apps/details?id=", "com.stuntyard.game", true},
        {"market://details?id=", "com.stuntyard_2.game9", true},
        {"market://details?id=", "stuntyard", false},
        {"market://details?id=", "com..game", false},
        {"market://details?id=", "com.9game", false},
        {"market://details?id=", "com.game&x=1", false},
        {"market://details?id=", "com.game rm", false},
        {"market://search?q=", "com.stuntyard.game", false},
        {"https://play.google.com/store/apps/", "com.stuntyard.game", false},
        {"http://play.google.com/store/apps/details?id=", "com.stuntyard.game", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + c.package);
        TestScene scene;
        EXPECT_EQ(ExternalLinks::OpenStorePage(c.prefix, c.package, "store page"), c.opens);
        const std::vector<std::string> expected =
            c.opens ? std::vector<std::string>{std::string(c.prefix) + c.package}
                    : std::vector<std::string>{};
        EXPECT_EQ(scene.engine().application().openedUrls, expected);
    }
}

}  // namespace
