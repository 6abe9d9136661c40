#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "session/scene_names.h"

namespace game {

// The authored values of one screen in content/scene_flow.json: which scene leads to which,
// and whether an interstitial comes before the next scene. A member the file leaves out keeps
// the value given here.
struct ScreenFlow {
    Scenes PreviousScene = Scenes::MainMenu;
    Scenes NextScene = Scenes::GamePlay;
    bool LoadingSequence = false;
    int LoadingSequenceID = 0;
    // Level selection only: whether the grids follow the player's progress.
    bool Locked = true;

    static constexpr const char* kFileName = "scene_flow.json";
};

// The scene value named `name` ("LevelSelection"), or nullopt.
std::optional<Scenes> SceneNamed(std::string_view name);

// The section `screen` of the file over `defaults`. A broken file or section gives nullopt with
// one line in `error` naming the file, the JSON path of the field and what is wrong.
std::optional<ScreenFlow> LoadScreenFlow(const std::string& path, std::string_view screen,
                                         const ScreenFlow& defaults, std::string* error);

}  // namespace game
