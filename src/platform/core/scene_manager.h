#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Runtime;
class GameObject;
class Component;

// Makes one scene's objects and sets their authored fields.
using SceneBuilder = std::function<void()>;

// The work of building one scene, as ordered steps with a weight each (files read, meshes,
// cars, widgets: whatever unit the builder counts its work in). A plain load runs every step at
// once; an asynchronous load runs one step a frame while the old scene goes on, and reports the
// weight done as its progress. Steps share their state through what their closures capture.
class SceneBuildPlan {
  public:
    // A weight below 0 counts as 0 (the step still runs, the bar does not move for it).
    void Step(float weight, std::function<void()> step);

    struct Entry {
        float weight = 0.0f;
        std::function<void()> run;
    };
    const std::vector<Entry>& steps() const { return steps_; }
    float totalWeight() const;

  private:
    std::vector<Entry> steps_;
};

// Fills a plan with the steps of one scene. Called once per load, before any step runs.
using SceneBuildPlanner = std::function<void(SceneBuildPlan&)>;

// Scene names and their builders; the build index is the order of registration. Registering a
// name again replaces its builder and keeps its index.
class SceneRegistry {
  public:
    // A builder that makes its whole scene in one step.
    int Register(std::string name, SceneBuilder builder);
    // A builder whose work is split into steps, so an asynchronous load shows real progress.
    int RegisterInSteps(std::string name, SceneBuildPlanner planner);
    // -1 when unknown.
    int IndexOf(std::string_view name) const;
    const std::string* NameAt(int buildIndex) const;
    const SceneBuildPlanner* PlannerAt(int buildIndex) const;
    int count() const { return static_cast<int>(entries_.size()); }

  private:
    struct Entry {
        std::string name;
        SceneBuildPlanner planner;
    };
    std::vector<Entry> entries_;
};

// A loaded scene: owns its objects and, until it unloads, the graveyard of destroyed ones.
class SceneState {
  public:
    SceneState(std::string name, int buildIndex)
        : name_(std::move(name)), buildIndex_(buildIndex) {}
    SceneState(const SceneState&) = delete;
    SceneState& operator=(const SceneState&) = delete;
    ~SceneState();

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    std::vector<GameObject*> RootObjects() const;
    // The same into `roots`, whose memory is kept, for a caller that asks every frame.
    void RootObjects(std::vector<GameObject*>& roots) const;

  private:
    friend class Runtime;
    friend class GameObject;
    std::string name_;
    int buildIndex_;
    bool unloading_ = false;
    // Being built behind the active scene: its objects are left out of lookups and nothing in
    // it is awoken until it becomes the active scene. `stagedAwake_` keeps the components in
    // the order they were added, for that moment.
    bool staged_ = false;
    std::vector<Component*> stagedAwake_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
};

// Progress of an asynchronous scene load: 0.9 times the share of the build's work done while
// the scene is built behind the active one, then 1 and isDone once it has replaced it. A load
// that a newer one replaced stays where it was and never completes.
class AsyncOperation {
  public:
    float progress = 0.0f;
    bool isDone = false;
};

struct Scene {
    std::string name;
    int buildIndex = -1;
};

// The game-facing scene calls. A plain load takes effect at the start of the next frame; an
// asynchronous one builds the scene over the next frames and replaces the active scene at the
// start of the frame after its last step. The newest request wins: a load (of either kind)
// drops one that is pending or still being built.
class SceneManager {
  public:
    static void LoadScene(std::string_view name);
    static void LoadScene(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    static Scene GetActiveScene();
};

}  // namespace platform
