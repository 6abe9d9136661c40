// The coin-store items (content/store_items.json), read against a catalogue of six cars.
#include "content/store_items_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Fixture& f = fuzzing::Fixture::Instance();
    f.engine().log().Clear();
    f.Put("store_items.json", data, size);
    const std::string path = f.Path("store_items.json");
    std::string error;
    auto loaded = game::LoadStoreItems(path, 6, &error);
    if (!loaded && error.empty())
        fuzzing::Fail("refused without a reason");
    return 0;
}
