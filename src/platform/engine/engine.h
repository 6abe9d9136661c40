#pragma once

#include <glm/glm.hpp>

#include "platform/core/runtime.h"

namespace platform {

class PhysicsWorld;
class InputState;
class PrefsStore;
struct RenderState;
class FrameViewBuilder;
struct FrameView;

// The composition root: the runtime with every subsystem plugged in. One engine per process in
// production; a test builds its own and so starts from a fresh process. Everything the game
// treats as living for the whole process lives here.
class Engine : public Runtime {
  public:
    explicit Engine(EngineConfig config = {});

    static Engine& Current();
    static Engine* TryCurrent();

    PhysicsWorld& physics() { return *physics_; }
    InputState& input() { return *input_; }
    PrefsStore& prefs() { return *prefs_; }
    RenderState& render() { return *render_; }

    // What a front end draws and plays for the frame that just ran; call it once after each
    // Frame (the audio commands are what changed since the previous call). `canvasSize` is the
    // window in widget pixels.
    const FrameView& UpdateFrameView(glm::vec2 canvasSize);
    // Whether a front end has drawn any frame of this engine (built a frame view); a headless run
    // never does, so what only changes how things look can be left undone.
    bool viewed() const;

  private:
    // Owned by the services, so they outlive every scene object.
    PhysicsWorld* physics_;
    InputState* input_;
    PrefsStore* prefs_;
    RenderState* render_;
    FrameViewBuilder* frameView_;
};

}  // namespace platform
