// The records file of best times and medals (records.json in the data folder).
#include "fuzz/fuzz_support.h"
#include "platform/storage/storage.h"
#include "session/best_times.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Fixture& f = fuzzing::Fixture::Instance();
    f.engine().log().Clear();
    f.Put("records.json", data, size);
    const std::string path = f.Path("records.json");
    game::BestTimes records;
    records.Load(path);
    // Whatever was read writes out as a file that reads back to the same records.
    const std::string written = records.ToJsonText();
    platform::DeleteFile(path + ".bad.1");
    if (!platform::WriteFileAtomic(path, written))
        fuzzing::Fail("cannot write the records back");
    game::BestTimes again;
    again.Load(path);
    if (again.ToJsonText() != written)
        fuzzing::Fail("the records do not read back as written");
    return 0;
}
