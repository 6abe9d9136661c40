#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Runtime;
class GameObject;

// Makes one scene's objects and sets their authored fields.
using SceneBuilder = std::function<void()>;

// Scene names and their builders; the build index is the order of registration.
class SceneRegistry {
  public:
    int Register(std::string name, SceneBuilder builder);
    // -1 when unknown.
    int IndexOf(std::string_view name) const;
    const std::string* NameAt(int buildIndex) const;
    const SceneBuilder* BuilderAt(int buildIndex) const;
    int count() const { return static_cast<int>(entries_.size()); }

  private:
    struct Entry {
        std::string name;
        SceneBuilder builder;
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

  private:
    friend class Runtime;
    friend class GameObject;
    std::string name_;
    int buildIndex_;
    bool unloading_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
};

// Progress of an asynchronous scene load: rises to 0.9 while the scene is prepared, then 1 and
// isDone once the scene is active.
class AsyncOperation {
  public:
    float progress = 0.0f;
    bool isDone = false;
};

struct Scene {
    std::string name;
    int buildIndex = -1;
};

// The game-facing scene calls. Loads take effect at the start of the next frame; a second
// request in the same frame replaces the first.
class SceneManager {
  public:
    static void LoadScene(std::string_view name);
    static void LoadScene(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    static Scene GetActiveScene();
};

}  // namespace platform
