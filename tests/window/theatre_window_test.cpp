#include <cmath>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "game_window.h"
#include "gameplay/game_play_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/service_registry.h"
#include "platform/render/render_settings.h"
#include "runs/replay_desk.h"

namespace {

using window_test::GameWindow;

class TheatreWindow : public GameWindow {
  protected:
    // Watches a still run of career level 2 in the window, past its intro, paused.
    void WatchAStillRun() {
        desk.emplace(scene.engine(), "test");
        app->UseReplayDesk(*desk);
        game::Replay run;
        run.version = "test";
        run.mode = "career";
        run.level = 2;
        run.frames.assign(60 * 12, game::ReplayFrame{1.0f / 60.0f, {}});
        const std::string file = platform::PathJoin(scene.dataPath(), "still.replay");
        ASSERT_TRUE(platform::WriteFileAtomic(file, run.Serialize()));
        std::string error;
        ASSERT_TRUE(desk->WatchFile(file, &error)) << error;
        desk->theatre().Seek(60 * 11);
        desk->theatre().SetPaused(true);
        Frames(2);
    }

    // Where the theatre's camera stands from the car: its bearing about the car (radians) and
    // its distance.
    glm::vec2 Orbit() {
        platform::GameObject* holder = platform::GameObject::FindWithTag("GameController");
        auto* director = holder ? holder->GetComponent<game::GamePlayManager>() : nullptr;
        const auto& camera = platform::Service<platform::RenderState>().cameraOverride;
        EXPECT_TRUE(director && director->PlayerCar && camera);
        if (!director || !director->PlayerCar || !camera)
            return glm::vec2(0.0f);
        const glm::vec3 off = camera->position - director->PlayerCar->transform().position();
        return {std::atan2(off.x, -off.z), glm::length(off)};
    }

    void Mouse(Uint32 type, int x, int y, int dx = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.xrel = dx;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        Push(e);
    }

    std::optional<game::ReplayDesk> desk;
};

// The orbit camera of a replay turns with a drag over the view, as far as the drag goes, and
// stays where it was left; the wheel pulls it in. From the chase camera a drag turns nothing.
TEST_F(TheatreWindow, TheOrbitCameraFollowsAMouseDragAndTheWheelZooms) {
    WatchAStillRun();
    ASSERT_TRUE(desk->playing());
    Mouse(SDL_MOUSEBUTTONDOWN, 640, 300);
    Mouse(SDL_MOUSEMOTION, 740, 300, 100);
    Mouse(SDL_MOUSEBUTTONUP, 740, 300);
    Frames(1);
    EXPECT_FALSE(platform::Service<platform::RenderState>().cameraOverride.has_value());

    Click("Theatre/Bar/Camera");
    Click("Theatre/Bar/Camera");
    ASSERT_EQ(desk->theatre().camera().view(), game::TheatreCamera::View::Orbit);
    const glm::vec2 before = Orbit();
    Mouse(SDL_MOUSEBUTTONDOWN, 640, 300);
    for (int i = 1; i <= 3; ++i)
        Mouse(SDL_MOUSEMOTION, 640 + 100 * i, 300, 100);
    Mouse(SDL_MOUSEBUTTONUP, 940, 300);
    Frames(1);
    const glm::vec2 dragged = Orbit();
    // 300 pixels at 0.005 radians each; what drift there was before the drag is a few frames'.
    EXPECT_NEAR(std::remainder(dragged.x - before.x, 6.2831853f), 1.5f, 0.05f);
    Frames(30);
    EXPECT_NEAR(Orbit().x, dragged.x, 1e-4f) << "the orbit drifted on after the drag";

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Push(wheel);
    Frames(1);
    EXPECT_NEAR(Orbit().y / dragged.y, std::exp(-0.3f), 0.01f);
    Keep("theatre-orbit");
}

}  // namespace
