// The controls file ($XDG_CONFIG_HOME/stuntyard/controls.json): bindings that read must write
// out and read back as the same bindings.
#include "fuzz/fuzz_support.h"
#include "window/controls_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto controls = desktop::ControlsConfig::FromJson(text, &error);
    if (!controls) {
        if (error.empty())
            fuzzing::Fail("refused without a reason");
        return 0;
    }
    const std::string written = controls->ToJson();
    auto again = desktop::ControlsConfig::FromJson(written, &error);
    if (!again)
        fuzzing::Fail("written bindings do not read back");
    if (again->ToJson() != written)
        fuzzing::Fail("written bindings read back as other bindings");
    return 0;
}
