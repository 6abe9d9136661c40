// Ghost files (the fastest run of a level, kept in the data folder): any bytes give a ghost or a
// reason, and a ghost that parses writes out as one that parses again.
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "gameplay/ghost_track.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Fixture::Instance().engine().log().Clear();
    std::string error;
    auto ghost =
        game::GhostTrack::Parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!ghost) {
        if (error.empty())
            fuzzing::Fail("refused without a reason");
        return 0;
    }
    // The ghost car asks for any moment of a run, however long the player takes.
    for (float at : {0.0f, ghost->duration, 1.0e6f, 3.0e38f, -1.0f})
        (void)ghost->At(at);
    const std::string written = ghost->Serialize();
    auto again = game::GhostTrack::Parse(written, error);
    // Poses are normalised on reading, so the text may move in the last digit; it must load.
    if (!again)
        fuzzing::Fail("a parsed ghost does not parse after writing it out");
    return 0;
}
