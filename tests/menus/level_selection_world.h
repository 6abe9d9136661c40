/*
 * Builds the level selection scene from code and gives tests short commands to drive it. The
 * constructor fills the controller's fields but runs no frame, so a test can still change the
 * switches, lengths and button names before the screen starts. Open then installs a progress
 * record and runs the first frame, and Enter goes through the controller's own mode commands, so
 * its gates apply. OpenPrefix and EventNames read back what came of it.
 */
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "level/level_tracks.h"
#include "menus/kvt_level_selection.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "session/game_manager.h"
#include "session/save_data.h"
#include "support/test_scene.h"

namespace screens_test {

// The level selection scene made in code: the panels, a grid of buttons per track (named as the
// test asks), the notice panel with its image child, the loading bar and the controller. Scenes
// "PlayerSelection" and "GamePlay" exist with one marker object each.
struct LevelSelectionWorld {
    // The controller's popUp list keeps pointers to these sprites. A deque leaves its elements in
    // place as it grows, where a vector could move them and leave the pointers dangling. Standing
    // before scene, the sprites and the clip are also destroyed after it.
    std::deque<platform::Sprite> notices;
    platform::AudioClip click{"click", 0.2f};
    testing_support::TestScene scene;
    game::KVT_LevelSelection* screen = nullptr;
    platform::Image* noticeImage = nullptr;

    explicit LevelSelectionWorld(platform::EngineConfig config = {},
                                 std::vector<std::string> names = Numbered(6))
        : scene(config) {
        scene.engine().scenes().Register("PlayerSelection",
                                         [] { platform::GameObject::Create("car-screen"); });
        scene.engine().scenes().Register("GamePlay",
                                         [] { platform::GameObject::Create("gameplay"); });
        scene.engine().BeginBuild();
        platform::GameObject* root = scene.Make("LevelSelectionController");
        screen = root->AddComponent<game::KVT_LevelSelection>();
        game::KVT_LevelSelection& s = *screen;
        // Two fields differ only in the case of their first letter: levelSelection is the whole
        // page, LevelSelection the panel of grids inside it, beside the mode list.
        s.levelSelection = scene.Make("LevelPage");
        s.modeSelection = scene.Make("ModeSelection", s.levelSelection);
        s.LevelSelection = scene.Make("Levels", s.levelSelection);
        s.LevelSelection->SetActive(false);
        struct Grid {
            const char* name;
            platform::GameObject** panel;
            platform::RectTransform** content;
            std::vector<platform::Button*>* buttons;
        };
        // Each row holds the addresses of one track's fields, so a single loop can fill all four
        // tracks. The Special row uses contentrace; the names do not match, the pairing does.
        for (Grid g :
             {Grid{"Career", &s.LevelsPanel, &s.content, &s.levelButtonsCareer},
              Grid{"Special", &s.LevelsPanelSpecial, &s.contentrace, &s.levelButtonsSpecial},
              Grid{"Mega", &s.LevelsPanelMegaRamp, &s.contentmega, &s.levelButtonsMegaRamp},
              Grid{"Time", &s.LevelsPaneltime, &s.contenttime, &s.levelButtonsTime}}) {
            *g.panel = scene.Make(std::string(g.name) + "Panel", s.LevelSelection);
            (*g.panel)->SetActive(false);
            platform::GameObject* content = scene.Make("Content", *g.panel);
            // The x of -250 is none of the scroll starts the tests expect (0 or 593), so a grid
            // that was never scrolled shows up. The y of 40 and z of 2 must survive the scroll.
            content->transform().SetPosition({-250.0f, 40.0f, 2.0f});
            *g.content = content->AddComponent<platform::RectTransform>();
            for (const std::string& name : names)
                g.buttons->push_back(scene.Add<platform::Button>(name, content));
        }
        s.skySelection = scene.Make("SkySelection");
        s.skySelection->SetActive(false);
        s.popupPanel = scene.Make("Notice");
        s.popupPanel->SetActive(false);
        noticeImage = scene.Add<platform::Image>("NoticePicture", s.popupPanel);
        for (int i = 0; i < 4; ++i) {
            // Each picture has its own width, 100, 110, 120 and 130, so a notice that kept the
            // size of another one can be told apart.
            notices.push_back({"notice" + std::to_string(i), {100.0f + 10.0f * i, 50.0f}});
            s.popUp.push_back(&notices.back());
        }
        s.LoadingScreen = scene.Make("LoadingScreen");
        s.FillBar = scene.Add<platform::Image>("FillBar", s.LoadingScreen);
        s.loadingCaption = scene.Add<platform::Text>("Loading", s.LoadingScreen);
        s.levelNames = {{1, "Warm-up"}};
        s.ButtonClick = scene.Add<platform::AudioSource>("ButtonClick");
        s.ButtonClick->clip = &click;
        scene.engine().EndBuild();
    }

    static std::vector<std::string> Numbered(int count) {
        std::vector<std::string> names;
        for (int i = 1; i <= count; ++i)
            names.push_back(std::to_string(i));
        return names;
    }

    // Installs `record` as the live save record of a session already started, then runs the
    // screen's start-up.
    void Open(const game::SaveData& record) {
        // The flag and the record must be in place before the frame, because start-up reads them
        // there. A test of the first visit skips Open and calls Frame itself. The record is
        // copied, so the caller's own stays unchanged.
        game::GameManager::Instance().Initialized = true;
        game::SaveData::SetInstance(std::make_unique<game::SaveData>(record));
        scene.Frame();
    }

    // Free has no grid of its own and falls to the career buttons here.
    std::vector<platform::Button*>& Buttons(game::Track track) {
        switch (track) {
            case game::Track::Special:
                return screen->levelButtonsSpecial;
            case game::Track::MegaRamp:
                return screen->levelButtonsMegaRamp;
            case game::Track::Time:
                return screen->levelButtonsTime;
            default:
                return screen->levelButtonsCareer;
        }
    }

    // Enters the mode by its command.
    void Enter(game::Track track) {
        switch (track) {
            case game::Track::Career:
                return screen->CareerMode();
            case game::Track::Special:
                return screen->SpecialMode();
            case game::Track::MegaRamp:
                return screen->MegaRampMode();
            case game::Track::Time:
                return screen->TimeMode();
            case game::Track::Free:
                return screen->FreeMode();
        }
    }

    // How many buttons of the open grid can be pressed, checking they form a prefix.
    int OpenPrefix() const {
        // Counts up to the first closed button, then looks for an open one behind it. Open, open,
        // closed gives 2; open, closed, open gives -1, which matches no expected count.
        int open = 0;
        for (platform::Button* b : screen->LevelButtons) {
            if (!b->interactable)
                break;
            ++open;
        }
        for (std::size_t i = static_cast<std::size_t>(open); i < screen->LevelButtons.size(); ++i)
            if (screen->LevelButtons[i]->interactable)
                return -1;
        return open;
    }

    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& e : platform::AnalyticsSdk::Current().events())
            names.push_back(e.name + "=" + e.value);
        return names;
    }
};

}  // namespace screens_test
