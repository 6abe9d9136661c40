#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "content/game_scenes.h"
#include "platform/core/scene_manager.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/frame_view.h"
#include "platform/storage/storage.h"
#include "platform/ui/button.h"
#include "runs/replay_desk.h"
#include "support/test_scene.h"

namespace {

using platform::WidgetKind;
using platform::WidgetRect;
using platform::WidgetView;

bool Overlap(const WidgetRect& a, const WidgetRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

bool Inside(const WidgetRect& inner, const WidgetRect& outer) {
    return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.max.x <= outer.max.x &&
           inner.max.y <= outer.max.y;
}

bool Under(std::string_view path, std::string_view root) {
    return path == root || (path.size() > root.size() && path.substr(0, root.size()) == root &&
                            path[root.size()] == '/');
}

// What the window leaves undrawn while a replay plays: the driving and nitro buttons.
bool DrivingControl(const WidgetView& w) {
    for (std::string_view name : {"/Gas", "/Brake", "/Left", "/Right", "/NitroButton"}) {
        const std::size_t at = w.path.find(name);
        if (at != std::string::npos &&
            (at + name.size() == w.path.size() || w.path[at + name.size()] == '/'))
            return true;
    }
    return false;
}

std::string Describe(const WidgetView& w) {
    return w.path + " [" + std::to_string(static_cast<int>(w.rect.min.x)) + "," +
           std::to_string(static_cast<int>(w.rect.min.y)) + " .. " +
           std::to_string(static_cast<int>(w.rect.max.x)) + "," +
           std::to_string(static_cast<int>(w.rect.max.y)) + "]";
}

// Watching a run, in a window of each common shape (from 4:3, as 800×600 is, to 21:9): the
// playback bar and everything on it lie on the screen, its controls and texts clear of each
// other and of everything the level's HUD draws, the driving buttons aside.
TEST(TheatreLayout, ThePlaybackBarIsOnTheScreenClearOfTheHud) {
    testing_support::TestScene scene;
    game::RegisterGameScenes(scene.engine().scenes());
    game::ReplayDesk desk(scene.engine(), "test");
    game::Replay run;
    run.version = "test";
    run.mode = "career";
    run.level = 2;
    run.frames.assign(60 * 12, game::ReplayFrame{1.0f / 60.0f, {}});
    const std::string file = platform::PathJoin(scene.dataPath(), "run.replay");
    ASSERT_TRUE(platform::WriteFileAtomic(file, run.Serialize()));
    std::string error;
    ASSERT_TRUE(desk.WatchFile(file, &error)) << error;
    // Past the intro, with the HUD up.
    desk.theatre().Seek(60 * 11);
    desk.Frame(1.0f / 60.0f);

    for (float width : {960.0f, 1280.0f, 1680.0f}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(width)) + " x 720");
        const platform::FrameView& view = scene.engine().UpdateFrameView({width, 720.0f});
        const WidgetRect screen{{0.0f, 0.0f}, view.canvasSize};
        const WidgetView* bar = platform::FindWidget(view, "Theatre/Bar");
        ASSERT_NE(bar, nullptr);
        std::vector<const WidgetView*> mine, hud;
        for (const WidgetView& w : view.widgets) {
            if (Under(w.path, "Theatre/Bar") && w.path != bar->path)
                mine.push_back(&w);
            else if (!Under(w.path, "Theatre") && !DrivingControl(w) &&
                     (w.kind == WidgetKind::Button || w.kind == WidgetKind::Slider ||
                      !w.text.empty() || (w.kind == WidgetKind::Image && w.color.a > 0.0f)))
                hud.push_back(&w);
        }
        ASSERT_GT(mine.size(), 10u);
        EXPECT_TRUE(Inside(bar->rect, screen)) << Describe(*bar);
        for (std::size_t i = 0; i < mine.size(); ++i) {
            const WidgetView& a = *mine[i];
            EXPECT_TRUE(Inside(a.rect, bar->rect)) << Describe(a) << " hangs off the bar";
            for (std::size_t j = i + 1; j < mine.size(); ++j) {
                if (!Under(mine[j]->path, a.path) && !Under(a.path, mine[j]->path)) {
                    EXPECT_FALSE(Overlap(a.rect, mine[j]->rect))
                        << Describe(a) << " overlaps " << Describe(*mine[j]);
                }
            }
        }
        for (const WidgetView* h : hud) {
            // A backdrop as large as the screen (a dialog's) lies under everything.
            if (Inside(screen, h->rect))
                continue;
            EXPECT_FALSE(Overlap(bar->rect, h->rect)) << Describe(*h) << " is under the bar";
        }
    }
}

// Keeps `runs` won runs of career levels 1, 2, ..., opens the main menu and its replays screen.
void OpenReplaysWith(testing_support::TestScene& scene, game::ReplayDesk& desk, int runs) {
    for (int level = 1; level <= runs; ++level) {
        game::Replay run;
        run.version = "test";
        run.mode = "career";
        run.level = level;
        run.won = true;
        run.medal = game::Medal::Silver;
        run.recordedAt = 1798000000 + level;
        run.raceSeconds = 61.5f;
        run.frames.assign(3, game::ReplayFrame{1.0f / 60.0f, {}});
        std::string error;
        ASSERT_TRUE(desk.shelf().Keep(run, &error)) << error;
    }
    platform::SceneManager::LoadScene("MainMenu");
    for (int i = 0; i < 90; ++i)
        desk.Frame(1.0f / 60.0f);
    const platform::FrameView& menu = scene.engine().UpdateFrameView({1280.0f, 720.0f});
    const WidgetView* open = platform::FindWidget(menu, "Canvas/ReplaysButton");
    ASSERT_TRUE(open && open->button && open->button->Tap());
    desk.Frame(1.0f / 60.0f);
}

// The replays screen, full of kept runs, in a window of each common shape: its rows, their
// buttons and the page buttons lie on its backdrop, within the screen, clear of each other.
TEST(TheatreLayout, TheReplaysScreenFitsAFourByThreeWindow) {
    testing_support::TestScene scene;
    game::RegisterGameScenes(scene.engine().scenes());
    game::ReplayDesk desk(scene.engine(), "test");
    OpenReplaysWith(scene, desk, 7);
    if (HasFatalFailure())
        return;

    for (float width : {960.0f, 1280.0f, 1680.0f}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(width)) + " x 720");
        const platform::FrameView& view = scene.engine().UpdateFrameView({width, 720.0f});
        const WidgetRect screen{{0.0f, 0.0f}, view.canvasSize};
        const WidgetView* panel = platform::FindWidget(view, "Canvas/Replays");
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(Inside(panel->rect, screen)) << Describe(*panel);
        std::vector<const WidgetView*> controls;
        for (const WidgetView& w : view.widgets) {
            if (!Under(w.path, panel->path) || w.path == panel->path)
                continue;
            EXPECT_TRUE(Inside(w.rect, panel->rect)) << Describe(w) << " hangs off the screen";
            if (w.kind == WidgetKind::Button || !w.text.empty())
                controls.push_back(&w);
        }
        ASSERT_GT(controls.size(), 20u);
        for (std::size_t i = 0; i < controls.size(); ++i) {
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                if (!Under(controls[j]->path, controls[i]->path) &&
                    !Under(controls[i]->path, controls[j]->path)) {
                    EXPECT_FALSE(Overlap(controls[i]->rect, controls[j]->rect))
                        << Describe(*controls[i]) << " overlaps " << Describe(*controls[j]);
                }
            }
        }
        // Nothing of the menu is drawn over the open screen.
        bool after = false;
        for (const WidgetView& w : view.widgets) {
            after = after || w.path == panel->path;
            if (after && !Under(w.path, panel->path) && w.kind != WidgetKind::Container) {
                EXPECT_FALSE(Overlap(w.rect, panel->rect)) << Describe(w) << " is drawn over it";
            }
        }
    }
    // The back key closes it, as it closes the menu's other panels, and asks nothing.
    for (bool down : {true, false}) {
        platform::Input::SetKey(platform::KeyCode::Escape, down);
        desk.Frame(1.0f / 60.0f);
    }
    const platform::FrameView& closed = scene.engine().UpdateFrameView({1280.0f, 720.0f});
    EXPECT_EQ(platform::FindWidget(closed, "Canvas/Replays"), nullptr);
    EXPECT_EQ(platform::FindWidget(closed, "Canvas/ExitDialogue"), nullptr);
}

// Previous and Next are on only where there is a page to go to (six lines a page; a won run is
// kept twice, as its level's last and best run): a player, the keyboard's focus and a script's
// tap all pass over a button that is off.
TEST(TheatreLayout, ThePageButtonsAreOffWithNoPageToGoTo) {
    struct Case {
        int runs;
        bool nextOnFirstPage;
    };
    for (const Case c : {Case{1, false}, Case{3, false}, Case{4, true}}) {
        SCOPED_TRACE(std::to_string(c.runs) + " won runs kept");
        testing_support::TestScene scene;
        game::RegisterGameScenes(scene.engine().scenes());
        game::ReplayDesk desk(scene.engine(), "test");
        OpenReplaysWith(scene, desk, c.runs);
        if (HasFatalFailure())
            return;
        const platform::FrameView& view = scene.engine().UpdateFrameView({1280.0f, 720.0f});
        const WidgetView* previousView = platform::FindWidget(view, "Canvas/Replays/Previous");
        const WidgetView* nextView = platform::FindWidget(view, "Canvas/Replays/Next");
        ASSERT_TRUE(previousView && previousView->button && nextView && nextView->button);
        platform::Button& previous = *previousView->button;
        platform::Button& next = *nextView->button;
        EXPECT_FALSE(previous.interactable);
        EXPECT_EQ(next.interactable, c.nextOnFirstPage);
        if (!c.nextOnFirstPage) {
            EXPECT_FALSE(next.Tap());
            continue;
        }
        ASSERT_TRUE(next.Tap());
        desk.Frame(1.0f / 60.0f);
        EXPECT_TRUE(previous.interactable);
        EXPECT_FALSE(next.interactable);
        ASSERT_TRUE(previous.Tap());
        desk.Frame(1.0f / 60.0f);
        EXPECT_FALSE(previous.interactable);
        EXPECT_TRUE(next.interactable);
    }
}

}  // namespace
