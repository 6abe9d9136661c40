/*
 * Checks the rules that widgets and small helpers apply to their input: values are clamped, names
 * and links that lead elsewhere are refused, and listeners run just when something took effect.
 * Input goes in through the public calls, and the result is read back from the widget, from
 * counters raised by listeners, or from the scene's log. The tests share no objects; each one that
 * needs an engine starts it by building a TestScene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/checked.h"
#include "platform/core/random.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite.h"
#include "support/test_scene.h"

namespace {

using namespace platform;
using testing_support::TestScene;

TEST(ImageWidget, FillAmountStaysWithinZeroAndOne) {
    TestScene scene;
    auto* image = scene.Add<Image>("bar");
    const struct {
        float in;
        float out;
    } cases[] = {{0.5f, 0.5f},
                 {-0.1f, 0.0f},
                 {1.7f, 1.0f},
                 {std::numeric_limits<float>::infinity(), 1.0f},
                 {-std::numeric_limits<float>::infinity(), 0.0f},
                 {std::nanf(""), 0.0f}};
    for (const auto& c : cases) {
        image->SetFillAmount(c.in);
        EXPECT_EQ(image->fillAmount(), c.out) << c.in;
    }
}

// A picture's name is a path inside the resources folder; nothing in it may lead elsewhere.
TEST(SpriteFile, StaysInsideTheResourcesFolder) {
    // An accepted name gets the folder in front and ".png" behind. The refused ones include
    // absolute paths, dot parts, doubled or trailing slashes and backslashes. "Icons/../../config"
    // goes down one folder and up two, so it would end outside.
    const struct {
        const char* name;
        const char* file;  // nullptr: refused
    } cases[] = {
        {"rate_us_star", "/c/resources/rate_us_star.png"},
        {"CrossPromotion/Icons/Halvorn/com.halvorn.rampkings",
         "/c/resources/CrossPromotion/Icons/Halvorn/com.halvorn.rampkings.png"},
        {"", nullptr},
        {"/etc/passwd", nullptr},
        {"../config", nullptr},
        {"Icons/../../config", nullptr},
        {"Icons//x", nullptr},
        {"Icons/", nullptr},
        {"./x", nullptr},
        {"a\\..\\b", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::string> file = SpriteFile("/c/resources", c.name);
        if (c.file)
            EXPECT_EQ(file, std::optional<std::string>(c.file));
        else
            EXPECT_EQ(file, std::nullopt);
    }
    // The explicit length keeps the zero byte in the name. File calls that take C strings would
    // stop there and see only the part before it.
    EXPECT_EQ(SpriteFile("/c/resources", std::string_view("x\0y", 3)), std::nullopt);
}

TEST(ButtonWidget, TapDoesNothingUnlessInteractableAndActive) {
    TestScene scene;
    GameObject* panel = scene.Make("panel");
    auto* button = scene.Add<Button>("button", panel);
    int taps = 0;
    std::vector<std::string> observed;
    Button::SetTapObserver([&](const Button& b) { observed.push_back(b.gameObject().Path()); });
    button->AddListener([&] { ++taps; });
    button->AddListener([&] { taps += 10; });
    EXPECT_TRUE(button->Tap());
    // One plus ten: both listeners ran, once each.
    EXPECT_EQ(taps, 11);
    button->interactable = false;
    EXPECT_FALSE(button->Tap());
    button->interactable = true;
    // The button is still interactable and active in itself; an inactive parent is enough to
    // refuse the tap.
    panel->SetActive(false);
    EXPECT_FALSE(button->Tap());
    EXPECT_EQ(taps, 11);
    // Only the taps the button took are observed.
    EXPECT_EQ(observed, std::vector<std::string>{"panel/button"});
}

TEST(SliderWidget, ClampsAndNotifiesOnChangeOnly) {
    TestScene scene;
    auto* slider = scene.Add<Slider>("volume");
    int calls = 0;
    slider->AddListener([&](float) { ++calls; });
    // The value is clamped to 1, which is a change and notifies once. Setting 1 again changes
    // nothing, so the count stays at one.
    slider->SetValue(2.0f);
    EXPECT_EQ(slider->value(), 1.0f);
    slider->SetValue(1.0f);
    EXPECT_EQ(calls, 1);
    slider->SetValueWithoutNotify(0.25f);
    EXPECT_EQ(calls, 1);
}

TEST(CheckedAccess, OutOfRangeLogsTheFaultAndYieldsNothing) {
    TestScene scene;
    std::vector<int> items{1, 2, 3};
    EXPECT_EQ(*CheckedAt(items, 2, "items"), 3);
    EXPECT_EQ(CheckedAt(items, 3, "items"), nullptr);
    // The index is signed, so -1 is reported as -1 in the log and not as a huge unsigned number.
    EXPECT_EQ(CheckedAt(items, -1, "items"), nullptr);
    EXPECT_TRUE(scene.HasLog(LogLevel::Error, "Scene data fault: items[3] out of range (size 3)"));
    EXPECT_TRUE(scene.HasLog(LogLevel::Error, "Scene data fault: items[-1] out of range (size 3)"));
}

TEST(RandomGenerator, SameSeedSameNumbers) {
    std::vector<int> first, second;
    for (auto* out : {&first, &second}) {
        EngineConfig config;
        // Each round starts a new engine with this seed, so the numbers must depend on the seed
        // alone and not on what was drawn in the round before.
        config.randomSeed = 99;
        TestScene scene(config);
        for (int i = 0; i < 20; ++i)
            out->push_back(Random::Range(0, 1000));
    }
    EXPECT_EQ(first, second);
}

TEST(OpenUrl, RecordsWebLinksAndRefusesOtherSchemes) {
    TestScene scene;
    Application::OpenURL("https://example.org/privacy");
    Application::OpenURL("file:///etc/passwd");
    // The list holds just the web link, so the refused file link must leave no entry.
    EXPECT_EQ(scene.engine().application().openedUrls,
              std::vector<std::string>{"https://example.org/privacy"});
}

}  // namespace
