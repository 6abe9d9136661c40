#include "content/store_items_file.h"

#include <limits>

#include "platform/storage/content_reader.h"
#include "services/virtual_item.h"

namespace game {

std::optional<std::vector<StoreItemRecord>> LoadStoreItems(const std::string& path, int carCount,
                                                           std::string* error) {
    platform::ContentReader r(path);
    std::optional<platform::Json> root = platform::ReadContentFile(path, r);
    std::vector<StoreItemRecord> items;
    if (root) {
        r.OnlyKnown(*root, "$", {"$schema", "items"});
        if (const platform::Json* list = r.Array(*root, "$", "items")) {
            for (std::size_t i = 0; i < list->size() && r.ok(); ++i) {
                const platform::Json& entry = (*list)[i];
                const std::string at = platform::ContentReader::Index("$.items", i);
                r.OnlyKnown(entry, at, {"Name", "ItemKey", "Price", "AmountToGive", "Icon"});
                StoreItemRecord item;
                item.Name = r.String(entry, at, "Name");
                item.ItemKey = r.String(entry, at, "ItemKey");
                if (r.ok() && item.ItemKey != VirtualItem::kCarKey)
                    r.Fail(at + ".ItemKey",
                           "is \"" + item.ItemKey + "\"; the store sells only \"Car\"");
                item.Price = r.Int(entry, at, "Price", 0, std::numeric_limits<int>::max());
                item.AmountToGive = r.Int(entry, at, "AmountToGive", 0, carCount - 1);
                item.Icon = r.String(entry, at, "Icon", std::string());
                items.push_back(std::move(item));
            }
        }
    }
    if (!r.ok()) {
        if (error)
            *error = r.error();
        return std::nullopt;
    }
    return items;
}

}  // namespace game
