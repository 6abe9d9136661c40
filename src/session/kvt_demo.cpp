/*
 * Forwards each call to the single GameManager, so the component holds no state and several of
 * them act alike.
 */
#include "session/kvt_demo.h"

#include "session/game_manager.h"

namespace game {

void KVTDemo::TaskComplete() {
    GameManager::Instance().TaskComplete();
}

void KVTDemo::GameLoose(int index) {
    GameManager::Instance().GameLoose(index);
}

void KVTDemo::PauseTimer() {
    GameManager::Instance().PauseTimer();
}

void KVTDemo::ResumeTimer() {
    GameManager::Instance().ResumeTimer();
}

}  // namespace game
