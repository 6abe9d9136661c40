#pragma once

namespace platform {
class GameObject;
}

namespace game {

// The "Race your best" switch along the bottom of `panel` (the level selection's sky choice).
void MakeRaceBestToggle(platform::GameObject* panel);

}  // namespace game
