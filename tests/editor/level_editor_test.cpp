#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "content/editor_scene.h"
#include "content/game_content.h"
#include "content/game_scenes.h"
#include "content/level_file_watch.h"
#include "editor/editor_session.h"
#include "editor/level_editor.h"
#include "gameplay/autopilot.h"
#include "gameplay/driving_hud.h"
#include "gameplay/game_play_manager.h"
#include "level/kvt_game_controller.h"
#include "level/level_outcome.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/transform.h"
#include "platform/storage/storage.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "runs/level_start.h"
#include "session/best_times.h"
#include "session/save_data.h"
#include "support/test_scene.h"

namespace {

using game::LevelDocument;
using game::LevelEditor;
using platform::Json;

std::vector<std::string> ShippedLevels() {
    std::vector<std::string> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(STUNTYARD_CONTENT_DIR) + "/levels"))
        files.push_back(entry.path().string());
    return files;
}

// Every shipped level opens in the editor, is saved unchanged as a user level with the same
// meaning, and an editor-written file comes back byte for byte; the shipped file is untouched.
TEST(LevelDocument, ShippedLevelsSaveUnchangedAndRoundTripToTheByte) {
    testing_support::TestScene scene;
    const std::string folder = platform::PathJoin(scene.dataPath(), "levels");
    for (const std::string& file : ShippedLevels()) {
        SCOPED_TRACE(file);
        const std::string before = platform::ReadFile(file).value_or("");
        std::string error;
        std::optional<LevelDocument> doc = LevelDocument::Open(file, &error);
        ASSERT_TRUE(doc) << error;
        std::string saved;
        ASSERT_TRUE(doc->SaveAs(folder, "copy", &saved));
        std::optional<LevelDocument> again = LevelDocument::Open(saved, &error);
        ASSERT_TRUE(again) << error;
        EXPECT_EQ(again->root(), doc->root());
        ASSERT_TRUE(again->SaveAs(folder, "copy2", &saved));
        EXPECT_EQ(platform::ReadFile(saved), again->Text());
        EXPECT_EQ(again->Text(), doc->Text());
        EXPECT_EQ(platform::ReadFile(file).value_or(""), before);
    }
}

TEST(LevelDocument, OnlyPlainNamesAndPlayableLevelsAreSaved) {
    testing_support::TestScene scene;
    const std::string folder = platform::PathJoin(scene.dataPath(), "levels");
    LevelDocument doc = LevelDocument::New(3);
    struct Case {
        std::string name;
        bool saved;
    };
    const Case cases[] = {{"my-level_2", true},        {"", false},
                          {"../escape", false},        {"a/b", false},
                          {"x.json", false},           {std::string(65, 'a'), false},
                          {std::string(64, 'a'), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<bool>(doc.SaveAs(folder, c.name)), c.saved);
    }
    EXPECT_FALSE(std::filesystem::exists(platform::PathJoin(scene.dataPath(), "escape.json")));
    doc.root()["objectives"] = Json::array();
    platform::IoStatus status = doc.SaveAs(folder, "broken");
    EXPECT_FALSE(status);
    EXPECT_NE(status.error.find("at least one finish"), std::string::npos) << status.error;
    EXPECT_FALSE(platform::FileExists(platform::PathJoin(folder, "broken.json")));
}

// A levels folder that cannot be written (here a file stands where the folder should be, which
// holds even for root) fails the save with the reason, and the edit stays in memory, still
// marked as not saved, until a save that works.
TEST(LevelEditor, ASaveIntoAFolderThatCannotBeWrittenFailsAndKeepsTheEdit) {
    testing_support::TestScene scene;
    const std::string blocker = platform::PathJoin(scene.dataPath(), "levels");
    ASSERT_TRUE(platform::WriteFileAtomic(blocker, "not a folder"));
    LevelEditor editor(LevelDocument::New(3));
    std::string error;
    ASSERT_TRUE(editor.Place("coin", {0.0f, 1.5f, 10.0f}, &error)) << error;

    platform::IoStatus status = editor.SaveAs(blocker, "kept");
    EXPECT_FALSE(status);
    EXPECT_FALSE(status.error.empty());
    EXPECT_TRUE(editor.modified());
    EXPECT_EQ(editor.document().root()["coins"].size(), 1u);
    EXPECT_EQ(editor.undoCount(), 1u);

    const std::string writable = platform::PathJoin(scene.dataPath(), "elsewhere");
    std::string path;
    ASSERT_TRUE(editor.SaveAs(writable, "kept", &path));
    EXPECT_FALSE(editor.modified());
    std::optional<LevelDocument> saved = LevelDocument::Open(path, &error);
    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(saved->root()["coins"].size(), 1u);
}

// Each tool's change can be undone and redone; a change that would break the level is not
// made, says why and leaves nothing to undo.
TEST(LevelEditor, ToolsUndoAndRedoAndRefuseWhatBreaksTheLevel) {
    testing_support::TestScene scene;
    LevelEditor editor(LevelDocument::New(3));
    editor.gridStep = 0.5f;
    const Json start = editor.document().root();
    std::string error;

    ASSERT_TRUE(editor.Place("ramp", {1.2f, 0.0f, 20.1f}, &error)) << error;
    EXPECT_EQ(editor.selection(), "/pieces/1");
    EXPECT_EQ(editor.SelectedPosition(), glm::vec3(1.0f, 0.0f, 20.0f));  // on the grid
    ASSERT_TRUE(editor.Move({0.0f, 1.0f, 4.0f}, &error)) << error;
    ASSERT_TRUE(editor.Rotate({0.0f, -90.0f, 0.0f}, &error)) << error;
    EXPECT_EQ(editor.document().root()["pieces"][1]["rotation"], Json::array({0, 270, 0}));
    ASSERT_TRUE(editor.Scale({2.0f, 1.0f, 1.0f}, &error)) << error;
    ASSERT_TRUE(editor.Duplicate(&error)) << error;
    EXPECT_EQ(editor.selection(), "/pieces/2");
    ASSERT_TRUE(editor.Set("/Minutes", 2, &error)) << error;
    const Json edited = editor.document().root();
    EXPECT_EQ(editor.undoCount(), 6u);

    struct Refused {
        const char* what;
        bool (*act)(LevelEditor&, std::string*);
        const char* reason;
    };
    const Refused refused[] = {
        {"the last finish",
         [](LevelEditor& e, std::string* why) {
             e.Select("/objectives/0");
             return e.Delete(why);
         },
         "at least one finish"},
        {"a clock past its range",
         [](LevelEditor& e, std::string* why) { return e.Set("/Seconds", 75, why); }, "Seconds"},
        {"a kind the level has not",
         [](LevelEditor& e, std::string* why) { return e.Place("volcano", {}, why); }, "volcano"},
        {"a field that is not there",
         [](LevelEditor& e, std::string* why) { return e.Set("/pieces/9/size", 1, why); },
         "/pieces/9/size"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        std::string why;
        EXPECT_FALSE(r.act(editor, &why));
        EXPECT_NE(why.find(r.reason), std::string::npos) << why;
        EXPECT_EQ(editor.document().root(), edited);
        EXPECT_EQ(editor.undoCount(), 6u);
    }

    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(editor.Undo());
    EXPECT_FALSE(editor.Undo());
    EXPECT_EQ(editor.document().root(), start);
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(editor.Redo());
    EXPECT_FALSE(editor.Redo());
    EXPECT_EQ(editor.document().root(), edited);
}

// Every kind in the palette places an entry the game loads, beside the floor of a new level.
TEST(LevelEditor, EveryKindOfThePalettePlacesAPlayableEntry) {
    testing_support::TestScene scene;
    LevelEditor editor(LevelDocument::New(3));
    float x = 40.0f;
    for (std::string_view kind : LevelEditor::Kinds()) {
        SCOPED_TRACE(std::string(kind));
        std::string error;
        EXPECT_TRUE(editor.Place(kind, {x, 0.5f, 20.0f}, &error)) << error;
        x += 60.0f;
    }
}

TEST(LevelEditor, KeepsTheLastTwoHundredStepsToUndo) {
    testing_support::TestScene scene;
    LevelEditor editor(LevelDocument::New(3));
    ASSERT_TRUE(editor.Place("coin", {0.0f, 1.0f, 10.0f}));
    for (int i = 0; i < 250; ++i)
        ASSERT_TRUE(editor.Move({0.0f, 0.0f, 0.1f}));
    EXPECT_EQ(editor.undoCount(), game::EditHistory::kSteps);
    int undone = 0;
    while (editor.Undo())
        ++undone;
    EXPECT_EQ(undone, 200);
    // The oldest steps are gone: the coin is still there, where the 51st move left it.
    EXPECT_EQ(editor.document().root()["coins"].size(), 1u);
}

// A mouse drag hands the editor its whole move or turn so far at every motion; the level shows
// each, only the moved axes land on the grid, a refused step keeps the last good one, and the
// whole drag is one step to undo.
TEST(LevelEditor, ADragIsOneUndoStepMadeFromWhereItBegan) {
    testing_support::TestScene scene;
    LevelEditor editor(LevelDocument::New(3));
    std::string error;
    ASSERT_TRUE(editor.Place("box", {0.0f, 0.5f, 20.0f}, &error)) << error;
    editor.gridStep = 1.0f;
    const Json before = editor.document().root();
    const std::size_t steps = editor.undoCount();

    editor.BeginGesture();
    ASSERT_TRUE(editor.Move({1.2f, 0.0f, 0.0f}, &error)) << error;
    ASSERT_TRUE(editor.Move({3.4f, 0.0f, 0.0f}, &error)) << error;
    EXPECT_EQ(editor.SelectedPosition(), glm::vec3(3.0f, 0.5f, 20.0f));  // not 4.6, y kept
    ASSERT_TRUE(editor.Rotate({0.0f, 30.0f, 0.0f}, &error)) << error;
    ASSERT_TRUE(editor.Rotate({0.0f, 45.0f, 0.0f}, &error)) << error;
    // Each step starts from the drag's beginning: the turn of 45 replaced the one of 30, and
    // the move went with it.
    EXPECT_EQ(editor.document().root()["pieces"][1]["rotation"], Json::array({0, 45, 0}));
    EXPECT_EQ(editor.SelectedPosition(), glm::vec3(0.0f, 0.5f, 20.0f));
    ASSERT_TRUE(editor.Move({-2.0f, 0.0f, 5.0f}, &error)) << error;
    const Json dragged = editor.document().root();
    EXPECT_FALSE(editor.Set("/Seconds", 75, &error));  // refused: the last good step stays
    EXPECT_EQ(editor.document().root(), dragged);
    EXPECT_EQ(editor.undoCount(), steps);
    EXPECT_TRUE(editor.EndGesture());
    EXPECT_EQ(editor.undoCount(), steps + 1);
    EXPECT_EQ(editor.SelectedPosition(), glm::vec3(-2.0f, 0.5f, 25.0f));

    // A drag that ends where it began leaves nothing to undo.
    editor.BeginGesture();
    ASSERT_TRUE(editor.Move({0.2f, 0.0f, 0.0f}, &error)) << error;  // back on the grid
    EXPECT_FALSE(editor.EndGesture());
    EXPECT_EQ(editor.undoCount(), steps + 1);

    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(editor.document().root(), before);
    ASSERT_TRUE(editor.Redo());
    EXPECT_EQ(editor.document().root(), dragged);
}

// A small level built with the tools alone, saved as a user level, is played from its file
// and won by the autopilot; played as a user level it pays no coins (neither those driven
// through nor the win's) and opens no level of the track its number belongs to.
TEST(LevelEditor, ALevelBuiltWithTheToolsIsWonByTheAutopilotAndPaysNothing) {
    testing_support::TestScene scene;
    LevelEditor editor(LevelDocument::New(3));
    std::string error;
    ASSERT_TRUE(editor.Place("ramp", {0.0f, 1.0f, 30.0f}, &error)) << error;
    ASSERT_TRUE(editor.Set("/pieces/1/size", Json::array({6, 1.5, 8}), &error)) << error;
    for (float z : {20.0f, 45.0f, 60.0f})
        ASSERT_TRUE(editor.Place("coin", {0.0f, 1.5f, z}, &error)) << error;
    ASSERT_TRUE(editor.Place("checkpoint", {0.0f, 2.0f, 50.0f}, &error)) << error;
    ASSERT_TRUE(editor.Place("fail", {0.0f, -20.0f, 40.0f}, &error)) << error;
    ASSERT_TRUE(editor.Set("/failVolumes/0/size", Json::array({200, 2, 300}), &error)) << error;
    std::string file;
    ASSERT_TRUE(editor.SaveAs(platform::PathJoin(scene.dataPath(), "levels"), "built", &file));

    ASSERT_TRUE(game::PrepareLevelStart(game::UserLevelStart(file, true), &error)) << error;
    game::SaveData* save = game::SaveData::Instance();
    ASSERT_NE(save, nullptr);
    save->Level = 3;  // level 3 is the career's newest open level: a counted win would open 4
    save->Coins = 50;
    const game::SaveData before = *save;
    game::RegisterGameScenes(scene.engine().scenes());
    platform::SceneManager::LoadScene("GamePlay");
    game::LevelOutcome outcome;
    for (float t = 0.0f; t < 90.0f && !outcome.decided; t += 1.0f / 64.0f) {
        scene.Frame(1.0f / 64.0f);
        outcome = game::ReadLevelOutcome();
    }
    EXPECT_TRUE(outcome.decided);
    EXPECT_TRUE(outcome.won) << game::DescribeOutcome(outcome);
    for (float t = 0.0f; t < 5.0f; t += 1.0f / 64.0f)  // past the win's reward screen
        scene.Frame(1.0f / 64.0f);
    save = game::SaveData::Instance();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->Coins, before.Coins);
    EXPECT_EQ(save->Level, before.Level);
    EXPECT_EQ(save->LevelMegaRamp, before.LevelMegaRamp);
    EXPECT_EQ(save->LevelSpecial, before.LevelSpecial);
    EXPECT_EQ(save->LevelTime, before.LevelTime);
    EXPECT_EQ(save->LevelReward, before.LevelReward);
    // Nor is its time kept as the record of career level 3, whose grid button shows records.
    EXPECT_EQ(game::BestTimes::Live().Find("career", 3), nullptr);
}

// The editor reads its file again when another program changes it, and keeps what it shows
// (with the loader's error) when the file no longer loads.
TEST(EditorView, AFileChangedOnDiskIsReadAgainAndABrokenOneIsKept) {
    testing_support::TestScene scene;
    game::RegisterGameScenes(scene.engine().scenes());
    const std::string folder = platform::PathJoin(scene.dataPath(), "levels");
    std::string path;
    ASSERT_TRUE(LevelDocument::New(20).SaveAs(folder, "watched", &path));
    game::EditorSession& session = game::EditorSession::Instance();
    session.Edit(*LevelDocument::Open(path, nullptr));
    platform::SceneManager::LoadScene(game::kEditorScene);
    scene.Step(1.0f);
    auto rewrite = [&](const std::string& text, int secondsLater) {
        ASSERT_TRUE(platform::WriteFileAtomic(path, text));
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() +
                                                   std::chrono::seconds(secondsLater));
        scene.Step(1.0f);
    };

    LevelDocument renamed = LevelDocument::New(20);
    renamed.root()["name"] = "Renamed outside";
    rewrite(renamed.Text(), 5);
    EXPECT_EQ(session.editor()->document().root()["name"], "Renamed outside") << session.message;

    rewrite("{ \"level\": ", 10);
    EXPECT_EQ(session.editor()->document().root()["name"], "Renamed outside");
    EXPECT_NE(session.message.find("does not load"), std::string::npos) << session.message;
}

// A level file changed on disk while it is played: what the car drives on is rebuilt and the
// car stays where it is; a file that then no longer loads leaves the level as it was and shows
// the loader's error.
TEST(LevelFileWatch, APlayedLevelIsRebuiltFromItsChangedFileAndABrokenOneIsKept) {
    testing_support::TestScene scene;
    const std::string folder = platform::PathJoin(scene.dataPath(), "levels");
    LevelDocument doc = LevelDocument::New(20);
    std::string path, error;
    ASSERT_TRUE(doc.SaveAs(folder, "played", &path));
    ASSERT_TRUE(game::PrepareLevelStart(game::UserLevelStart(path), &error)) << error;
    game::RegisterGameScenes(scene.engine().scenes());
    platform::SceneManager::LoadScene("GamePlay");
    scene.Step(1.0f);
    platform::GameObject* level = platform::GameObject::Find("Level20");
    ASSERT_NE(level, nullptr);
    auto pieces = [&] {
        int n = 0;
        for (int i = 0; i < level->transform().childCount(); ++i)
            n += level->transform().GetChild(i)->gameObject().name().rfind("Piece", 0) == 0;
        return n;
    };
    auto* director =
        platform::GameObject::FindWithTag("GameController")->GetComponent<game::GamePlayManager>();
    ASSERT_TRUE(director && director->PlayerCar);
    const glm::vec3 carBefore = director->PlayerCar->transform().position();
    auto rewrite = [&](const std::string& text, int secondsLater) {
        ASSERT_TRUE(platform::WriteFileAtomic(path, text));
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() +
                                                   std::chrono::seconds(secondsLater));
        scene.Step(1.0f);
    };

    const int before = pieces();
    doc.root()["pieces"].push_back({{"type", "box"},
                                    {"position", Json::array({30, 0.5, 40})},
                                    {"rotation", Json::array({0, 0, 0})},
                                    {"size", Json::array({4, 1, 4})},
                                    {"colour", "#aa3333"}});
    rewrite(doc.Text(), 5);
    EXPECT_EQ(pieces(), before + 1);
    EXPECT_LT(glm::length(director->PlayerCar->transform().position() - carBefore), 1.0f);
    platform::GameObject* notice = nullptr;  // hidden, so found through its canvas
    platform::GameObject* canvas = platform::GameObject::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    for (int i = 0; i < canvas->transform().childCount(); ++i) {
        platform::GameObject& child = canvas->transform().GetChild(i)->gameObject();
        if (child.name() == "LevelFileError")
            notice = &child;
    }
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->activeSelf());

    rewrite("{ \"level\": ", 10);
    EXPECT_EQ(pieces(), before + 1);
    EXPECT_TRUE(notice->activeSelf());
    EXPECT_NE(notice->GetComponent<platform::Text>()->text.find("does not load"),
              std::string::npos);
}

// What the run goes through follows the file too: a checkpoint moved on disk stands at its new
// place (one already passed stays passed, so the count goes on), a coin taken stays taken, the
// finish moves and the autopilot drives the new route; the car stays where it is.
TEST(LevelFileWatch, CheckpointsPickupsFinishAndRouteFollowTheFileAndWhatWasPassedStaysPassed) {
    testing_support::TestScene scene;
    LevelEditor editor(LevelDocument::New(20));
    std::string error;
    ASSERT_TRUE(editor.Place("checkpoint", {0.0f, 2.0f, 30.0f}, &error)) << error;
    ASSERT_TRUE(editor.Place("checkpoint", {0.0f, 2.0f, 60.0f}, &error)) << error;
    ASSERT_TRUE(editor.Place("coin", {2.0f, 1.5f, 20.0f}, &error)) << error;
    std::string path;
    ASSERT_TRUE(editor.SaveAs(platform::PathJoin(scene.dataPath(), "levels"), "played", &path));
    ASSERT_TRUE(game::PrepareLevelStart(game::UserLevelStart(path), &error)) << error;
    game::RegisterGameScenes(scene.engine().scenes());
    platform::SceneManager::LoadScene("GamePlay");
    scene.Step(1.0f);
    platform::GameObject* level = platform::GameObject::Find("Level20");
    ASSERT_NE(level, nullptr);
    auto child = [&](const std::string& name) -> platform::GameObject* {
        for (int i = 0; i < level->transform().childCount(); ++i) {
            platform::GameObject& c = level->transform().GetChild(i)->gameObject();
            if (c.name() == name)
                return &c;
        }
        return nullptr;
    };
    platform::GameObject* controllerObject = platform::GameObject::FindWithTag("GameController");
    auto* director = controllerObject->GetComponent<game::GamePlayManager>();
    auto* autopilot = controllerObject->GetComponent<game::Autopilot>();
    ASSERT_TRUE(director && director->PlayerCar && autopilot);
    const glm::vec3 carBefore = director->PlayerCar->transform().position();
    // As the contact rules leave them when the car drives through.
    ASSERT_NE(child("CheckPoint1"), nullptr);
    child("CheckPoint1")->SetActive(false);
    child("Coin1")->SetActive(false);
    const std::size_t routeBefore = autopilot->route.size();

    ASSERT_TRUE(editor.Set("/checkpoints/1/position", Json::array({5, 2, 66}), &error)) << error;
    ASSERT_TRUE(editor.Set("/objectives/0/finish/position", Json::array({0, 1.5, 90}), &error));
    ASSERT_TRUE(editor.Place("route", {3.0f, 0.5f, 70.0f}, &error)) << error;
    ASSERT_TRUE(editor.SaveAs(platform::PathJoin(scene.dataPath(), "levels"), "played"));
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
    scene.Step(1.0f);

    ASSERT_NE(child("CheckPoint2"), nullptr);
    EXPECT_FALSE(child("CheckPoint1")->activeSelf());
    EXPECT_TRUE(child("CheckPoint2")->activeSelf());
    EXPECT_FALSE(child("Coin1")->activeSelf());
    platform::GameObject* gate = &child("CheckPoint2")->transform().GetChild(1)->gameObject();
    EXPECT_LT(glm::length(gate->transform().position() - glm::vec3(5.0f, 2.0f, 66.0f)), 0.01f);
    platform::GameObject* finish = child("Finish1");
    ASSERT_NE(finish, nullptr);
    EXPECT_LT(glm::length(finish->transform().position() - glm::vec3(0.0f, 1.5f, 90.0f)), 0.01f);
    EXPECT_EQ(autopilot->route.size(), routeBefore + 1);
    // The HUD counts on from the passed gate, points to the moved one and draws it on its map.
    auto* watch =
        platform::GameObject::Find("LevelFileWatch")->GetComponent<game::LevelFileWatch>();
    ASSERT_TRUE(watch->hud && watch->hud->checkpoints.size() == 2);
    EXPECT_EQ(watch->hud->passed(), 1);
    EXPECT_EQ(watch->hud->target(), glm::vec3(5.0f, 2.0f, 66.0f));
    EXPECT_EQ(watch->hud->finish, glm::vec3(0.0f, 1.5f, 90.0f));
    platform::Transform* map = watch->hud->carDot->gameObject().transform().parent();
    int gates = 0;
    for (int i = 0; i < map->childCount(); ++i)
        gates += map->GetChild(i)->gameObject().name() == "Gate";
    EXPECT_EQ(gates, 2);
    EXPECT_LT(glm::length(director->PlayerCar->transform().position() - carBefore), 1.0f);
}

// A user level played under a track's number stands in for that track's level only while it is
// played: leaving through a dialog's menu button puts the shipped level back, so the track
// plays (and the level selection shows) its own level again.
TEST(UserLevel, LeavingItThroughADialogPutsTheShippedLevelBack) {
    testing_support::TestScene scene;
    game::GameContent& content = game::GameContent::Instance();
    ASSERT_NE(content.Level(3), nullptr);
    const std::string shipped = content.Level(3)->path;
    std::string path, error;
    ASSERT_TRUE(LevelDocument::New(3).SaveAs(platform::PathJoin(scene.dataPath(), "levels"), "mine",
                                             &path));
    ASSERT_TRUE(game::PrepareLevelStart(game::UserLevelStart(path), &error)) << error;
    game::RegisterGameScenes(scene.engine().scenes());
    platform::SceneManager::LoadScene("GamePlay");
    scene.Step(1.0f);
    EXPECT_EQ(content.Level(3)->path, path);

    auto* controller = platform::GameObject::FindWithTag("GameController")
                           ->GetComponent<game::KVT_GameController>();
    // Nor does its win offer the track's next level, which would play as a user level.
    EXPECT_FALSE(controller->Game_Elements.LevelComplete->transform()
                     .Find("Next")
                     ->gameObject()
                     .activeSelf());
    controller->MainMenu();
    scene.Step(1.0f);
    EXPECT_EQ(scene.engine().activeScene().name(), "LevelSelection");
    ASSERT_NE(content.Level(3), nullptr);
    EXPECT_EQ(content.Level(3)->path, shipped);
}

}  // namespace
