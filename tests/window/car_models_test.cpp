#include <gtest/gtest.h>

#include <vector>

#include "game_window.h"
#include "gameplay/rotate_cam.h"
#include "menus/kvt_player_selection.h"
#include "platform/core/game_object.h"

namespace {

using platform::GameObject;
using window_test::GameWindow;

// Which pixels of the picture's middle (the turntable, below the name and the bars and above
// the buttons) differ from `background`: where something stands in front of it.
std::vector<bool> Silhouette(const std::vector<unsigned char>& picture,
                             const std::vector<unsigned char>& background, int w, int h) {
    std::vector<bool> mask(picture.size() / 4);
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const int x = static_cast<int>(i) % w, y = static_cast<int>(i) / w;
        if (x < w * 3 / 10 || x > w * 7 / 10 || y < h * 41 / 100 || y > h * 74 / 100)
            continue;
        int difference = 0;
        for (std::size_t c = 0; c < 3; ++c)
            difference += std::abs(picture[i * 4 + c] - background[i * 4 + c]);
        mask[i] = difference > 24;
    }
    return mask;
}

// The car selection with its camera held still: the first two cars, each its own model, cover
// different parts of the picture, not the same boxes in another colour.
TEST_F(GameWindow, TheCarSelectionShowsEachCarInItsOwnShape) {
    ASSERT_TRUE(WaitForWidget("Canvas/ConsentPanel/Accept", 2.0f));
    Click("Canvas/ConsentPanel/Accept");
    ASSERT_TRUE(WaitForWidget("Canvas/Play", 10.0f));
    Click("Canvas/Play");
    ASSERT_TRUE(WaitForScene("PlayerSelection", 10.0f));
    ASSERT_TRUE(WaitForWidget("PlayerSelection/Next", 5.0f));
    GameObject* camera = GameObject::Find("Main Camera");
    ASSERT_NE(camera, nullptr);
    camera->GetComponent<game::RotateCam>()->SetEnabled(false);
    auto* screen =
        GameObject::Find("PlayerSelectionController")->GetComponent<game::KVT_PlayerSelection>();
    ASSERT_GE(screen->Players.size(), 2u);

    int w = 0, h = 0;
    // Car `car` on the turntable, or none for -1.
    auto picture = [&](int car) {
        if (car < 0) {
            for (const game::PlayerAttributes& p : screen->Players)
                p.PlayerObject->SetActive(false);
        } else {
            screen->current = car;
            screen->GetPlayerInfo();
        }
        Frames(2);
        return app->ReadPixels(&w, &h);
    };
    const std::vector<unsigned char> empty = picture(-1);
    const std::vector<bool> first = Silhouette(picture(0), empty, w, h);
    Keep("car_selection_first");
    const std::vector<bool> second = Silhouette(picture(1), empty, w, h);
    Keep("car_selection_second");
    std::size_t covered[2] = {0, 0}, apart = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        covered[0] += first[i];
        covered[1] += second[i];
        apart += first[i] != second[i];
    }
    // Both cars fill a good part of the picture (the camera stands back far enough for the
    // figures above the car to stay clear of it), and they differ over a tenth of what the two
    // cover together.
    EXPECT_GT(covered[0], first.size() / 80);
    EXPECT_GT(covered[1], first.size() / 80);
    EXPECT_GT(apart, (covered[0] + covered[1]) / 10);
}

}  // namespace
