// Headless run scripts: any text is either a list of commands or "line N: why".
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "runs/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto script =
        game::Script::Parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!script && error.empty())
        fuzzing::Fail("refused without a reason");
    return 0;
}
