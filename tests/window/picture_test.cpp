/*
 * Checks how picture files are decoded and how images are drawn with them. The decode test needs
 * no window: it builds a small PNG in memory and feeds it to the decoder whole, then damaged in
 * several ways. The window tests share a fixture that writes a good and a broken picture to a
 * folder, lays out images that use them, opens a window, runs five frames and reads the pixels
 * back once. Their checks then sample that one capture at points inside each widget and count the
 * logged warnings.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "open_window.h"
#include "platform/render/frame_view.h"
#include "platform/storage/storage.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "support/test_scene.h"
#include "window/desktop_app.h"
#include "window/picture_cache.h"
#include "window_test_track.h"

namespace {

using desktop::PictureCache;
using platform::LogLevel;

const glm::vec3 kRed{1.0f, 0.0f, 0.0f};
const glm::vec3 kWhite{1.0f};

// A 64 x 32 PNG: red on the left half, white on the right.
std::string FlagPng() {
    const int w = 64;
    const int h = 32;
    // Every byte starts at 255, opaque white, so clearing green and blue for x from 0 to 31 is
    // enough to make the left half red.
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4, 255);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w / 2; ++x) {
            unsigned char* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            p[1] = p[2] = 0;
        }
    }
    std::string png;
    // The encoder hands its output to the callback, which appends it to the string passed as
    // context. The last argument is the length of a row in bytes, 64 * 4 = 256.
    stbi_write_png_to_func(
        [](void* out, void* data, int size) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
        },
        &png, w, h, 4, rgba.data(), w * 4);
    return png;
}

// A 2 x 2 BMP the decoder would read as well as a PNG.
std::string Bmp() {
    std::string bmp;
    // Four pixels of four bytes make the 16 bytes of the vector; the temporary lives until the
    // call returns.
    stbi_write_bmp_to_func(
        [](void* out, void* data, int size) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
        },
        &bmp, 2, 2, 4, std::vector<unsigned char>(16, 200).data());
    return bmp;
}

TEST(PictureDecode, AWholePngIsReadAndABrokenFileIsRefusedWithoutCrashing) {
    const std::string png = FlagPng();
    // Guards the cuts and byte edits below, which reach up to offset 33 and take 12 bytes off the
    // end.
    ASSERT_GT(png.size(), 60u);
    std::string error;
    std::optional<PictureCache::Pixels> flag = PictureCache::Decode(png, &error);
    ASSERT_TRUE(flag) << error;
    EXPECT_EQ(flag->width, 64);
    EXPECT_EQ(flag->height, 32);
    ASSERT_EQ(flag->rgba.size(), 64u * 32u * 4u);
    EXPECT_EQ(flag->rgba[0], 255);  // red at the top left
    EXPECT_EQ(flag->rgba[1], 0);
    // Last pixel: (31 * 64 + 63) * 4 = 8188, plus 1 for green. Green tells the halves apart, since
    // red is 255 in both.
    EXPECT_EQ(flag->rgba[(31 * 64 + 63) * 4 + 1], 255);  // white at the bottom right

    // The header claims 8192 pixels across (the width, big-endian, at byte 16).
    std::string huge = png;
    // Bytes 16 to 19 change from 00 00 00 40, which is 64, to 00 00 20 00, which is 8192. The
    // pixel data stays that of the small picture.
    huge[18] = 0x20;
    huge[19] = 0;
    // A PNG has an 8-byte signature and a 25-byte header chunk, hence 33 for the header alone; its
    // closing chunk takes the last 12 bytes.
    const struct {
        const char* what;
        std::string bytes;
    } broken[] = {
        {"empty", ""},
        {"not a picture", "just some text, long enough to look like a header"},
        {"the header only", png.substr(0, 33)},
        {"cut in half", png.substr(0, png.size() / 2)},
        {"cut short of its end", png.substr(0, png.size() - 12)},
        {"too large", huge},
        {"a BMP", Bmp()},
        {"a PNG's pixels without its signature", "\x89PNX" + png.substr(5)},
    };
    for (const auto& c : broken) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so a message left by the one before cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(PictureCache::Decode(c.bytes, &error));
        EXPECT_FALSE(error.empty());
    }
}

// A window with pictures next to plain rectangles, the pictures read from a folder of the test.
class PictureWindowTest : public ::testing::Test {
  protected:
    // The picture files and the widgets are in place before the window opens, and the pixels are
    // read last. A skip or a failed ASSERT here keeps the test body from running.
    void SetUp() override {
        if (!window_test::HaveDisplay())
            GTEST_SKIP() << window_test::kNoDisplay;
        folder = platform::PathJoin(scene.dataPath(), "pictures");
        std::filesystem::create_directories(folder);
        const std::string png = FlagPng();
        ASSERT_TRUE(platform::WriteFileAtomic(platform::PathJoin(folder, "flag.png"), png));
        ASSERT_TRUE(platform::WriteFileAtomic(platform::PathJoin(folder, "broken.png"),
                                              png.substr(0, png.size() / 2)));

        using window_test::Widget;
        platform::GameObject* canvas = Widget("Canvas", nullptr, {0, 0}, {0, 0}, {0, 0});
        // Stretches the canvas over its whole parent, so the anchors below are fractions of the
        // full picture.
        canvas->GetComponent<platform::RectTransform>()->anchorMax = {1, 1};
        // Each image is 256 x 128, the flag's own 2:1 shape at four times its size. A null sprite
        // means a plain rectangle.
        auto image = [&](const char* name, glm::vec2 anchor, const platform::Sprite* sprite,
                         glm::vec4 colour, float fill = 1.0f) {
            auto* i =
                Widget(name, canvas, anchor, {0, 0}, {256, 128})->AddComponent<platform::Image>();
            i->sprite = sprite;
            i->color = colour;
            i->SetFillAmount(fill);
        };
        image("Picture", {0.25f, 0.75f}, &flag, glm::vec4(1.0f));
        image("Half", {0.75f, 0.75f}, &flag, glm::vec4(1.0f), 0.5f);
        image("Tinted", {0.25f, 0.25f}, &flag, {0.0f, 0.0f, 1.0f, 1.0f});
        image("Plain", {0.5f, 0.5f}, nullptr, {0.1f, 0.8f, 0.2f, 1.0f});
        image("Missing", {0.75f, 0.25f}, &missing, {0.95f, 0.85f, 0.05f, 1.0f});
        image("Broken", {0.5f, 0.1f}, &broken, {0.8f, 0.1f, 0.8f, 1.0f});

        desktop::DesktopOptions options;
        // OpenWindow sets the window mode and the controls path itself but keeps this folder from
        // the options passed in.
        options.pictureFolder = folder;
        std::string error;
        app = window_test::OpenWindow(scene, &error, options);
        ASSERT_TRUE(app) << error;
        // Several frames, so that a warning repeated on every frame would show up in the count.
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(app->Frame(1.0f / 60.0f));
        pixels = app->ReadPixels(&width, &height);
    }

    // The colour at a point of a widget, in fractions of its rectangle from its top left.
    glm::vec3 At(const char* path, float fx, float fy) const {
        const platform::WidgetView* w = platform::FindWidget(app->view(), path);
        EXPECT_NE(w, nullptr) << path;
        if (!w)
            return glm::vec3(-1.0f);
        glm::vec2 p = (w->rect.min + w->rect.size() * glm::vec2(fx, fy)) * app->canvasScale();
        std::size_t i = (static_cast<std::size_t>(p.y) * width + static_cast<std::size_t>(p.x)) * 4;
        return glm::vec3(pixels[i], pixels[i + 1], pixels[i + 2]) / 255.0f;
    }
    // Each channel may differ by 0.05, about 12 steps of 255.
    static bool Close(glm::vec3 a, glm::vec3 b) {
        return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(0.05f)));
    }
    // Counts the warnings whose text contains `file`, so a bare file name matches with or without
    // its folder.
    int WarningsNaming(const std::string& file) const {
        int n = 0;
        for (const std::string& line : scene.LogTexts(LogLevel::Warning))
            n += line.find(file) != std::string::npos;
        return n;
    }

    testing_support::TestScene scene;
    // The name without its extension picks the file: "flag" is read from flag.png in the picture
    // folder.
    platform::Sprite flag{"flag", {64, 32}};
    platform::Sprite missing{"no_such_picture", {128, 128}};
    platform::Sprite broken{"broken", {128, 128}};
    std::string folder;
    std::unique_ptr<desktop::DesktopApp> app;
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
};

TEST_F(PictureWindowTest, AnImageDrawsItsPictureTintedAndCutByItsFill) {
    EXPECT_EQ(platform::FindWidget(app->view(), "Canvas/Picture")->sprite, "flag");
    EXPECT_TRUE(platform::FindWidget(app->view(), "Canvas/Plain")->sprite.empty());
    // The picture's own two colours, not one flat rectangle.
    EXPECT_TRUE(Close(At("Canvas/Picture", 0.2f, 0.5f), kRed));
    EXPECT_TRUE(Close(At("Canvas/Picture", 0.8f, 0.5f), kWhite));
    // Filled halfway: the left half of the picture (all red) and nothing right of it.
    EXPECT_TRUE(Close(At("Canvas/Half", 0.1f, 0.5f), kRed));
    // Tells cutting from squeezing: were the whole flag squeezed into the left half, this point
    // would be at 0.4 / 0.5 = 0.8 of it, which is white.
    EXPECT_TRUE(Close(At("Canvas/Half", 0.4f, 0.5f), kRed));
    // Outside the filled half, where a full picture would be white and a stretched left half red;
    // neither may appear.
    glm::vec3 beyond = At("Canvas/Half", 0.8f, 0.5f);
    EXPECT_FALSE(Close(beyond, kRed));
    EXPECT_FALSE(Close(beyond, kWhite));
    // The image's colour tints the picture: blue times red is black, times white is blue.
    EXPECT_TRUE(Close(At("Canvas/Tinted", 0.2f, 0.5f), glm::vec3(0.0f)));
    EXPECT_TRUE(Close(At("Canvas/Tinted", 0.8f, 0.5f), glm::vec3(0.0f, 0.0f, 1.0f)));
    // Without a picture an image stays a rectangle in its colour.
    EXPECT_TRUE(Close(At("Canvas/Plain", 0.5f, 0.5f), {0.1f, 0.8f, 0.2f}));
}

TEST_F(PictureWindowTest, AMissingOrBrokenPictureIsWarnedOnceAndDrawnAsItsRectangle) {
    // Both images fall back to their own colour, whether the file is absent or cannot be decoded.
    EXPECT_TRUE(Close(At("Canvas/Missing", 0.5f, 0.5f), {0.95f, 0.85f, 0.05f}));
    EXPECT_TRUE(Close(At("Canvas/Broken", 0.5f, 0.5f), {0.8f, 0.1f, 0.8f}));
    // Five frames and a redraw later: one warning each, naming the file.
    EXPECT_EQ(WarningsNaming(platform::PathJoin(folder, "no_such_picture.png")), 1);
    // This file exists but holds half a PNG, so the warning comes from a failed decode, not a
    // failed read.
    EXPECT_EQ(WarningsNaming(platform::PathJoin(folder, "broken.png")), 1);
    EXPECT_EQ(WarningsNaming("flag.png"), 0);
}

}  // namespace
