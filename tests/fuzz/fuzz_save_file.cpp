// The save file as the game reads it at start: any bytes must load into a record the screens can
// use, and leave a file that the next start loads quietly into the same record.
#include <memory>

#include "fuzz/fuzz_support.h"
#include "session/kvt_save_load.h"
#include "session/save_data.h"

using game::KVT_SaveLoad;
using game::SaveData;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Fixture& f = fuzzing::Fixture::Instance();
    f.engine().log().Clear();
    f.Put("SavedGame.json", data, size);

    SaveData::SetInstance(std::make_unique<SaveData>());
    KVT_SaveLoad::LoadProgress();
    const SaveData& live = *SaveData::Instance();
    if (live.Coins < 0)
        fuzzing::Fail("negative coins after load");
    if (live.Cars.size() < static_cast<std::size_t>(SaveData::kDefaultCarCount))
        fuzzing::Fail("car list shorter than the default after load");
    if (live.currentCar < 0 || static_cast<std::size_t>(live.currentCar) >= live.Cars.size())
        fuzzing::Fail("current car outside the car list after load");
    const std::string loaded = live.ToJsonText();

    f.engine().log().Clear();
    SaveData::SetInstance(std::make_unique<SaveData>());
    KVT_SaveLoad::LoadProgress();
    if (f.Logged(platform::LogLevel::Warning) || f.Logged(platform::LogLevel::Error))
        fuzzing::Fail("the file left by a load does not load quietly");
    if (SaveData::Instance()->ToJsonText() != loaded)
        fuzzing::Fail("the file left by a load reads back differently");
    return 0;
}
