// The reward tables from content (daily_rewards.json): any bytes are reported and leave the
// panels empty, never a crash.
#include "fuzz/fuzz_support.h"
#include "platform/sdk/daily_rewards.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Fixture& f = fuzzing::Fixture::Instance();
    f.engine().log().Clear();
    f.Put("daily_rewards.json", data, size);
    if (!platform::DailyRewards::Instance().LoadTables(f.Path("daily_rewards.json")) &&
        !f.Logged(platform::LogLevel::Error))
        fuzzing::Fail("tables refused without an error line");
    return 0;
}
