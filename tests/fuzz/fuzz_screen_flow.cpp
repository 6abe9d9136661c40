// The screen flow (content/scene_flow.json), one section as the level selection reads it.
#include "content/screen_flow.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Fixture& f = fuzzing::Fixture::Instance();
    f.engine().log().Clear();
    f.Put("scene_flow.json", data, size);
    const std::string path = f.Path("scene_flow.json");
    std::string error;
    auto loaded = game::LoadScreenFlow(path, "LevelSelection", game::ScreenFlow{}, &error);
    if (!loaded && error.empty())
        fuzzing::Fail("refused without a reason");
    return 0;
}
