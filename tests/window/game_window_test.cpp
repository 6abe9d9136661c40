#include <gtest/gtest.h>

#include <string>

#include "content/game_content.h"
#include "game_window.h"
#include "gameplay/game_play_manager.h"
#include "platform/core/checked.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/render/frame_view.h"
#include "runs/level_start.h"
#include "session/game_manager.h"

namespace {

using window_test::GameWindow;

// The shipped game in a window: through the consent gate (with the keyboard) and the splash to
// the main menu, where the mouse taps Play, then into the first career level, driven with the
// keyboard.
TEST_F(GameWindow, FromTheConsentScreenToTheMenuAndIntoALevelThatTheKeyboardDrives) {
    Seconds(0.2f);
    Keep("game_consent");
    ASSERT_TRUE(Shown("Canvas/ConsentPanel/Accept"));
    // The keyboard alone: Tab walks the buttons, Enter taps the one in focus.
    for (int i = 0; i < 4 && app->focusPath() != "Canvas/ConsentPanel/Accept"; ++i) {
        Key(SDLK_TAB, true);
        Key(SDLK_TAB, false);
        Seconds(0.05f);
    }
    ASSERT_EQ(app->focusPath(), "Canvas/ConsentPanel/Accept");
    Key(SDLK_RETURN, true);
    Key(SDLK_RETURN, false);
    Seconds(6.0f);
    Keep("game_menu");
    ASSERT_TRUE(Shown("Canvas/Play"));
    Click("Canvas/Play");
    for (int i = 0; i < 16 && scene.engine().activeScene().name() == "MainMenu"; ++i)
        Seconds(0.5f);
    EXPECT_EQ(scene.engine().activeScene().name(), "PlayerSelection");
    Keep("game_car_selection");

    std::string error;
    ASSERT_TRUE(game::PrepareLevelStart({"career", 1, "", false}, &error)) << error;
    platform::SceneManager::LoadScene("GamePlay");
    Seconds(6.0f);  // the intro and the countdown
    platform::GameObject* holder = platform::GameObject::FindWithTag("GameController");
    auto* director = holder ? holder->GetComponent<game::GamePlayManager>() : nullptr;
    ASSERT_TRUE(director && director->PlayerCar);
    const platform::FrameView& v = app->view();
    ASSERT_TRUE(v.camera.present);
    ASSERT_TRUE(v.sky.present);
    EXPECT_GT(v.meshCount(), 10u);

    glm::vec3 start = director->PlayerCar->transform().position();
    Key(SDLK_UP, true);
    Seconds(3.0f);
    Key(SDLK_UP, false);
    glm::vec3 moved = director->PlayerCar->transform().position() - start;
    EXPECT_GT(glm::length(moved), 5.0f);
    Keep("game_level");

    int w = 0;
    int h = 0;
    std::vector<unsigned char> p = app->ReadPixels(&w, &h);
    auto at = [&](int x, int y) {
        std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
        return glm::vec3(p[i], p[i + 1], p[i + 2]) / 255.0f;
    };
    // The sky at the top (the chase camera looks slightly down at the car): between the
    // horizon's colour and the zenith's, nearer the zenith, unless a cloud drifts there.
    int skyColumns = 0;
    for (int x : {w / 5, w / 2, w * 4 / 5}) {
        glm::vec3 top = at(x, 2);
        glm::vec3 along = v.sky.zenith - v.sky.horizon;
        float t = glm::dot(top - v.sky.horizon, along) / glm::dot(along, along);
        glm::vec3 onGradient = v.sky.horizon + std::clamp(t, 0.0f, 1.0f) * along;
        skyColumns += t > 0.3f && glm::length(top - onGradient) < 0.08f ? 1 : 0;
    }
    EXPECT_GE(skyColumns, 2);
    // The car, in its catalogue colour (its model's paint), near the middle of the picture.
    const game::CarRecord* car = platform::CheckedAt(
        game::GameContent::Instance().cars, game::GameManager::Instance().CurrentPlayer, "cars");
    ASSERT_TRUE(car);
    const glm::vec4 carColour = car->colour;
    int near = 0;
    for (int y = h / 3; y < h * 5 / 6; y += 2) {
        for (int x = w / 3; x < w * 2 / 3; x += 2) {
            glm::vec3 c = at(x, y);
            glm::vec3 want(carColour);
            // Shading darkens or lightens the body; the hue stays.
            float len = glm::length(c) * glm::length(want);
            near += len > 0.0f && glm::dot(c, want) / len > 0.98f && glm::length(c) > 0.2f;
        }
    }
    EXPECT_GT(near, 200);
}

}  // namespace
