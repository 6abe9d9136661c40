#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "content/game_scenes.h"
#include "gameplay/driving_hud.h"
#include "gameplay/ghost_run.h"
#include "level/level_outcome.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/service_registry.h"
#include "platform/core/transform.h"
#include "platform/storage/storage.h"
#include "platform/ui/text.h"
#include "runs/level_start.h"
#include "runs/replay_desk.h"
#include "runs/replay_shelf.h"
#include "runs/theatre.h"
#include "session/best_times.h"
#include "session/game_manager.h"
#include "session/race_your_best.h"
#include "session/theatre_request.h"
#include "support/test_scene.h"

namespace {

using game::GhostRun;
using game::GhostTrack;
using game::ReplayShelf;
using testing_support::TestScene;

constexpr float kFrame = 1.0f / 60.0f;

GhostRun* LevelGhost() {
    platform::GameObject* holder = platform::GameObject::FindWithTag("GameController");
    return holder ? holder->GetComponent<GhostRun>() : nullptr;
}

// Opens `level` of `mode` on the desk, as the level selection does, and runs `seconds` of it.
void Play(game::ReplayDesk& desk, const std::string& mode, int level, float seconds,
          bool autopilot = false) {
    game::LevelStartRequest request;
    request.mode = mode;
    request.level = level;
    request.autopilot = autopilot;
    std::string error;
    ASSERT_TRUE(game::PrepareLevelStart(request, &error)) << error;
    platform::SceneManager::LoadScene("GamePlay");
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i)
        desk.Frame(kFrame);
}

struct DeskWorld {
    TestScene scene;
    std::optional<game::ReplayDesk> desk;
    DeskWorld() {
        game::RegisterGameScenes(scene.engine().scenes());
        desk.emplace(scene.engine(), "test");
    }
};

// A won run kept on the shelf carries the path its car drove; watching that replay drives the
// car along the very same path, and a later attempt with "race your best" on shows a ghost car
// exactly there on the player's clock (and none with it off).
TEST(BestRunGhost, TheGhostOfTheBestReplayDrivesThePathTheReplayDrives) {
    DeskWorld world;
    game::ReplayDesk& desk = *world.desk;
    Play(desk, "career", 2, 0.0f, /*autopilot=*/true);
    for (int i = 0; i < 60 * 120 && desk.keeper().lastKept().empty(); ++i)
        desk.Frame(kFrame);
    std::optional<game::ShelfEntry> best = desk.shelf().Find(ReplayShelf::BestName("career", 2));
    ASSERT_TRUE(best && best->replay && best->problem.empty());
    ASSERT_TRUE(best->replay->ghost);
    const GhostTrack path = *best->replay->ghost;
    ASSERT_GT(path.poses.size(), 100u);
    // The replays screen lists it with its race time and medal.
    ASSERT_TRUE(best->replay->medal);
    const std::string medal = *best->replay->medal == game::Medal::None
                                  ? "no medal"
                                  : std::string(game::MedalName(*best->replay->medal));
    const std::string listed = game::RaceTimeText(best->replay->raceSeconds) + "  won, " + medal;
    bool found = false;
    for (const game::KeptRunLine& line : platform::Service<game::TheatreRequest>().list())
        found = found || (line.name == best->name && line.text.find(listed) != std::string::npos);
    EXPECT_TRUE(found) << listed;

    std::string error;
    ASSERT_TRUE(desk.Watch(best->name, &error)) << error;
    desk.theatre().Seek(desk.theatre().frameCount());
    ASSERT_EQ(desk.theatre().failure(), "");
    ASSERT_TRUE(LevelGhost());
    const GhostTrack watched = LevelGhost()->Recorded();
    ASSERT_GE(watched.poses.size(), path.poses.size());
    for (std::size_t i = 0; i < path.poses.size(); ++i)
        ASSERT_EQ(watched.poses[i].position, path.poses[i].position) << "sample " << i;
    desk.theatre().Leave();
    desk.Frame(kFrame);

    game::RaceYourBest::Set(false);
    Play(desk, "career", 2, 3.0f);
    ASSERT_TRUE(LevelGhost());
    EXPECT_FALSE(LevelGhost()->showingGhost());
    EXPECT_FALSE(LevelGhost()->ghostCar->activeSelf());

    game::RaceYourBest::Set(true);
    Play(desk, "career", 2, 14.0f);
    GhostRun* ghost = LevelGhost();
    ASSERT_TRUE(ghost && ghost->showingGhost());
    EXPECT_TRUE(ghost->ghostCar->activeSelf());
    EXPECT_FLOAT_EQ(ghost->bestSeconds(), path.duration);
    const float t = ghost->Recorded().duration;
    ASSERT_GT(t, 2.0f);
    EXPECT_EQ(ghost->ghostCar->transform().position(), path.At(t).position);
    // At a sample's moment the ghost stands where the watched replay's car stood.
    EXPECT_EQ(path.At(2.0f).position, watched.poses[20].position);
    // The HUD's best is the race time the records keep (and the level-complete dialog shows),
    // not the ghost's path, which starts only when the car answers.
    const game::BestTimes::Record* record = game::BestTimes::Live().Find("career", 2);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(game::RaceTimeText(record->seconds), game::RaceTimeText(path.duration));
    platform::GameObject* feel = platform::GameObject::Find("DrivingFeel");
    ASSERT_TRUE(feel && feel->GetComponent<game::DrivingHud>());
    const std::string& times = feel->GetComponent<game::DrivingHud>()->timesText->text;
    EXPECT_NE(times.find("Best " + game::RaceTimeText(record->seconds)), std::string::npos)
        << times;
}

// Whatever is wrong with the best replay of a level, the level plays as ever with no ghost,
// and the log says why once, however often the level is retried. Time mode shows the ghost of
// a sound best replay without the option; other modes only with it.
TEST(BestRunGhost, AnUnusableBestReplayGivesNoGhostAndOneWarning) {
    const std::string digestLine = "\"sha256\":\"";
    const struct {
        const char* name;
        std::string mode;
        bool raceYourBest;
        std::string version;
        bool changedLevel;
        bool damaged;
        bool ghost;
    } cases[] = {
        {"sound, option on", "career", true, "test", false, false, true},
        {"sound, option off", "career", false, "test", false, false, false},
        {"sound, time mode without the option", "time", false, "test", false, false, true},
        {"damaged digest", "career", true, "test", false, true, false},
        {"damaged, time mode", "time", false, "test", false, true, false},
        {"another game version", "career", true, "0.9", false, false, false},
        {"level changed since", "career", true, "test", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeskWorld world;
        game::RaceYourBest::Set(c.raceYourBest);
        game::Replay best;
        best.version = c.version;
        best.mode = c.mode;
        best.level = 2;
        best.levelDigest =
            c.changedLevel ? std::string(64, 'a') : ReplayShelf::LevelDigest(c.mode, 2);
        best.won = true;
        best.runSeconds = 30.0f;
        best.frames.assign(3, game::ReplayFrame{kFrame, {}});
        GhostTrack& path = best.ghost.emplace();
        path.duration = 20.0f;
        path.poses = {{{0.0f, 0.0f, 0.0f}}, {{0.0f, 0.0f, 50.0f}}};
        std::string text = best.Serialize();
        if (c.damaged)
            text[text.find(digestLine) + digestLine.size()] ^= 1;
        const std::string file =
            platform::PathJoin(world.desk->shelf().folder(), ReplayShelf::BestName(c.mode, 2));
        ASSERT_TRUE(platform::MakeFolder(world.desk->shelf().folder()));
        ASSERT_TRUE(platform::WriteFileAtomic(file, text));

        for (int attempt = 0; attempt < 2; ++attempt) {
            Play(*world.desk, c.mode, 2, 6.0f);
            GhostRun* ghost = LevelGhost();
            ASSERT_TRUE(ghost);
            EXPECT_EQ(ghost->showingGhost(), c.ghost);
            EXPECT_EQ(ghost->ghostCar->activeSelf(), c.ghost);
            EXPECT_FALSE(game::ReadLevelOutcome().decided);
            EXPECT_NE(game::GameManager::Instance().GameStatus.value_or(""), "Loose");
        }
        const bool sound = c.version == "test" && !c.changedLevel && !c.damaged;
        EXPECT_EQ(world.scene.CountLogPrefix(platform::LogLevel::Warning, "No ghost from "),
                  sound ? 0 : 1);
        EXPECT_TRUE(world.scene.LogTexts(platform::LogLevel::Error).empty());
    }
}

}  // namespace
