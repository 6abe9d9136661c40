#pragma once

namespace platform {
class GameObject;
}

namespace game {

class OptionsScreen;

// The options screen as a hidden panel under `parent` (a screen's canvas or a level's dialogs),
// with its two pages, the general settings and the bindings.
OptionsScreen* BuildOptionsScreen(platform::GameObject* parent);

}  // namespace game
