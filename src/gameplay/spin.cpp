/*
 * Sums the turn owed and applies it in one rotation when viewed: 0.5 s unseen at 120 degrees per
 * second owes 60.
 */
#include "gameplay/spin.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/engine/engine.h"

namespace game {

void Spin::Update() {
    owedDegrees_ += degreesPerSecond * platform::Time::deltaTime();
    if (!platform::Engine::Current().viewed())
        return;
    transform().Rotate({0.0f, owedDegrees_, 0.0f});
    owedDegrees_ = 0.0f;
}

}  // namespace game
