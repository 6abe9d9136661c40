#include "content/level_file_watch.h"

#include <map>
#include <string_view>
#include <system_error>
#include <vector>

#include "content/game_content.h"
#include "content/gameplay_scene.h"
#include "content/road_builder.h"
#include "gameplay/autopilot.h"
#include "gameplay/driving_hud.h"
#include "level/kvt_game_controller.h"
#include "platform/core/checked.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace game {

namespace {

// The builder's names of what a reload makes again ("Piece3", "Road2", "CheckPoint1", ...): a
// prefix, then the entry's number.
std::string_view RebuiltKind(const std::string& name) {
    for (std::string_view prefix :
         {"Piece", "Road", "LandingZone", "CheckPoint", "Void", "Water", "Coin", "Nitro"}) {
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            name.find_first_not_of("0123456789", prefix.size()) == std::string::npos)
            return prefix;
    }
    return {};
}

// What a reload keeps of the run: the checkpoints passed and the pickups taken, by name.
bool KeptGone(std::string_view kind) {
    return kind == "CheckPoint" || kind == "Coin" || kind == "Nitro";
}

std::vector<platform::GameObject*> Children(platform::GameObject* root) {
    std::vector<platform::GameObject*> out;
    for (int i = 0; i < root->transform().childCount(); ++i)
        out.push_back(&root->transform().GetChild(i)->gameObject());
    return out;
}

}  // namespace

void LevelFileWatch::Start() {
    std::error_code ec;
    seen_ = std::filesystem::last_write_time(path, ec);
}

void LevelFileWatch::Update() {
    sinceCheck_ += platform::Time::unscaledDeltaTime();
    if (sinceCheck_ < 0.5f || path.empty() || !level)
        return;
    sinceCheck_ = 0.0f;
    std::error_code ec;
    const auto stamp = std::filesystem::last_write_time(path, ec);
    if (ec || stamp == seen_)
        return;
    seen_ = stamp;
    Reload();
}

void LevelFileWatch::Reload() {
    std::string why;
    std::optional<LevelFile> fresh = LoadLevelFile(path, &why);
    if (!fresh) {
        platform::Log::Warning("The level file changed but does not load: " + why);
        if (notice) {
            notice->text = "The level file does not load: " + why;
            notice->gameObject().SetActive(true);
        }
        return;
    }
    if (notice)
        notice->gameObject().SetActive(false);
    loaded_ = std::move(fresh);
    Rebuild();
    MoveFinishes();
    FollowRoute();
    platform::Log::Info("Read the level file again: " + path);
}

void LevelFileWatch::Rebuild() {
    if (!content)
        content = &GameContent::Instance();
    std::map<std::string, bool> gone;
    for (platform::GameObject* child : Children(level)) {
        const std::string_view kind = RebuiltKind(child->name());
        if (kind.empty())
            continue;
        if (KeptGone(kind) && !child->activeSelf())
            gone[child->name()] = true;
        platform::GameObject::DestroyImmediate(child);
    }
    // A whole level built apart, of which only the rebuilt kinds are kept: the same builder as
    // the level's first build, so nothing is made differently on a reload.
    platform::GameObject* built = BuildLevelGeometry(*loaded_, *content);
    for (platform::GameObject* child : Children(built)) {
        if (RebuiltKind(child->name()).empty())
            continue;
        child->transform().SetParent(&level->transform(), true);
        if (gone.contains(child->name()))
            child->SetActive(false);
    }
    platform::GameObject::DestroyImmediate(built);
    if (!hud)
        return;
    hud->checkpoints.clear();
    for (platform::GameObject* child : Children(level)) {
        if (RebuiltKind(child->name()) != "CheckPoint")
            continue;
        const auto index = static_cast<long long>(hud->checkpoints.size());
        if (const Checkpoint* c = platform::CheckedAt(loaded_->checkpoints, index, "checkpoints"))
            hud->checkpoints.push_back({child, c->volume.placement.position});
    }
}

void LevelFileWatch::MoveFinishes() {
    if (!loaded_->objectives.empty() && hud)
        hud->finish = loaded_->objectives.back().finish.placement.position;
    Level_Data* data =
        controller
            ? platform::CheckedAt(controller->Levels,
                                  static_cast<long long>(controller->currentLevel) - 1, "Levels")
            : nullptr;
    if (!data)
        return;
    // The file's objectives come after the tutorial's, as at the level's first build; a run
    // keeps its count of objectives, so one the file adds waits for the next start.
    const std::size_t count = std::min(data->Objectives.size(), loaded_->objectives.size());
    const std::size_t first = data->Objectives.size() - count;
    for (std::size_t i = 0; i < count; ++i) {
        Objectives_Info& objective = data->Objectives[first + i];
        platform::GameObject* old = objective.FinishPoint;
        platform::GameObject* finish =
            MakeFinishGate(loaded_->objectives[i].finish, static_cast<int>(i) + 1, level);
        if (old) {
            finish->SetActive(old->activeSelf());
            platform::GameObject::DestroyImmediate(old);
        }
        objective.FinishPoint = finish;
    }
}

void LevelFileWatch::RedrawMap() {
    if (!hud || !hud->carDot)
        return;
    platform::GameObject* map = hud->carDot->gameObject().transform().parent()
                                    ? &hud->carDot->gameObject().transform().parent()->gameObject()
                                    : nullptr;
    if (!map)
        return;
    for (platform::GameObject* dot : Children(map))
        platform::GameObject::DestroyImmediate(dot);
    MakeRouteMapDots(map, *hud, *loaded_);
}

void LevelFileWatch::FollowRoute() {
    RedrawMap();
    if (!autopilot)
        return;
    autopilot->route = RouteWaypoints(*loaded_, routeScale, routeCapKmh);
    // Picks the route up again from the first waypoint ahead of where the car stands.
    autopilot->follower.LoseControl();
}

}  // namespace game
