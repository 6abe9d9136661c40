/*
 * Copies the saved coin count into the label; without a label or save data it does nothing.
 */
#include "menus/store_manager.h"

#include <string>

#include "platform/ui/text.h"
#include "session/save_data.h"

namespace game {

void StoreManager::CheckCoins() {
    const SaveData* save = SaveData::Instance();
    if (coins && save)
        coins->text = std::to_string(save->Coins);
}

}  // namespace game
