#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "content/game_content.h"
#include "content/game_scenes.h"
#include "level/level_file.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/transform.h"
#include "platform/engine/engine.h"
#include "platform/render/frame_view.h"
#include "platform/render/mesh.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "runs/level_start.h"
#include "session/save_data.h"
#include "session/session_bootstrap.h"
#include "support/test_scene.h"

namespace {

using platform::FrameView;
using platform::WidgetKind;
using platform::WidgetRect;
using platform::WidgetView;
using testing_support::TestScene;

const glm::vec2 kCanvas{1280.0f, 720.0f};

// One state of a screen as a player reaches it.
struct ScreenState {
    const char* name;
    const char* scene;
    // Tapped one after another where a player would tap them (each must be reachable).
    std::vector<std::string> taps{};
    // Switched on directly: what only play or a load would bring up.
    std::vector<std::string> shown{};
    std::vector<std::string> hidden{};  // switched off after that
    // The layer on top (a dialog, a notice, a loading screen): only what it holds is checked,
    // and it must have a backdrop under all of it. Empty: the whole screen.
    std::string layer{};
    std::vector<std::string> alsoChecked{};  // shown with the layer from elsewhere in the scene
    bool opaqueLayer = false;                // the layer hides the whole screen under it
    bool everyTrackOpen = false;
    // Every number of every track shipped: the longest grids the selection can be asked for.
    bool everyLevel = false;
};

bool Overlap(const WidgetRect& a, const WidgetRect& b) {
    // Touching edges do not count: a tap on the shared line is ambiguous only on that line.
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

bool Inside(const WidgetRect& inner, const WidgetRect& outer) {
    return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.max.x <= outer.max.x &&
           inner.max.y <= outer.max.y;
}

bool Within(std::string_view path, std::string_view root) {
    return root.empty() || path == root ||
           (path.size() > root.size() && path.substr(0, root.size()) == root &&
            path[root.size()] == '/');
}

bool Related(const WidgetView& a, const WidgetView& b) {
    return Within(a.path, b.path) || Within(b.path, a.path);
}

std::string Describe(const WidgetView& w) {
    const WidgetRect& r = w.rect;
    return w.path + " [" + std::to_string(static_cast<int>(r.min.x)) + "," +
           std::to_string(static_cast<int>(r.min.y)) + " .. " +
           std::to_string(static_cast<int>(r.max.x)) + "," +
           std::to_string(static_cast<int>(r.max.y)) + "]";
}

platform::GameObject* ObjectAt(const std::string& path) {
    const std::size_t slash = path.find('/');
    platform::GameObject* root = platform::GameObject::Find(path.substr(0, slash));
    if (!root || slash == std::string::npos)
        return root;
    platform::Transform* t = root->transform().Find(path.substr(slash + 1));
    return t ? &t->gameObject() : nullptr;
}

void Settle(TestScene& scene) {
    // Long enough for the entrance pops to finish, short of the splash moving on.
    scene.Step(1.5f);
}

void Reach(TestScene& scene, const ScreenState& state) {
    std::string error;
    if (std::string_view(state.scene) == "GamePlay") {
        ASSERT_TRUE(game::PrepareLevelStart({"career", 1, "", false}, &error)) << error;
    } else {
        game::RunSessionBootstrap();
    }
    game::GameContent& content = game::GameContent::Instance();
    if (state.everyLevel) {
        for (int n = 1; n <= 96; ++n)
            content.levels.try_emplace(n, game::LevelFile{});
    }
    if (state.everyTrackOpen) {
        game::SaveData& save = *game::SaveData::Instance();
        save.Level = save.LevelSpecial = save.LevelMegaRamp = save.LevelTime = 99;
    }
    game::RegisterGameScenes(scene.engine().scenes());
    platform::SceneManager::LoadScene(state.scene);
    Settle(scene);
    if (std::string_view(state.scene) == "GamePlay")
        scene.Step(6.0f);  // the intro and the countdown, after which the driving controls show
    for (const std::string& path : state.taps) {
        const FrameView& view = scene.engine().UpdateFrameView(kCanvas);
        const WidgetView* w = platform::FindWidget(view, path);
        ASSERT_NE(w, nullptr) << path << " is not drawn";
        ASSERT_EQ(platform::HitTest(view, w->rect.center()), w) << path << " cannot be tapped";
        ASSERT_TRUE(w->button && w->button->Tap()) << path;
        Settle(scene);
    }
    for (const auto* list : {&state.shown, &state.hidden}) {
        for (const std::string& path : *list) {
            platform::GameObject* o = ObjectAt(path);
            ASSERT_NE(o, nullptr) << path;
            o->SetActive(list == &state.shown);
        }
    }
}

// Every control of the checked layer lies on the canvas, clear of the others, and takes a
// tap on its middle; captions do not overlap; a picture covers no caption and no control; a
// layer has a backdrop under all it holds.
void CheckLayout(const FrameView& view, const ScreenState& state) {
    const WidgetRect canvas{{0.0f, 0.0f}, view.canvasSize};
    std::vector<const WidgetView*> controls, pictures, captions;
    for (const WidgetView& w : view.widgets) {
        bool checked = Within(w.path, state.layer);
        for (const std::string& also : state.alsoChecked)
            checked = checked || Within(w.path, also);
        if (!checked)
            continue;
        if (w.kind == WidgetKind::Button || w.kind == WidgetKind::Slider)
            controls.push_back(&w);
        else if (w.kind == WidgetKind::Image && w.object->GetComponent<platform::Image>()->sprite)
            pictures.push_back(&w);
        if (!w.text.empty())
            captions.push_back(&w);
    }
    if (!state.layer.empty()) {
        const WidgetView* backdrop = platform::FindWidget(view, state.layer);
        ASSERT_NE(backdrop, nullptr) << state.layer << " is not drawn";
        EXPECT_TRUE(backdrop->kind == WidgetKind::Image && backdrop->color.a > 0.0f)
            << state.layer << " has no backdrop";
        if (state.opaqueLayer) {
            EXPECT_TRUE(Inside(canvas, backdrop->rect) && backdrop->color.a >= 1.0f)
                << Describe(*backdrop) << " lets the screen under it show";
        }
        for (const auto* list : {&controls, &pictures}) {
            for (const WidgetView* w : *list) {
                EXPECT_TRUE(Inside(w->rect, backdrop->rect))
                    << Describe(*w) << " hangs off " << Describe(*backdrop);
            }
        }
        // Nothing of the screen under the layer is drawn over it (widgets are drawn in order).
        for (const WidgetView* w = backdrop + 1; w != view.widgets.data() + view.widgets.size();
             ++w) {
            bool layered = Within(w->path, state.layer);
            for (const std::string& also : state.alsoChecked)
                layered = layered || Within(w->path, also);
            EXPECT_FALSE(!layered && Overlap(w->rect, backdrop->rect))
                << Describe(*w) << " is drawn over " << Describe(*backdrop);
        }
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const WidgetView& a = *controls[i];
        EXPECT_TRUE(Inside(a.rect, canvas)) << Describe(a) << " is off the screen";
        EXPECT_EQ(platform::HitTest(view, a.rect.center()), &a)
            << Describe(a) << " does not take a tap on its middle";
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            EXPECT_FALSE(Overlap(a.rect, controls[j]->rect))
                << Describe(a) << " overlaps " << Describe(*controls[j]);
        }
    }
    for (std::size_t i = 0; i < captions.size(); ++i) {
        for (std::size_t j = i + 1; j < captions.size(); ++j) {
            EXPECT_FALSE(!Related(*captions[i], *captions[j]) &&
                         Overlap(captions[i]->rect, captions[j]->rect))
                << Describe(*captions[i]) << " is written over " << Describe(*captions[j]);
        }
    }
    for (const WidgetView* p : pictures) {
        EXPECT_TRUE(Inside(p->rect, canvas)) << Describe(*p) << " is off the screen";
        for (const auto* list : {&controls, &captions}) {
            for (const WidgetView* w : *list) {
                // A picture on a button is part of it; beside the button's caption
                // (its sibling) it must leave the caption readable.
                EXPECT_FALSE(!Related(*p, *w) && Overlap(p->rect, w->rect))
                    << "the picture " << Describe(*p) << " covers " << Describe(*w);
            }
        }
    }
}

// What a player sees and taps on every screen: each button and slider lies on the canvas,
// clear of the others, and a tap on its middle reaches it; a picture covers no caption and no
// control; a dialog or notice has a backdrop under everything it holds.
TEST(ScreenLayout, EveryControlIsOnTheCanvasClearOfTheOthersAndNoPictureCoversOne) {
    const ScreenState states[] = {
        {.name = "consent", .scene = game::kConsentScene, .layer = "Canvas/ConsentPanel"},
        {.name = "splash", .scene = "SplashScreen"},
        {.name = "main menu", .scene = "MainMenu"},
        {.name = "store",
         .scene = "MainMenu",
         .taps = {"Canvas/StoreButton"},
         .layer = "Canvas/Store"},
        {.name = "help",
         .scene = "MainMenu",
         .taps = {"Canvas/Help"},
         .layer = "Canvas/HelpScreen"},
        {.name = "daily rewards",
         .scene = "MainMenu",
         .taps = {"Canvas/DailyButton"},
         .layer = "Canvas/DailyRewards"},
        {.name = "free gifts",
         .scene = "MainMenu",
         .taps = {"Canvas/TimedButton"},
         .layer = "Canvas/TimedRewards"},
        {.name = "quit",
         .scene = "MainMenu",
         .shown = {"Canvas/ExitDialogue"},
         .layer = "Canvas/ExitDialogue"},
        // How the coin video ended, and that there is none: on a backdrop over the turning car.
        {.name = "video result",
         .scene = "MainMenu",
         .shown = {"Canvas/VideoResult"},
         .layer = "Canvas/VideoResult"},
        {.name = "no video",
         .scene = "MainMenu",
         .shown = {"Canvas/NoVideo"},
         .layer = "Canvas/NoVideo"},
        {.name = "car selection", .scene = "PlayerSelection"},
        {.name = "car loading",
         .scene = "PlayerSelection",
         .shown = {"PlayerSelection/LoadingScreen"},
         .layer = "PlayerSelection/LoadingScreen",
         .opaqueLayer = true},
        {.name = "modes", .scene = "LevelSelection"},
        {.name = "locked notice",
         .scene = "LevelSelection",
         .taps = {"LevelSelection/Page/Modes/MegaRamp"},
         .layer = "LevelSelection/Notice"},
        {.name = "career", .scene = "LevelSelection", .taps = {"LevelSelection/Page/Modes/Career"}},
        {.name = "special",
         .scene = "LevelSelection",
         .taps = {"LevelSelection/Page/Modes/Special"},
         .everyTrackOpen = true},
        {.name = "mega ramp",
         .scene = "LevelSelection",
         .taps = {"LevelSelection/Page/Modes/MegaRamp"},
         .everyTrackOpen = true},
        {.name = "time",
         .scene = "LevelSelection",
         .taps = {"LevelSelection/Page/Modes/Time"},
         .everyTrackOpen = true},
        {.name = "every career level",
         .scene = "LevelSelection",
         .taps = {"LevelSelection/Page/Modes/Career"},
         .everyTrackOpen = true,
         .everyLevel = true},
        {.name = "every special level",
         .scene = "LevelSelection",
         .taps = {"LevelSelection/Page/Modes/Special"},
         .everyTrackOpen = true,
         .everyLevel = true},
        {.name = "sky",
         .scene = "LevelSelection",
         .taps = {"LevelSelection/Page/Modes/Career",
                  "LevelSelection/Page/Levels/CareerLevels/Content/1"}},
        {.name = "level loading",
         .scene = "LevelSelection",
         .taps = {"LevelSelection/Page/Modes/Career",
                  "LevelSelection/Page/Levels/CareerLevels/Content/1"},
         .shown = {"LevelSelection/LoadingScreen"},
         .layer = "LevelSelection/LoadingScreen",
         .opaqueLayer = true},
        // Everything the HUD can show at once: the nitro controls, the tutorial's message and
        // the clock's warning.
        {.name = "driving",
         .scene = "GamePlay",
         .shown = {"Canvas/HUD/NitroBarGroup", "Canvas/HUD/NitroButton", "Canvas/HUD/ClockWarning",
                   "Canvas/HUD/MsgPanel"}},
        {.name = "pause",
         .scene = "GamePlay",
         .taps = {"Canvas/HUD/PauseButton"},
         .layer = "Canvas/Dialogs/PauseMenu"},
        {.name = "level complete",
         .scene = "GamePlay",
         .shown = {"Canvas/Dialogs/LevelComplete"},
         .layer = "Canvas/Dialogs/LevelComplete"},
        // A time trial shows the best time badge where the time bonus goes.
        {.name = "time trial complete",
         .scene = "GamePlay",
         .shown = {"Canvas/Dialogs/LevelComplete", "Canvas/Dialogs/LevelComplete/BestTime"},
         .hidden = {"Canvas/Dialogs/LevelComplete/TimeBonus"},
         .layer = "Canvas/Dialogs/LevelComplete"},
        {.name = "level failed",
         .scene = "GamePlay",
         .shown = {"Canvas/Dialogs/LevelFailed", "Canvas/Dialogs/Reason"},
         .layer = "Canvas/Dialogs/LevelFailed",
         .alsoChecked = {"Canvas/Dialogs/Reason"}},
        {.name = "revive",
         .scene = "GamePlay",
         .shown = {"Canvas/Dialogs/ReviveLevel"},
         .layer = "Canvas/Dialogs/ReviveLevel"},
        {.name = "every level done",
         .scene = "GamePlay",
         .shown = {"Canvas/Dialogs/FinalComplete"},
         .layer = "Canvas/Dialogs/FinalComplete"},
        {.name = "rate us",
         .scene = "GamePlay",
         .shown = {"Canvas/Dialogs/RateUS"},
         .layer = "Canvas/Dialogs/RateUS"},
        {.name = "gameplay loading",
         .scene = "GamePlay",
         .shown = {"Canvas/LoadingScreen"},
         .layer = "Canvas/LoadingScreen",
         .opaqueLayer = true},
    };
    for (const ScreenState& state : states) {
        SCOPED_TRACE(state.name);
        TestScene scene;
        Reach(scene, state);
        if (::testing::Test::HasFatalFailure())
            continue;
        scene.Frame();
        ASSERT_EQ(platform::SceneManager::GetActiveScene().name, state.scene);
        // The same screen in a window of each common shape: the canvas is 720 high and as wide
        // as the shape makes it.
        for (float width : {1280.0f, 1152.0f, 960.0f, 1680.0f}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(width)) + " x 720");
            CheckLayout(scene.engine().UpdateFrameView({width, 720.0f}), state);
        }
    }
}

// The canvas rectangle that every mesh of the frame covers, seen through the frame's camera: on
// the car selection, the display car on show.
WidgetRect ShownMeshes(const FrameView& view) {
    const platform::CameraView& eye = view.camera;
    const glm::quat toEye = glm::inverse(eye.rotation);
    // Canvas pixels per unit of the view plane at one metre (the canvas is its height high).
    const float scale = view.canvasSize.y * 0.5f / std::tan(glm::radians(eye.fieldOfView) * 0.5f);
    WidgetRect box{view.canvasSize, {0.0f, 0.0f}};
    auto add = [&](const glm::mat4& model, glm::vec3 p) {
        const glm::vec3 local = toEye * (glm::vec3(model * glm::vec4(p, 1.0f)) - eye.position);
        if (local.z <= eye.nearClip)
            return;
        const glm::vec2 at{view.canvasSize.x * 0.5f + scale * local.x / local.z,
                           view.canvasSize.y * 0.5f - scale * local.y / local.z};
        box.min = glm::min(box.min, at);
        box.max = glm::max(box.max, at);
    };
    for (const auto& shape : view.meshes) {
        for (const platform::MeshInstance& m : shape) {
            for (int corner = 0; corner < 8; ++corner)
                add(m.model, {corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f,
                              corner & 4 ? 0.5f : -0.5f});
        }
    }
    for (const platform::MeshInstance& m : view.generalMeshes) {
        for (const platform::MeshVertex& v : m.mesh->vertices())
            add(m.model, v.position);
    }
    return box;
}

// The car selection's stat bars and the car's line of figures keep clear of the car on show,
// whichever car it is and wherever the turning camera stands, in a window of each common shape
// (the canvas is 720 high: 960 wide at 4:3 as 800 x 600 is, 1280 at 16:9 as 1280 x 720 and
// 1920 x 1080 are).
TEST(ScreenLayout, TheCarSelectionsStatsClearTheCarOnShow) {
    TestScene scene;
    game::RunSessionBootstrap();
    game::RegisterGameScenes(scene.engine().scenes());
    platform::SceneManager::LoadScene("PlayerSelection");
    Settle(scene);
    const std::size_t cars = game::GameContent::Instance().cars.size();
    ASSERT_GT(cars, 1u);
    for (std::size_t car = 0; car < cars; ++car) {
        SCOPED_TRACE("car " + std::to_string(car));
        // A whole turn of the camera, at 20 degrees a second.
        for (int step = 0; step < 18; ++step) {
            for (float width : {960.0f, 1280.0f}) {
                const FrameView& view = scene.engine().UpdateFrameView({width, 720.0f});
                const WidgetRect shown = ShownMeshes(view);
                ASSERT_LT(shown.min.x, shown.max.x) << "no car is on show";
                for (const WidgetView& w : view.widgets) {
                    if (w.kind != WidgetKind::Container &&
                        (Within(w.path, "PlayerSelection/Stats") ||
                         w.path == "PlayerSelection/Info")) {
                        EXPECT_FALSE(Overlap(w.rect, shown))
                            << Describe(w) << " runs into the car, drawn over ["
                            << static_cast<int>(shown.min.x) << "," << static_cast<int>(shown.min.y)
                            << " .. " << static_cast<int>(shown.max.x) << ","
                            << static_cast<int>(shown.max.y) << "] at " << width << " x 720";
                    }
                }
            }
            scene.Step(1.0f);
        }
        const FrameView& view = scene.engine().UpdateFrameView(kCanvas);
        const WidgetView* next = platform::FindWidget(view, "PlayerSelection/Next");
        if (car + 1 < cars) {
            ASSERT_TRUE(next && next->button && next->button->Tap());
        }
        Settle(scene);
    }
}

}  // namespace
