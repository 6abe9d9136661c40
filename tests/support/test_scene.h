#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"

namespace testing_support {

// A fresh engine (a fresh "process") with a temporary data folder, quiet console and a fixed
// seed, plus a few shortcuts for making objects and reading the log.
class TestScene {
  public:
    explicit TestScene(platform::EngineConfig config = {});
    ~TestScene();
    TestScene(const TestScene&) = delete;
    TestScene& operator=(const TestScene&) = delete;

    platform::Engine& engine() { return *engine_; }
    const std::string& dataPath() const { return dataPath_; }

    platform::GameObject* Make(std::string name, platform::GameObject* parent = nullptr,
                               std::string tag = "");
    template <class T>
    T* Add(std::string name, platform::GameObject* parent = nullptr) {
        return Make(std::move(name), parent)->AddComponent<T>();
    }

    // Game (and real) seconds in frames of `frameSeconds`.
    void Step(float seconds, float frameSeconds = 1.0f / 60.0f) {
        engine_->Advance(seconds, frameSeconds);
    }
    void Frame(float seconds = 1.0f / 60.0f) { engine_->Frame(seconds); }

    std::vector<std::string> LogTexts(platform::LogLevel level) const;
    int CountLog(platform::LogLevel level, std::string_view text) const;
    bool HasLog(platform::LogLevel level, std::string_view text) const {
        return CountLog(level, text) > 0;
    }
    // Lines that start with `prefix`.
    int CountLogPrefix(platform::LogLevel level, std::string_view prefix) const;
    void ClearLog() { engine_->log().Clear(); }

  private:
    std::string dataPath_;
    std::unique_ptr<platform::Engine> engine_;
};

}  // namespace testing_support
