/*
 * Sets up a screenshots folder holding a real screenshot, a text file with a .png name and a link
 * leading out, then asks for a path for each of a table of names. Accepted names must give the
 * exact path, refused ones no path and a reason.
 */
#include "window/screenshot_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/storage/storage.h"
#include "support/test_scene.h"

namespace {

using desktop::ScriptScreenshotFile;

// A shared script names its screenshots; they land in the data folder's screenshots/ and never
// anywhere else, nor over a file there that is not a screenshot.
TEST(ScriptScreenshot, GoesIntoTheScreenshotsFolderAndOverNothingElse) {
    testing_support::TestScene scene;
    const std::string folder = platform::PathJoin(scene.dataPath(), "screenshots");
    const std::string png("\x89PNG\r\n\x1a\n rest", 13);
    std::filesystem::create_directories(folder + "/notes");
    ASSERT_TRUE(platform::WriteFileAtomic(folder + "/old.png", png));
    ASSERT_TRUE(platform::WriteFileAtomic(folder + "/notes/todo.png", "my own notes"));
    // A name through this link has no dots in it, yet would land in the data folder itself.
    std::filesystem::create_directory_symlink(scene.dataPath(), folder + "/up");
    const struct {
        const char* name;
        std::string file;  // empty: refused
    } cases[] = {
        {"win.png", folder + "/win.png"},
        {"win", folder + "/win.png"},
        {"run 2/step 1.png", folder + "/run 2/step 1.png"},
        {"old.png", folder + "/old.png"},
        {"/home/player/.bashrc", ""},
        {"../SavedGame.json", ""},
        {"a/../../prefs.json", ""},
        {"notes/todo.png", ""},
        {"up/shot.png", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        std::optional<std::string> file = ScriptScreenshotFile(scene.dataPath(), c.name, why);
        EXPECT_EQ(file.value_or(""), c.file) << why;
        // The reason must be filled exactly when the name is refused.
        EXPECT_EQ(why.empty(), !c.file.empty()) << why;
    }
    // Accepting the nested name also created its subfolder.
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/run 2"));
    EXPECT_EQ(platform::ReadFile(folder + "/notes/todo.png").value_or(""), "my own notes");
}

}  // namespace
