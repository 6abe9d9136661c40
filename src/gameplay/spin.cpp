#include "gameplay/spin.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace game {

void Spin::Update() {
    transform().Rotate({0.0f, degreesPerSecond * platform::Time::deltaTime(), 0.0f});
}

}  // namespace game
