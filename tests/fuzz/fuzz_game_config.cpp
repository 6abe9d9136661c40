// The build's config.json: any bytes are reported as faults and leave the defaults, never a
// crash.
#include "fuzz/fuzz_support.h"
#include "services/game_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Fixture& f = fuzzing::Fixture::Instance();
    f.engine().log().Clear();
    f.Put("config.json", data, size);
    game::GameConfig config;
    config.LoadFile(f.Path("config.json"));
    return 0;
}
