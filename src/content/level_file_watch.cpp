#include "content/level_file_watch.h"

#include <string_view>
#include <system_error>
#include <vector>

#include "content/road_builder.h"
#include "content/world_pieces.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/ui/text.h"

namespace game {

namespace {

// The builder's names of a level's pieces ("Piece3") and roads ("Road2").
bool IsStaticGeometry(const std::string& name) {
    for (std::string_view prefix : {"Piece", "Road"}) {
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            name.find_first_not_of("0123456789", prefix.size()) == std::string::npos)
            return true;
    }
    return false;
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
    std::vector<platform::GameObject*> old;
    for (int i = 0; i < level->transform().childCount(); ++i) {
        platform::GameObject& child = level->transform().GetChild(i)->gameObject();
        if (IsStaticGeometry(child.name()))
            old.push_back(&child);
    }
    for (platform::GameObject* o : old)
        platform::GameObject::DestroyImmediate(o);
    loaded_ = std::move(fresh);
    for (std::size_t i = 0; i < loaded_->pieces.size(); ++i)
        pieces::LevelPiece(loaded_->pieces[i], "Piece" + std::to_string(i), level);
    BuildRoads(*loaded_, level);
    platform::Log::Info("Read the level file again: " + path);
}

}  // namespace game
