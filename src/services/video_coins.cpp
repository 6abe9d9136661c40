/*
 * Credits coins to the save record with an addition that saturates instead of overflowing, then
 * stores the progress.
 */
#include "services/video_coins.h"

#include "platform/core/saturating.h"
#include "session/kvt_save_load.h"
#include "session/save_data.h"

namespace game {

void PayVideoCoins(int coins) {
    SaveData* save = SaveData::Instance();
    if (!save)
        return;
    save->Coins = platform::SaturatingAdd(save->Coins, coins);
    KVT_SaveLoad::SaveProgress();
}

}  // namespace game
