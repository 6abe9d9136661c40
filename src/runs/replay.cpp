/*
 * Turns a recorded run into text and back, and moves one frame's held inputs between the
 * platform's input state and a `ReplayInput`. The text is JSON lines: a header, frame objects that
 * each stand for one or more equal frames, at most one car path, and a digest of all the bytes
 * above it. Parsing goes from the outside in: the format number, then the digest, then each line
 * through a `ContentReader` that checks names and ranges. What the writer emits and what the
 * reader accepts must change together, since an unknown field or a value out of range refuses the
 * whole replay.
 */
#include "runs/replay.h"

#include "platform/input/input.h"
#include "platform/storage/content_reader.h"
#include "platform/storage/json.h"
#include "platform/storage/storage.h"

namespace game {

namespace {

using platform::ContentReader;
using platform::Json;

// Format 1 was a line format of words and hex floats; it began with this word and its number.
constexpr std::string_view kOldMagic = "stuntyard-replay ";
constexpr int kFormat = 2;
constexpr int kMaxFrames = Replay::kMaxFrames;

// One object a line. A float goes in as the double it widens to exactly, and the library writes
// doubles so that they read back to the same double: the float comes back bit for bit.
std::string Line(const Json& object) {
    // An indent of -1 keeps the object on one line, and line breaks inside strings are escaped, so
    // splitting at '\n' is sound. `replace` swaps invalid UTF-8 for the replacement character,
    // where the default handler would throw.
    return object.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

// The facts from `levelSha256` on are written only when they differ from what the reader assumes
// without them. A `startScale` of 1, for instance, is left out and `ReadRunFacts` gives 1 back. A
// new field must also be added to the list of known names in `ReadHeader`.
Json HeaderObject(const Replay& r) {
    Json j = Json::object();
    j["replay"] = kFormat;
    j["version"] = r.version;
    j["mode"] = r.mode;
    j["level"] = r.level;
    j["car"] = r.car;
    j["seed"] = r.seed;
    if (!r.levelDigest.empty())
        j["levelSha256"] = r.levelDigest;
    if (r.recordedAt != 0)
        j["recorded"] = r.recordedAt;
    if (r.won)
        j["won"] = *r.won;
    if (r.runSeconds > 0.0f)
        j["runSeconds"] = r.runSeconds;
    if (r.raceSeconds > 0.0f)
        j["raceSeconds"] = r.raceSeconds;
    if (r.medal)
        j["medal"] = std::string(MedalName(*r.medal));
    if (r.startScale != 1.0f)
        j["startScale"] = r.startScale;
    return j;
}

// `count` is how many successive frames this object stands for, so `seconds` is the length of one
// frame and not of the group.
Json FrameObject(std::size_t count, const ReplayFrame& f) {
    const ReplayInput& in = f.input;
    Json j = Json::object();
    j["frames"] = count;
    j["seconds"] = f.seconds;
    j["keys"] = in.keys;
    j["buttons"] = in.buttons;
    j["scheme"] = in.scheme;
    j["wheel"] = in.wheel;
    j["tilt"] = in.tilt;
    j["throttle"] = in.analog.throttle;
    j["brake"] = in.analog.brake;
    j["steer"] = in.analog.steer;
    if (!in.taps.empty())
        j["taps"] = in.taps;
    return j;
}

// The first line's text up to its end, without a carriage return.
std::string_view FirstLine(std::string_view text) {
    // Without a '\n', `find` gives npos and `substr` takes the whole text.
    std::string_view line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// The header's format, checked before anything else: another format may be laid out otherwise.
bool FormatIsOurs(std::string_view text, std::string& error) {
    std::string_view first = FirstLine(text);
    std::string format;
    if (first.substr(0, kOldMagic.size()) == kOldMagic) {
        // Whatever follows the old word is quoted in the message below; this branch ends in a
        // refusal whatever the number is.
        format = std::string(first.substr(kOldMagic.size()));
    } else {
        const std::optional<Json> header = platform::ParseJson(first);
        if (!header || !header->is_object() || !header->contains("replay")) {
            error = "not a replay file";
            return false;
        }
        const Json& value = *header->find("replay");
        // The type test comes first because `get` would convert a float: 2.0 is refused here, not
        // read as 2.
        if (value.is_number_integer() && value.get<long long>() == kFormat)
            return true;
        format = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    error =
        "the replay has format " + format + ", this game reads format " + std::to_string(kFormat);
    return false;
}

// Splits off the last line, which holds the digest of everything above it, and checks it.
std::optional<std::string_view> CheckedBody(std::string_view text, std::string& error) {
    std::string_view trimmed = text;
    // Line ends after the digest are not part of the check, so a file that gained or lost its
    // final newline still passes.
    while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == '\r'))
        trimmed.remove_suffix(1);
    const std::size_t cut = trimmed.rfind('\n');
    // The body keeps its last '\n', because `Serialize` hashes it with that newline. In
    // "A\nB\nD\n", with D the digest line, trimming leaves "A\nB\nD", the cut is at 3 and the body
    // is the first 4 bytes, "A\nB\n".
    const std::size_t bodySize = cut == std::string_view::npos ? 0 : cut + 1;
    const std::optional<Json> last = platform::ParseJson(trimmed.substr(bodySize));
    const bool isDigest = last && last->is_object() && last->size() == 1 &&
                          last->contains("sha256") && last->find("sha256")->is_string();
    if (!isDigest) {
        error = "the replay is damaged (it does not end with its digest)";
        return std::nullopt;
    }
    std::string_view body = text.substr(0, bodySize);
    if (platform::Sha256Hex(body) != last->find("sha256")->get<std::string>()) {
        error = "the replay is damaged (its digest does not match)";
        return std::nullopt;
    }
    return body;
}

ContentReader LineReader(int number) {
    return ContentReader("replay line " + std::to_string(number));
}

// The optional facts of the run that the replays screen lists.
void ReadRunFacts(ContentReader& reader, const Json& j, Replay& r) {
    r.levelDigest = reader.String(j, "$", "levelSha256", std::string());
    // 64 is the length of a SHA-256 in hex, two digits for each of 32 bytes. A missing digest
    // reads as empty and passes, as the header leaves out an empty one.
    if (!r.levelDigest.empty() && r.levelDigest.size() != 64)
        reader.Fail("$.levelSha256", "is not a SHA-256 digest");
    if (const Json* at = reader.Member(j, "$", "recorded", /*required=*/false);
        at && !at->is_number_integer())
        reader.Fail("$.recorded", "is not a whole number of seconds");
    else if (at)
        r.recordedAt = at->get<std::int64_t>();
    // Presence is asked first so that `won` stays unset when the file says nothing, which is
    // different from a lost run.
    if (reader.Member(j, "$", "won", /*required=*/false))
        r.won = reader.Bool(j, "$", "won");
    r.runSeconds = reader.Float(j, "$", "runSeconds", 0.0f, 1.0e6f, 0.0f);
    r.raceSeconds = reader.Float(j, "$", "raceSeconds", 0.0f, 1.0e6f, 0.0f);
    if (reader.Member(j, "$", "medal", /*required=*/false)) {
        Medal medal = Medal::None;
        if (MedalNamed(reader.String(j, "$", "medal"), &medal))
            r.medal = medal;
        else if (reader.ok())
            reader.Fail("$.medal", "is not a medal");
    }
    r.startScale = reader.Float(j, "$", "startScale", 0.0f, 100.0f, 1.0f);
}

bool ReadHeader(const Json& j, std::string_view gameVersion, Replay& r, std::string& error) {
    ContentReader reader = LineReader(1);
    // The version first: another game's header may well hold other fields.
    r.version = reader.String(j, "$", "version");
    // The versions must be equal as strings; no neighbouring version is accepted. A version that
    // could not be read skips this test and is reported through the reader at the end.
    if (reader.ok() && r.version != gameVersion) {
        error = "the replay was recorded by version " + r.version + ", this is " +
                std::string(gameVersion);
        return false;
    }
    reader.OnlyKnown(j, "$",
                     {"replay", "version", "mode", "level", "car", "seed", "levelSha256",
                      "recorded", "won", "runSeconds", "raceSeconds", "medal", "startScale"});
    r.mode = reader.String(j, "$", "mode");
    if (reader.ok() && r.mode != "career" && r.mode != "special" && r.mode != "mega" &&
        r.mode != "time" && r.mode != "free")
        reader.Fail("$.mode", "unknown mode '" + r.mode + "'");
    r.level = reader.Int(j, "$", "level", 0, 1000);
    r.car = reader.Int(j, "$", "car", 0, 1000);
    // Wider than the reader's whole numbers.
    if (const Json* seed = reader.Member(j, "$", "seed"); seed && !seed->is_number_unsigned())
        reader.Fail("$.seed", "is not a whole number from 0 to 2^64 - 1");
    else if (seed)
        r.seed = seed->get<std::uint64_t>();
    ReadRunFacts(reader, j, r);
    error = reader.error();
    return reader.ok();
}

std::vector<std::string> ReadTaps(ContentReader& reader, const Json& j) {
    std::vector<std::string> taps;
    const Json* list = reader.Array(j, "$", "taps", /*required=*/false);
    // `list` is null when the frame has no taps, and the condition then ends the loop at once. A
    // bad entry only marks the reader as failed; `ReadFrames` looks at that before it uses the
    // result.
    for (std::size_t i = 0; list && i < list->size(); ++i) {
        const Json& path = (*list)[i];
        if (!path.is_string() || path.get_ref<const std::string&>().empty())
            reader.Fail(ContentReader::Index("$.taps", i), "is not an object path");
        else
            taps.push_back(path.get<std::string>());
    }
    return taps;
}

// One frame object: appends its frames to `r`.
bool ReadFrames(const Json& j, int number, Replay& r, std::string& error) {
    ContentReader reader = LineReader(number);
    reader.OnlyKnown(j, "$",
                     {"frames", "seconds", "keys", "buttons", "scheme", "wheel", "tilt", "throttle",
                      "brake", "steer", "taps"});
    // The lower bound of 1 matters below, where `count - 1` is cast to an unsigned size: a 0 would
    // become a huge number.
    const int count = reader.Int(j, "$", "frames", 1, kMaxFrames);
    ReplayFrame f;
    ReplayInput& p = f.input;
    f.seconds = reader.Float(j, "$", "seconds", 0.0f, 1.0f);
    // One bit per key code, as `Capture` sets them: the limit leaves room for codes 0 to 15. The
    // buttons below have four bits in the same way.
    p.keys = static_cast<std::uint32_t>(reader.Int(j, "$", "keys", 0, 0xFFFF));
    p.buttons = static_cast<std::uint32_t>(reader.Int(j, "$", "buttons", 0, 0xF));
    p.scheme = reader.Int(j, "$", "scheme", 0, 2);
    p.wheel = reader.Float(j, "$", "wheel", -1.0f, 1.0f);
    p.tilt = reader.Float(j, "$", "tilt", -1.0f, 1.0f);
    p.analog.throttle = reader.Float(j, "$", "throttle", 0.0f, 1.0f);
    p.analog.brake = reader.Float(j, "$", "brake", 0.0f, 1.0f);
    p.analog.steer = reader.Float(j, "$", "steer", -1.0f, 1.0f);
    p.taps = ReadTaps(reader, j);
    // A tap is a single event; on an object with a count of 3 it would be ambiguous which frame it
    // acts in. `Serialize` accordingly gives a frame with taps a line of its own.
    if (reader.ok() && !p.taps.empty() && count != 1)
        reader.Fail("$.taps", "taps belong to a single frame");
    // Tested against the total so far and before anything is appended, so a short line with a
    // large count cannot grow the list past the limit.
    if (reader.ok() && r.frames.size() + static_cast<std::size_t>(count) > std::size_t{kMaxFrames})
        reader.Fail("$.frames", "too many frames");
    if (!reader.ok()) {
        error = reader.error();
        return false;
    }
    r.frames.push_back(f);
    f.input.taps.clear();
    // The first copy is already in, so a count of 3 adds 2 here and a count of 1 adds none.
    r.frames.insert(r.frames.end(), static_cast<std::size_t>(count - 1), f);
    return true;
}

// The line of the car's path: one per replay, after its frames.
bool ReadGhost(const Json& j, int number, Replay& r, std::string& error) {
    ContentReader reader = LineReader(number);
    reader.OnlyKnown(j, "$", {"ghost"});
    // `Parse` passes the same `r` to every line, so a path already set means an earlier line held
    // one.
    if (reader.ok() && r.ghost)
        reader.Fail("$.ghost", "a replay has one path");
    if (!reader.ok()) {
        error = reader.error();
        return false;
    }
    std::string why;
    // The dereference relies on `Parse`, which sends only objects that contain `ghost` here.
    r.ghost = GhostTrack::FromJson(*j.find("ghost"), why);
    if (!r.ghost) {
        error = "replay line " + std::to_string(number) + ": " + why;
        return false;
    }
    return true;
}

}  // namespace

// Compares the held state without the taps, which `Serialize` tests separately. Floats must be
// equal with no tolerance, because a merged frame is played back with the values of the first in
// its group.
bool ReplayInput::SameHeld(const ReplayInput& o) const {
    return keys == o.keys && buttons == o.buttons && scheme == o.scheme && wheel == o.wheel &&
           tilt == o.tilt && analog.throttle == o.analog.throttle &&
           analog.brake == o.analog.brake && analog.steer == o.analog.steer;
}

// Groups equal neighbouring frames by run length. With frames A, A, A with a tap, A, the lines
// have counts 2, 1 and 1: the tap ends the first group, stands alone, and a new group starts after
// it.
std::string Replay::Serialize() const {
    std::string body = Line(HeaderObject(*this));
    std::size_t i = 0;
    while (i < frames.size()) {
        const ReplayFrame& f = frames[i];
        std::size_t run = 1;
        if (f.input.taps.empty()) {
            while (i + run < frames.size() && frames[i + run].input.taps.empty() &&
                   frames[i + run].seconds == f.seconds && frames[i + run].input.SameHeld(f.input))
                ++run;
        }
        body += Line(FrameObject(run, f));
        i += run;
    }
    if (ghost) {
        Json path = Json::object();
        path["ghost"] = ghost->ToJson();
        body += Line(path);
    }
    Json digest = Json::object();
    // Taken once the path is in the body, since `CheckedBody` hashes everything above the last
    // line. Anything added later than this would make the digest fail.
    digest["sha256"] = platform::Sha256Hex(body);
    return body + Line(digest);
}

// Returns nothing with the reason in `error` at the first line that fails, and a partly filled
// replay never gets out. The format is tested before the digest so that a file of another format
// is reported as such and not as damaged.
std::optional<Replay> Replay::Parse(std::string_view text, std::string_view gameVersion,
                                    std::string& error) {
    if (!FormatIsOurs(text, error))
        return std::nullopt;
    std::optional<std::string_view> body = CheckedBody(text, error);
    if (!body)
        return std::nullopt;
    Replay r;
    int number = 0;
    for (std::string_view rest = *body; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (++number > 1 && line.find_first_not_of(" \t\r") == std::string_view::npos)
            continue;
        std::optional<Json> object = platform::ParseJson(line);
        if (!object) {
            error = "replay line " + std::to_string(number) + ": not valid JSON";
            return std::nullopt;
        }
        bool ok = false;
        if (number == 1)
            ok = ReadHeader(*object, gameVersion, r, error);
        else if (object->is_object() && object->contains("ghost"))
            ok = ReadGhost(*object, number, r, error);
        else
            ok = ReadFrames(*object, number, r, error);
        if (!ok)
            return std::nullopt;
    }
    // A header with no frame lines gets this far too, giving a replay with an empty frame list.
    return r;
}

// Reads the held state only and leaves `taps` empty; the recorder fills them from its tap
// observer.
ReplayInput Replay::Capture() {
    using platform::KeyCode;
    using platform::MobileButton;
    using platform::MobileControls;
    ReplayInput in;
    for (int k = 0; k < static_cast<int>(KeyCode::Count); ++k) {
        if (platform::Input::GetKey(static_cast<KeyCode>(k)))
            in.keys |= 1u << k;
    }
    for (int b = 0; b < 4; ++b) {
        if (MobileControls::button(static_cast<MobileButton>(b)))
            in.buttons |= 1u << b;
    }
    in.scheme = static_cast<int>(MobileControls::scheme());
    in.wheel = MobileControls::steeringWheel();
    in.tilt = MobileControls::tilt();
    in.analog = MobileControls::analog();
    return in;
}

// Sets every key and button, the released ones too, so nothing stays held from the frame before:
// `keys` of 5 presses codes 0 and 2 and lets go of the others. Taps are left to the caller, which
// must find the buttons by path.
void Replay::Apply(const ReplayInput& in) {
    using platform::KeyCode;
    using platform::MobileButton;
    using platform::MobileControls;
    for (int k = 0; k < static_cast<int>(KeyCode::Count); ++k)
        platform::Input::SetKey(static_cast<KeyCode>(k), (in.keys >> k) & 1u);
    for (int b = 0; b < 4; ++b)
        MobileControls::SetButton(static_cast<MobileButton>(b), (in.buttons >> b) & 1u);
    // The cast checks nothing; for a parsed replay the range 0 to 2 was enforced in `ReadFrames`.
    MobileControls::SetScheme(static_cast<platform::MobileControlScheme>(in.scheme));
    MobileControls::SetSteeringWheel(in.wheel);
    MobileControls::SetTilt(in.tilt);
    MobileControls::SetAnalog(in.analog);
}

}  // namespace game
