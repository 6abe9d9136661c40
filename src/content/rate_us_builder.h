#pragma once

namespace platform {
class GameObject;
}

namespace game {

class GameContent;

// The rate-us dialog of the gameplay scene, hidden until the level controller offers it: a
// frame whose first child is the headline image, and five star buttons. Returns the dialog.
platform::GameObject* BuildRateUsDialog(platform::GameObject* parent, GameContent& content);

}  // namespace game
