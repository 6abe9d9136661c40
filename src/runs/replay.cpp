#include "runs/replay.h"

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/input/input.h"
#include "platform/storage/storage.h"

namespace game {

namespace {

constexpr const char* kMagic = "stuntyard-replay 1";
// Four hours of frames at 60 fps: far more than any level, small enough to hold in memory.
constexpr std::size_t kMaxFrames = 4u * 60u * 60u * 60u;

std::string HexFloat(float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", static_cast<double>(v));
    return buf;
}

bool ReadFloat(const std::string& word, float lo, float hi, float& out) {
    if (word.empty())
        return false;
    char* end = nullptr;
    double v = std::strtod(word.c_str(), &end);
    if (end != word.c_str() + word.size() || !std::isfinite(v) || v < lo || v > hi)
        return false;
    out = static_cast<float>(v);
    return true;
}

template <class T>
bool ReadInt(const std::string& word, T lo, T hi, T& out) {
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && ptr == word.data() + word.size() && out >= lo && out <= hi;
}

std::string FrameLine(std::size_t count, const ReplayFrame& f) {
    const ReplayInput& in = f.input;
    std::string line = "f " + std::to_string(count) + " " + HexFloat(f.seconds) + " " +
                       std::to_string(in.keys) + " " + std::to_string(in.buttons) + " " +
                       std::to_string(in.scheme) + " " + HexFloat(in.wheel) + " " +
                       HexFloat(in.tilt) + " " + HexFloat(in.analog.throttle) + " " +
                       HexFloat(in.analog.brake) + " " + HexFloat(in.analog.steer) + "\n";
    return line;
}

}  // namespace

bool ReplayInput::SameHeld(const ReplayInput& o) const {
    return keys == o.keys && buttons == o.buttons && scheme == o.scheme && wheel == o.wheel &&
           tilt == o.tilt && analog.throttle == o.analog.throttle &&
           analog.brake == o.analog.brake && analog.steer == o.analog.steer;
}

std::string Replay::Serialize() const {
    std::string body = std::string(kMagic) + "\nversion " + version + "\nmode " + mode +
                       "\nlevel " + std::to_string(level) + "\ncar " + std::to_string(car) +
                       "\nseed " + std::to_string(seed) + "\n";
    std::size_t i = 0;
    while (i < frames.size()) {
        const ReplayFrame& f = frames[i];
        for (const std::string& tap : f.input.taps)
            body += "t " + tap + "\n";
        std::size_t run = 1;
        if (f.input.taps.empty()) {
            while (i + run < frames.size() && frames[i + run].input.taps.empty() &&
                   frames[i + run].seconds == f.seconds && frames[i + run].input.SameHeld(f.input))
                ++run;
        }
        body += FrameLine(run, f);
        i += run;
    }
    return body + "sha256 " + platform::Sha256Hex(body) + "\n";
}

std::optional<Replay> Replay::Parse(std::string_view text, std::string_view gameVersion,
                                    std::string& error) {
    std::size_t digestAt = text.rfind("sha256 ");
    if (text.substr(0, std::string_view(kMagic).size()) != kMagic ||
        digestAt == std::string_view::npos) {
        error = "not a replay file";
        return std::nullopt;
    }
    std::string_view body = text.substr(0, digestAt);
    std::string_view digest = text.substr(digestAt + 7);
    while (!digest.empty() && (digest.back() == '\n' || digest.back() == '\r'))
        digest.remove_suffix(1);
    if (platform::Sha256Hex(body) != digest) {
        error = "the replay is damaged (its digest does not match)";
        return std::nullopt;
    }
    Replay r;
    std::istringstream in{std::string(body)};
    std::string line;
    std::getline(in, line);  // magic
    int number = 1;
    std::vector<std::string> taps;
    auto fail = [&](const std::string& why) {
        error = "replay line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    bool sawVersion = false;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        std::string rest = line.size() > kind.size() + 1 ? line.substr(kind.size() + 1) : "";
        if (kind == "version") {
            r.version = rest;
            sawVersion = true;
            if (r.version != gameVersion) {
                error = "the replay was recorded by version " + r.version + ", this is " +
                        std::string(gameVersion);
                return std::nullopt;
            }
        } else if (kind == "mode") {
            r.mode = rest;
            if (r.mode != "career" && r.mode != "special" && r.mode != "mega" && r.mode != "time" &&
                r.mode != "free")
                return fail("unknown mode '" + r.mode + "'");
        } else if (kind == "level") {
            if (!ReadInt(rest, 0, 1000, r.level))
                return fail("bad level '" + rest + "'");
        } else if (kind == "car") {
            if (!ReadInt(rest, 0, 1000, r.car))
                return fail("bad car '" + rest + "'");
        } else if (kind == "seed") {
            if (!ReadInt<std::uint64_t>(rest, 0, UINT64_MAX, r.seed))
                return fail("bad seed '" + rest + "'");
        } else if (kind == "t") {
            if (rest.empty())
                return fail("a tap needs a path");
            taps.push_back(rest);
        } else if (kind == "f") {
            std::vector<std::string> w;
            for (std::string x; words >> x;)
                w.push_back(x);
            if (w.size() != 10)
                return fail("a frame line has 10 fields, this one " + std::to_string(w.size()));
            std::size_t count = 0;
            ReplayFrame f;
            ReplayInput& p = f.input;
            bool ok = ReadInt<std::size_t>(w[0], 1, kMaxFrames, count) &&
                      ReadFloat(w[1], 0.0f, 1.0f, f.seconds) &&
                      ReadInt<std::uint32_t>(w[2], 0, 0xFFFF, p.keys) &&
                      ReadInt<std::uint32_t>(w[3], 0, 0xF, p.buttons) &&
                      ReadInt(w[4], 0, 2, p.scheme) && ReadFloat(w[5], -1.0f, 1.0f, p.wheel) &&
                      ReadFloat(w[6], -1.0f, 1.0f, p.tilt) &&
                      ReadFloat(w[7], 0.0f, 1.0f, p.analog.throttle) &&
                      ReadFloat(w[8], 0.0f, 1.0f, p.analog.brake) &&
                      ReadFloat(w[9], -1.0f, 1.0f, p.analog.steer);
            if (!ok)
                return fail("a frame field is out of range");
            if (!taps.empty() && count != 1)
                return fail("taps belong to a single frame");
            if (r.frames.size() + count > kMaxFrames)
                return fail("too many frames");
            p.taps = std::move(taps);
            taps.clear();
            r.frames.push_back(f);
            f.input.taps.clear();
            for (std::size_t k = 1; k < count; ++k)
                r.frames.push_back(f);
        } else if (!kind.empty()) {
            return fail("unknown line '" + kind + "'");
        }
    }
    if (!sawVersion || r.mode.empty())
        return fail("the header needs a version and a mode");
    return r;
}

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

void Replay::Apply(const ReplayInput& in) {
    using platform::KeyCode;
    using platform::MobileButton;
    using platform::MobileControls;
    for (int k = 0; k < static_cast<int>(KeyCode::Count); ++k)
        platform::Input::SetKey(static_cast<KeyCode>(k), (in.keys >> k) & 1u);
    for (int b = 0; b < 4; ++b)
        MobileControls::SetButton(static_cast<MobileButton>(b), (in.buttons >> b) & 1u);
    MobileControls::SetScheme(static_cast<platform::MobileControlScheme>(in.scheme));
    MobileControls::SetSteeringWheel(in.wheel);
    MobileControls::SetTilt(in.tilt);
    MobileControls::SetAnalog(in.analog);
}

}  // namespace game
