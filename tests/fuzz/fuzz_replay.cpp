// Replay files. The input is the body of a replay (its header and frame lines); it is stamped
// with its own digest line first, so that the fuzzer gets past the check into the parser (a wrong
// digest is refused up front). A replay that parses must write out as a replay that parses again
// to the same text.
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "runs/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const std::string text = body + "{\"sha256\":\"" + platform::Sha256Hex(body) + "\"}\n";
    std::string error;
    auto replay = game::Replay::Parse(text, "1.0", error);
    if (!replay) {
        if (error.empty())
            fuzzing::Fail("refused without a reason");
        return 0;
    }
    const std::string written = replay->Serialize();
    auto again = game::Replay::Parse(written, "1.0", error);
    if (!again)
        fuzzing::Fail("a parsed replay does not parse after writing it out");
    if (again->Serialize() != written)
        fuzzing::Fail("a replay written twice differs");
    // Once a run: the first replay that parses, grown to the most frames a recording may hold,
    // must still read back (the writer and the reader share one limit). Too costly for every one.
    static bool limitTried = false;
    if (!limitTried && !again->frames.empty()) {
        limitTried = true;
        game::ReplayFrame filler = again->frames.back();
        filler.input.taps.clear();
        again->frames.resize(std::size_t{game::Replay::kMaxFrames}, filler);
        if (!game::Replay::Parse(again->Serialize(), "1.0", error))
            fuzzing::Fail("a replay at the frame limit does not read back");
    }
    return 0;
}
