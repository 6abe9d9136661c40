/*
 * Builds the runtime's standard services once and hands out typed access to them. The constructor
 * registers each service and keeps a plain pointer to it, which the accessors and UpdateFrameView
 * use.
 */
#include "platform/engine/engine.h"

#include <utility>

#include "platform/engine/frame_view_builder.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_settings.h"
#include "platform/storage/player_prefs.h"
#include "platform/storage/storage.h"

namespace platform {

Engine::Engine(EngineConfig config) : Runtime(std::move(config)) {
    physics_ = &services().Emplace<PhysicsWorld>();
    SetFixedStepStage(physics_);
    // The same physics world steps at the fixed rate and hears of transform changes, so it has to
    // exist before these two calls.
    SetTransformListener(physics_);
    input_ = &services().Emplace<InputState>();
    // The parameter was moved from above and hides the accessor of the same name, hence
    // this->config().
    prefs_ =
        &services().Emplace<PrefsStore>(PathJoin(this->config().persistentDataPath, "prefs.json"));
    render_ = &services().Emplace<RenderState>();
    frameView_ = &services().Emplace<FrameViewBuilder>();
}

const FrameView& Engine::UpdateFrameView(glm::vec2 canvasSize) {
    return frameView_->Build(*this, canvasSize);
}

bool Engine::viewed() const {
    return frameView_->builds() > 0;
}

Engine& Engine::Current() {
    // Every runtime is made as an engine (its constructor is protected).
    return static_cast<Engine&>(Runtime::Current());
}

Engine* Engine::TryCurrent() {
    return static_cast<Engine*>(Runtime::TryCurrent());
}

}  // namespace platform
