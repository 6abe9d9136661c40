/*
 * Keeps the list of scenes by build index, turns a builder into weighted steps, and passes load
 * requests from game code to the running engine. Registration stores planners; a load by name is
 * resolved to an index here and handed to Runtime, which does the loading. A scene therefore has
 * to be registered before it is requested by name.
 */
#include "platform/core/scene_manager.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace platform {

void SceneBuildPlan::Step(float weight, std::function<void()> step) {
    // With 0 as the first argument, std::max also turns a NaN weight into 0, so it cannot spoil
    // the total.
    steps_.push_back({std::max(0.0f, weight), std::move(step)});
}

float SceneBuildPlan::totalWeight() const {
    float total = 0.0f;
    for (const Entry& e : steps_)
        total += e.weight;
    return total;
}

int SceneRegistry::Register(std::string name, SceneBuilder builder) {
    // The planner adds a single step of weight 1. It copies the builder into the plan instead of
    // moving it, because the same planner runs again when the scene is loaded again.
    return RegisterInSteps(std::move(name), [builder = std::move(builder)](SceneBuildPlan& plan) {
        plan.Step(1.0f, builder);
    });
}

int SceneRegistry::RegisterInSteps(std::string name, SceneBuildPlanner planner) {
    int existing = IndexOf(name);
    if (existing >= 0) {
        entries_[static_cast<std::size_t>(existing)].planner = std::move(planner);
        return existing;
    }
    entries_.push_back({std::move(name), std::move(planner)});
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
    // Points into entries_, so registering a new name can leave the pointer dangling when the
    // vector grows.
    return &entries_[static_cast<std::size_t>(buildIndex)].name;
}

const SceneBuildPlanner* SceneRegistry::PlannerAt(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= count())
        return nullptr;
    return &entries_[static_cast<std::size_t>(buildIndex)].planner;
}

SceneState::~SceneState() = default;

std::vector<GameObject*> SceneState::RootObjects() const {
    std::vector<GameObject*> roots;
    RootObjects(roots);
    return roots;
}

void SceneState::RootObjects(std::vector<GameObject*>& roots) const {
    roots.clear();
    for (const auto& o : objects_) {
        if (!o->destroyed() && !o->transform().parent())
            roots.push_back(o.get());
    }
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
        // The caller gets an operation that no load drives: progress stays 0 and isDone stays
        // false, so a wait for isDone would not end.
        return std::make_shared<AsyncOperation>();
    }
    return engine.RequestLoadAsync(index);
}

Scene SceneManager::GetActiveScene() {
    SceneState& s = Runtime::Current().activeScene();
    return {s.name(), s.buildIndex()};
}

}  // namespace platform
