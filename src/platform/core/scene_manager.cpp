#include "platform/core/scene_manager.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace platform {

int SceneRegistry::Register(std::string name, SceneBuilder builder) {
    int existing = IndexOf(name);
    if (existing >= 0) {
        entries_[static_cast<std::size_t>(existing)].builder = std::move(builder);
        return existing;
    }
    entries_.push_back({std::move(name), std::move(builder)});
    return count() - 1;
}

int SceneRegistry::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

const std::string* SceneRegistry::NameAt(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= count())
        return nullptr;
    return &entries_[static_cast<std::size_t>(buildIndex)].name;
}

const SceneBuilder* SceneRegistry::BuilderAt(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= count())
        return nullptr;
    return &entries_[static_cast<std::size_t>(buildIndex)].builder;
}

SceneState::~SceneState() = default;

std::vector<GameObject*> SceneState::RootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : objects_) {
        if (!o->destroyed() && !o->transform().parent())
            roots.push_back(o.get());
    }
    return roots;
}

void SceneManager::LoadScene(std::string_view name) {
    Runtime& engine = Runtime::Current();
    int index = engine.scenes().IndexOf(name);
    if (index < 0) {
        Log::Error("Scene '" + std::string(name) + "' is not in the build");
        return;
    }
    engine.RequestLoad(index);
}

void SceneManager::LoadScene(int buildIndex) {
    Runtime::Current().RequestLoad(buildIndex);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    Runtime& engine = Runtime::Current();
    int index = engine.scenes().IndexOf(name);
    if (index < 0) {
        Log::Error("Scene '" + std::string(name) + "' is not in the build");
        return std::make_shared<AsyncOperation>();
    }
    return engine.RequestLoadAsync(index);
}

Scene SceneManager::GetActiveScene() {
    SceneState& s = Runtime::Current().activeScene();
    return {s.name(), s.buildIndex()};
}

}  // namespace platform
