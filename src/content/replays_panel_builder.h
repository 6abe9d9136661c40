#pragma once

namespace platform {
class GameObject;
}

namespace game {

// The main menu's replays screen (hidden) and the button that opens it, where the front end
// keeps runs. Returns the screen, or nullptr where no runs are kept.
platform::GameObject* MakeReplaysScreen(platform::GameObject* canvas);

}  // namespace game
