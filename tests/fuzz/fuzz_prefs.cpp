// The preferences file: any bytes load without harm; what the game reads survives the next
// change unchanged, and so does everything it cannot use; a file it cannot read is kept aside.
#include <map>
#include <optional>

#include "fuzz/fuzz_support.h"
#include "platform/storage/json.h"
#include "platform/storage/player_prefs.h"

using platform::Json;
using platform::PrefsStore;

namespace {

// Written on every run to make the store save. An input may contain this key too, so the
// comparisons below skip it.
constexpr const char* kProbe = "FuzzProbe";
// The fallback for keys GetInt cannot read as a number. Such a key gives this value from both
// stores and so compares equal.
constexpr int kAbsent = -12345;

// Keys that survive being written as JSON text unchanged (valid UTF-8).
bool RoundTrips(const std::string& key) {
    std::optional<Json> back = platform::ParseJson(platform::DumpJson(Json(key)));
    return back && back->is_string() && back->get<std::string>() == key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Fixture& f = fuzzing::Fixture::Instance();
    f.engine().log().Clear();
    const std::string path = f.Path("prefs.json");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    f.Put("prefs.json", data, size);
    std::optional<Json> original = platform::ParseJson(bytes);
    const bool readable = original && original->is_object();

    std::map<std::string, int> seen;
    {
        // The block ends this store before the file is opened again. The reads come before SetInt,
        // so seen holds the values from before the save.
        PrefsStore first(path);
        if (readable) {
            for (auto it = original->begin(); it != original->end(); ++it)
                seen[it.key()] = first.GetInt(it.key(), kAbsent);
        }
        first.SetInt(kProbe, 1);
    }
    if (!readable) {
        // The copy must match byte for byte. For an empty input, a missing copy also reads as
        // empty and passes.
        if (platform::ReadFile(path + ".bad.1").value_or("") != bytes)
            fuzzing::Fail("an unreadable prefs file was not kept aside whole");
        return 0;
    }

    PrefsStore second(path);
    if (second.GetInt(kProbe, kAbsent) != 1)
        fuzzing::Fail("the value just set was not kept");
    for (const auto& [key, value] : seen) {
        if (key != kProbe && second.GetInt(key, kAbsent) != value)
            fuzzing::Fail("a value the game reads changed across a save");
    }
    std::optional<Json> written = platform::ParseJson(platform::ReadFile(path).value_or(""));
    if (!written || !written->is_object())
        fuzzing::Fail("the prefs file written is not a JSON object");
    // Covers the entries GetInt cannot show, such as strings and nested objects. Keys that do not
    // round-trip are skipped, since they could not be found under the same name.
    for (auto it = original->begin(); it != original->end(); ++it) {
        if (it.key() == kProbe || !RoundTrips(it.key()))
            continue;
        auto kept = written->find(it.key());
        if (kept == written->end())
            fuzzing::Fail("an entry was dropped by a save");
        // Comparing the text is stricter than comparing values: 1 turning into 1.0 counts as a
        // change.
        if (platform::DumpJson(*kept) != platform::DumpJson(it.value()))
            fuzzing::Fail("an entry was altered by a save");
    }
    return 0;
}
