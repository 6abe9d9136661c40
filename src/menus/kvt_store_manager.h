#pragma once

#include <vector>

#include "platform/core/behaviour.h"
#include "services/virtual_item.h"

namespace platform {
class Text;
}

namespace game {

// The coin store panel: item buttons built from the authored list, purchases paid in coins,
// and a coin label that follows the balance every frame.
//
// What an item gives: an item of kind "Car" makes car AmountToGive owned, and is refused while
// that car is owned already; any other kind only takes the coins.
class KVT_StoreManager : public platform::Behaviour {
  public:
    // In display order; the index is the item id.
    std::vector<VirtualItem> VirtualItems;
    platform::Text* Coins = nullptr;
    // What the last tap on an item did: bought, or how many coins are missing. Cleared each
    // time the store opens.
    platform::Text* Message = nullptr;

    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;

    // Writes each item into its button's "Name", "Price" and "Icon" children and binds the
    // button to the purchase of that item. Once, when the panel first becomes active.
    void InitializeStore();
    void PurchaseVirtualItem(int id);
    bool CoinsCheck(int amount) const;
    // The balance into Coins; every frame, after movement.
    void UpdateCoins();
    // Normal game time, audio on, panel hidden.
    void CloseStore();

  private:
    // A car item whose car is owned already.
    static bool AlreadyOwned(const VirtualItem& item);
};

}  // namespace game
