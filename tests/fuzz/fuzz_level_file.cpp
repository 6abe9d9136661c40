// A level file from content/levels: any bytes give a level or one line saying what is wrong, never
// a crash.
#include "fuzz/fuzz_support.h"
#include "level/level_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Fixture& f = fuzzing::Fixture::Instance();
    f.engine().log().Clear();
    f.Put("level.json", data, size);
    const std::string path = f.Path("level.json");
    std::string error;
    auto loaded = game::LoadLevelFile(path, &error);
    if (!loaded && error.empty())
        fuzzing::Fail("refused without a reason");
    return 0;
}
