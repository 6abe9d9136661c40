#include "gameplay/ghost_track.h"

#include <cmath>
#include <limits>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/storage/content_reader.h"
#include "platform/storage/json.h"
#include "platform/storage/storage.h"

namespace game {

namespace {

// A ghost longer than an hour is not a level run.
constexpr std::size_t kMaxPoses = 36000;
// Samples come from frames (a 60th of a second at most) and at least every few seconds; a
// file outside that was not written by a run.
constexpr float kMinInterval = 0.001f;
constexpr float kMaxInterval = 10.0f;
constexpr float kMaxDuration = 86400.0f;

constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();
// Any number that a float holds without becoming infinite.
constexpr float kFloatMax = std::numeric_limits<float>::max();

}  // namespace

GhostTrack::Pose GhostTrack::At(float seconds) const {
    if (poses.empty())
        return {};
    if (!(seconds > 0.0f) || interval <= 0.0f)
        return poses.front();
    const float index = seconds / interval;
    // Compared as a float first: a long wait over a tiny interval gives an index no integer
    // holds.
    if (!(index < static_cast<float>(poses.size() - 1)))
        return poses.back();
    auto i = static_cast<std::size_t>(index);
    if (i + 1 >= poses.size())
        return poses.back();
    float f = index - static_cast<float>(i);
    Pose p;
    p.position = glm::mix(poses[i].position, poses[i + 1].position, f);
    p.rotation = glm::slerp(poses[i].rotation, poses[i + 1].rotation, f);
    return p;
}

std::string GhostTrack::Serialize() const {
    return ToJson().dump() + "\n";
}

platform::Json GhostTrack::ToJson() const {
    platform::Json j = platform::Json::object();
    j["level"] = level;
    j["car"] = car;
    j["interval"] = interval;
    j["duration"] = duration;
    platform::Json list = platform::Json::array();
    for (const Pose& p : poses) {
        list.push_back({p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y,
                        p.rotation.z, p.rotation.w});
    }
    j["poses"] = std::move(list);
    return j;
}

std::optional<GhostTrack> GhostTrack::Parse(std::string_view text, std::string& error) {
    auto j = platform::ParseJson(text, &error);
    if (!j)
        return std::nullopt;
    return FromJson(*j, error);
}

std::optional<GhostTrack> GhostTrack::FromJson(const platform::Json& j, std::string& error) {
    // A ghost is refused with one of three reasons, whichever field is wrong.
    platform::ContentReader r("ghost");
    GhostTrack g;
    g.level = r.Int(j, "$", "level", kIntMin, kIntMax);
    g.car = r.Int(j, "$", "car", kIntMin, kIntMax);
    g.interval = r.Float(j, "$", "interval", -kFloatMax, kFloatMax);
    g.duration = r.Float(j, "$", "duration", -kFloatMax, kFloatMax);
    // Infinite or NaN numbers never reach here: the reader takes finite ones only.
    const platform::Json* list = r.Array(j, "$", "poses");
    if (!r.ok()) {
        error = "a ghost needs level, car, interval, duration and poses";
        return std::nullopt;
    }
    if (!(g.interval >= kMinInterval && g.interval <= kMaxInterval) ||
        !(g.duration > 0.0f && g.duration <= kMaxDuration) || list->empty() ||
        list->size() > kMaxPoses) {
        error = "ghost interval, duration or pose count out of range";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        float p[7];
        if (!r.NumbersValue((*list)[i], platform::ContentReader::Index("$.poses", i), -kFloatMax,
                            kFloatMax, p)) {
            error = "a ghost pose has 7 numbers";
            return std::nullopt;
        }
        Pose pose;
        pose.position = {p[0], p[1], p[2]};
        pose.rotation = glm::normalize(glm::quat(p[6], p[3], p[4], p[5]));
        if (!std::isfinite(pose.rotation.w))
            pose.rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        g.poses.push_back(pose);
    }
    return g;
}

namespace {

std::string GhostsFolder() {
    return platform::PathJoin(platform::Application::persistentDataPath(), "ghosts");
}

}  // namespace

std::string GhostTrack::PathFor(int level) {
    return platform::PathJoin(GhostsFolder(), "level_" + std::to_string(level) + ".json");
}

std::optional<GhostTrack> GhostTrack::Load(int level) {
    // A run killed while it wrote a ghost leaves a temp file, for this level or another.
    platform::RemoveLeftoverTempFilesIn(GhostsFolder());
    const std::string path = PathFor(level);
    if (!platform::FileExists(path))
        return std::nullopt;
    std::string error;
    auto text = platform::ReadFile(path, &error);
    std::optional<GhostTrack> g;
    if (text)
        g = Parse(*text, error);
    if (g && g->level != level) {
        error = "it belongs to level " + std::to_string(g->level);
        g.reset();
    }
    if (!g)
        platform::Log::Warning("Ghost " + path + " not used: " + error);
    return g;
}

bool GhostTrack::KeepIfFaster(const GhostTrack& run) {
    if (auto best = Load(run.level); best && best->duration <= run.duration)
        return false;
    const std::string path = PathFor(run.level);
    platform::IoStatus s = platform::MakeFolder(GhostsFolder());
    if (s)
        s = platform::WriteFileAtomic(path, run.Serialize());
    if (!s) {
        platform::Log::Error("Ghost not saved: " + s.error);
        return false;
    }
    return true;
}

}  // namespace game
