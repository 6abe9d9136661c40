#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "content/game_scenes.h"
#include "platform/core/scene_manager.h"
#include "platform/engine/engine.h"
#include "platform/render/frame_view.h"
#include "platform/storage/storage.h"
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

}  // namespace
