/*
 * Fills the authored item buttons once, then handles their taps as purchases against the shared
 * save record. A tap arrives with the item's index, is tested for price and ownership, and then
 * changes the record and saves it. The coin label and the car buttons are not touched by the
 * purchase itself: the late update reads them from the record again each frame.
 */
#include "menus/kvt_store_manager.h"

#include <string>

#include "platform/audio/audio_listener.h"
#include "platform/core/checked.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "session/kvt_save_load.h"
#include "session/save_data.h"

namespace game {

namespace {

// The child `name` of the button's object carrying a T, or nullptr with the scene-data fault.
template <class T>
T* ButtonPart(const platform::Button& button, std::string_view name) {
    const platform::Transform& parent = button.transform();
    for (int i = 0; i < parent.childCount(); ++i) {
        platform::GameObject& child = parent.GetChild(i)->gameObject();
        if (child.name() == name) {
            // The first child with the name decides: if it has no T, a later child of the same
            // name is not tried.
            if (T* part = child.GetComponent<T>())
                return part;
            break;
        }
    }
    platform::Log::Error("Scene data fault: store item button " + button.gameObject().Path() +
                         " has no child " + std::string(name) + " with the expected widget");
    return nullptr;
}

}  // namespace

void KVT_StoreManager::OnEnable() {
    if (Message)
        Message->text.clear();
}

void KVT_StoreManager::Start() {
    InitializeStore();
}

void KVT_StoreManager::LateUpdate() {
    UpdateCoins();
}

void KVT_StoreManager::InitializeStore() {
    for (std::size_t i = 0; i < VirtualItems.size(); ++i) {
        VirtualItem& item = VirtualItems[i];
        if (!item.ItemButton) {
            platform::Log::Error("Scene data fault: store item " + std::to_string(i) +
                                 " has no button");
            continue;
        }
        if (auto* name = ButtonPart<platform::Text>(*item.ItemButton, "Name"))
            name->text = item.Name;
        if (auto* price = ButtonPart<platform::Text>(*item.ItemButton, "Price"))
            price->text = std::to_string(item.Price);
        if (auto* icon = ButtonPart<platform::Image>(*item.ItemButton, "Icon"))
            icon->sprite = item.Icon;
        // The id is the index in VirtualItems, so it stays right when items before it were skipped
        // for want of a button. The listener looks the item up again by this id, so the list must
        // keep its order after Start.
        const int id = static_cast<int>(i);
        item.ItemButton->AddListener([this, id] { PurchaseVirtualItem(id); });
    }
}

bool KVT_StoreManager::AlreadyOwned(const VirtualItem& item) {
    const SaveData* save = SaveData::Instance();
    // A car index outside the record counts as not owned, which keeps the index below in bounds.
    // The button then stays enabled, and PurchaseVirtualItem refuses the tap.
    if (!save || item.ItemKey != VirtualItem::kCarKey || item.AmountToGive < 0 ||
        static_cast<std::size_t>(item.AmountToGive) >= save->Cars.size())
        return false;
    return save->Cars[static_cast<std::size_t>(item.AmountToGive)];
}

void KVT_StoreManager::PurchaseVirtualItem(int id) {
    const VirtualItem* item = platform::CheckedAt(VirtualItems, id, "VirtualItems");
    SaveData* save = SaveData::Instance();
    if (!item || !save)
        return;
    // The price is tested before ownership, so a player who is short of coins gets the message
    // even for a car that is owned.
    if (!CoinsCheck(item->Price)) {
        if (Message) {
            // Widened before subtracting, so the difference cannot overflow an int. A price of 500
            // with 320 coins gives 180 missing.
            const long long missing = static_cast<long long>(item->Price) - save->Coins;
            Message->text =
                "Not enough coins: " + item->Name + " needs " + std::to_string(missing) + " more";
        }
        return;
    }
    if (item->ItemKey == VirtualItem::kCarKey) {
        // Checked here as well as on the button, so two taps in one frame cannot pay twice for
        // one car; a car index outside the save record is a fault of the item list.
        bool owned = false;
        if (!platform::CheckedGet(save->Cars, item->AmountToGive, "Cars", &owned) || owned)
            return;
        save->Cars[static_cast<std::size_t>(item->AmountToGive)] = true;
    }
    // Each refusal has returned by now, so the car flag and the payment change together, and both
    // are in the record before it is saved.
    save->Coins -= item->Price;
    KVT_SaveLoad::SaveProgress();
    if (Message)
        Message->text = item->Name + " is yours!";
}

bool KVT_StoreManager::CoinsCheck(int amount) const {
    const SaveData* save = SaveData::Instance();
    // Without a save record nothing can be afforded, not even an item priced at zero.
    return save && save->Coins >= amount;
}

void KVT_StoreManager::UpdateCoins() {
    const SaveData* save = SaveData::Instance();
    if (Coins && save) {
        const std::string balance = std::to_string(save->Coins);
        if (Coins->text != balance)
            Coins->text = balance;
    }
    // A car that is owned is not for sale again.
    for (VirtualItem& item : VirtualItems) {
        if (item.ItemButton && item.ItemKey == VirtualItem::kCarKey)
            item.ItemButton->interactable = !AlreadyOwned(item);
    }
}

void KVT_StoreManager::CloseStore() {
    platform::Time::SetTimeScale(1.0f);
    platform::AudioListener::SetPause(false);
    gameObject().SetActive(false);
}

}  // namespace game
