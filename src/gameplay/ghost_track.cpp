#include "gameplay/ghost_track.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/storage/json.h"
#include "platform/storage/storage.h"

namespace game {

namespace {

// A ghost longer than an hour is not a level run.
constexpr std::size_t kMaxPoses = 36000;

// A number that a float holds without becoming infinite.
bool Finite(const platform::Json& v) {
    return v.is_number() && std::isfinite(v.get<double>()) &&
           std::fabs(v.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
}

}  // namespace

GhostTrack::Pose GhostTrack::At(float seconds) const {
    if (poses.empty())
        return {};
    if (!(seconds > 0.0f) || interval <= 0.0f)
        return poses.front();
    float index = seconds / interval;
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
    return j.dump() + "\n";
}

std::optional<GhostTrack> GhostTrack::Parse(std::string_view text, std::string& error) {
    auto j = platform::ParseJson(text, &error);
    if (!j)
        return std::nullopt;
    if (!j->is_object() || !(*j)["level"].is_number_integer() || !(*j)["car"].is_number_integer() ||
        !Finite((*j)["interval"]) || !Finite((*j)["duration"]) || !(*j)["poses"].is_array()) {
        error = "a ghost needs level, car, interval, duration and poses";
        return std::nullopt;
    }
    GhostTrack g;
    g.level = (*j)["level"].get<int>();
    g.car = (*j)["car"].get<int>();
    g.interval = (*j)["interval"].get<float>();
    g.duration = (*j)["duration"].get<float>();
    const platform::Json& list = (*j)["poses"];
    if (g.interval <= 0.0f || g.duration <= 0.0f || list.empty() || list.size() > kMaxPoses) {
        error = "ghost interval, duration or pose count out of range";
        return std::nullopt;
    }
    for (const platform::Json& p : list) {
        if (!p.is_array() || p.size() != 7) {
            error = "a ghost pose has 7 numbers";
            return std::nullopt;
        }
        for (const platform::Json& v : p) {
            if (!Finite(v)) {
                error = "a ghost pose has 7 numbers";
                return std::nullopt;
            }
        }
        Pose pose;
        pose.position = {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
        pose.rotation = glm::normalize(
            glm::quat(p[6].get<float>(), p[3].get<float>(), p[4].get<float>(), p[5].get<float>()));
        if (!std::isfinite(pose.rotation.w))
            pose.rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        g.poses.push_back(pose);
    }
    return g;
}

std::string GhostTrack::PathFor(int level) {
    return platform::PathJoin(
        platform::PathJoin(platform::Application::persistentDataPath(), "ghosts"),
        "level_" + std::to_string(level) + ".json");
}

std::optional<GhostTrack> GhostTrack::Load(int level) {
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
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (platform::IoStatus s = platform::WriteFileAtomic(path, run.Serialize()); !s) {
        platform::Log::Error("Ghost not saved: " + s.error);
        return false;
    }
    return true;
}

}  // namespace game
