/*
 * Keeps the objective count and the lost status, and passes level events on to the current scene's
 * controller. The controller is looked up by tag on each call and not kept, so no pointer to it
 * outlives a scene change. Without a controller the count and status still change and only the
 * notification is dropped.
 */
#include "session/game_manager.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/service_registry.h"
#include "session/level_events.h"

namespace game {

GameManager& GameManager::Instance() {
    return platform::Service<GameManager>();
}

LevelEvents* GameManager::FindLevelController() {
    platform::GameObject* holder = platform::GameObject::FindWithTag("GameController");
    if (!holder)
        return nullptr;
    LevelEvents* controller = holder->GetComponent<LevelEvents>();
    if (!controller) {
        platform::Log::Error("Scene data fault: object tagged GameController (" + holder->Path() +
                             ") has no level controller");
    }
    return controller;
}

void GameManager::TaskComplete() {
    // Lowered before the controller is told, so its check sees the new count.
    if (Objectives > 0)
        --Objectives;
    if (LevelEvents* controller = FindLevelController())
        controller->OnLevelCheck(0);
}

void GameManager::GameLoose(int reasonIndex) {
    if (GameStatus == "Loose") {
        platform::Log::Warning("Game loose being called multiple times !");
        return;
    }
    // Set before the notification, so a second GameLoose raised from inside OnLevelCheck stops at
    // the test above.
    GameStatus = "Loose";
    if (LevelEvents* controller = FindLevelController())
        controller->OnLevelCheck(reasonIndex);
}

void GameManager::PauseTimer() {
    if (LevelEvents* controller = FindLevelController())
        controller->SetTimerPaused(true);
}

void GameManager::ResumeTimer() {
    if (LevelEvents* controller = FindLevelController())
        controller->SetTimerPaused(false);
}

void GameManager::HoldClockAtFinish() {
    if (LevelEvents* controller = FindLevelController())
        controller->HoldClockAtFinish();
}

}  // namespace game
