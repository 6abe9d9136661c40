#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "editor/editor_session.h"
#include "platform/storage/storage.h"
#include "support/test_scene.h"

namespace {

using game::EditorSession;
using game::LevelDocument;

glm::vec3 Forward(const EditorSession& s) {
    return glm::angleAxis(glm::radians(s.cameraYaw), glm::vec3(0, 1, 0)) *
           glm::angleAxis(glm::radians(s.cameraPitch), glm::vec3(1, 0, 0)) * glm::vec3(0, 0, 1);
}

// Orbiting keeps the camera's distance from the pivot and turns it to look at the pivot from
// wherever it was; a turn past straight down or up stops short of it.
TEST(EditorSession, OrbitTurnsTheCameraAboutThePivotLookingAtIt) {
    testing_support::TestScene scene;
    EditorSession& session = EditorSession::Instance();
    const glm::vec3 pivot(5.0f, 1.0f, 40.0f);
    session.cameraPosition = pivot + glm::vec3(0.0f, 10.0f, -20.0f);
    session.cameraYaw = 70.0f;  // looking elsewhere before the orbit
    const float distance = glm::length(session.cameraPosition - pivot);
    struct Turn {
        float yaw, pitch;
    };
    for (Turn t : {Turn{0.0f, 0.0f}, Turn{90.0f, 0.0f}, Turn{-45.0f, 20.0f}, Turn{0.0f, 400.0f}}) {
        SCOPED_TRACE(std::to_string(t.yaw) + " " + std::to_string(t.pitch));
        session.Orbit(pivot, t.yaw, t.pitch);
        EXPECT_NEAR(glm::length(session.cameraPosition - pivot), distance, 1e-3f);
        const glm::vec3 toPivot = glm::normalize(pivot - session.cameraPosition);
        EXPECT_GT(glm::dot(Forward(session), toPivot), 0.9999f);
        EXPECT_LE(std::fabs(session.cameraPitch), 89.0f);
    }
    // A quarter turn from behind the pivot (looking along +z) ends at its side, looking along +x.
    session.cameraPosition = pivot + glm::vec3(0.0f, 0.0f, -20.0f);
    session.Orbit(pivot, 90.0f, 0.0f);
    EXPECT_NEAR(session.cameraPosition.x, pivot.x - 20.0f, 1e-3f);
    EXPECT_NEAR(session.cameraPosition.z, pivot.z, 1e-3f);
}

// The level opened or saved last comes back in the next run's editor; one whose file has gone
// since gives a new level and says why.
TEST(EditorSession, TheLevelEditedLastOpensAgainInTheNextRun) {
    // One data folder for three runs, each with an engine of its own.
    std::string made =
        (std::filesystem::temp_directory_path() / "stuntyard-editor-XXXXXX").string();
    ASSERT_NE(mkdtemp(made.data()), nullptr);
    const std::filesystem::path data = made;
    platform::EngineConfig config;
    config.persistentDataPath = data.string();
    std::string level;
    {
        testing_support::TestScene first(config);
        LevelDocument doc = LevelDocument::New(20);
        doc.root()["name"] = "Remembered";
        ASSERT_TRUE(doc.SaveAs(platform::PathJoin(data.string(), "levels"), "remembered", &level));
        std::string error;
        std::optional<LevelDocument> opened = LevelDocument::Open(level, &error);
        ASSERT_TRUE(opened) << error;
        EditorSession::Instance().Edit(std::move(*opened));
    }
    {
        testing_support::TestScene next(config);
        EditorSession& session = EditorSession::Instance();
        ASSERT_EQ(session.editor(), nullptr);
        session.EditLastOrNew();
        ASSERT_NE(session.editor(), nullptr);
        EXPECT_EQ(session.editor()->document().root()["name"], "Remembered");
        EXPECT_EQ(session.levelName, "remembered");
    }
    std::filesystem::remove(level);
    {
        testing_support::TestScene after(config);
        EditorSession& session = EditorSession::Instance();
        session.EditLastOrNew();
        ASSERT_NE(session.editor(), nullptr);
        EXPECT_EQ(session.editor()->document().root()["name"], "New level");
        EXPECT_NE(session.message.find("does not open"), std::string::npos) << session.message;
    }
    std::filesystem::remove_all(data);
}

}  // namespace
