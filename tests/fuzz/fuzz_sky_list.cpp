// The sky choices (content/skies.json).
#include "content/sky_list.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Fixture& f = fuzzing::Fixture::Instance();
    f.engine().log().Clear();
    f.Put("skies.json", data, size);
    const std::string path = f.Path("skies.json");
    std::string error;
    auto loaded = game::LoadSkyList(path, &error);
    // A refusal must come with a reason, so an empty result beside an empty `error` fails; a list
    // that loads passes, whatever entries it holds.
    if (!loaded && error.empty())
        fuzzing::Fail("refused without a reason");
    return 0;
}
