#include "session/session_bootstrap.h"

#include <memory>

#include "session/game_manager.h"
#include "session/kvt_save_load.h"
#include "session/player_options.h"
#include "session/save_data.h"

namespace game {

void RunSessionBootstrap() {
    GameManager& session = GameManager::Instance();
    if (session.Initialized)
        return;
    SaveData::SetInstance(std::make_unique<SaveData>());
    KVT_SaveLoad::LoadProgress();
    // The player's sound, music volume and control scheme as last left.
    PlayerOptions::Current();
    session.Initialized = true;
}

}  // namespace game
