/*
 * Hands its object to the platform's keep-across-loads call at start.
 */
#include "gameplay/dont_destroy.h"

#include "platform/core/game_object.h"

namespace game {

void DontDestroy::Start() {
    platform::GameObject::DontDestroyOnLoad(&gameObject());
}

}  // namespace game
