/*
 * Connects a component's life cycle to the Runtime: the Engine hooks report the behaviour as live
 * or not and call the matching game hook. Sequences and repeating calls are handed to the Runtime
 * under this behaviour's pointer, so they can be ended together and must be gone before the
 * behaviour is.
 */
#include "platform/core/behaviour.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace platform {

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    gameObject().engine_->SyncComponent(this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject().activeInHierarchy();
}

void Behaviour::StartSequence(Sequence sequence) {
    // Release hands the coroutine over to this function, which must either pass it on or destroy
    // it, as the inactive case does.
    Sequence::Handle handle = sequence.Release();
    if (!handle)
        return;
    if (!gameObject().activeInHierarchy()) {
        handle.destroy();
        Log::Warning("Sequence not started: " + gameObject().name() + " is inactive");
        return;
    }
    gameObject().engine_->AddSequence(this, handle);
}

void Behaviour::StopAllSequences() {
    gameObject().engine_->StopSequences(this);
}

void Behaviour::InvokeRepeating(std::function<void()> fn, float firstSeconds,
                                float intervalSeconds) {
    gameObject().engine_->AddInvoke(this, std::move(fn), firstSeconds, intervalSeconds);
}

void Behaviour::CancelInvoke() {
    gameObject().engine_->CancelInvokes(this);
}

void Behaviour::EngineAwake() {
    Awake();
}

void Behaviour::EngineEnable() {
    // The Runtime is told before the game hook runs, here and in EngineDisable, so OnEnable and
    // OnDisable see the new state.
    gameObject().engine_->BehaviourLive(this, true);
    OnEnable();
}

void Behaviour::EngineDisable() {
    gameObject().engine_->BehaviourLive(this, false);
    OnDisable();
    // Sequences end with their object's activity, not with the behaviour's enabled flag.
    if (!gameObject().activeInHierarchy() || gameObject().destroyed())
        StopAllSequences();
}

void Behaviour::EngineDestroy() {
    Runtime& engine = *gameObject().engine_;
    // Sequences and repeating calls end before OnDestroy, and unregistering comes last, once the
    // game hook has finished.
    engine.StopSequences(this);
    engine.CancelInvokes(this);
    // A behaviour that was never awoken gets no OnDestroy, so the hook can rely on Awake having
    // come first.
    if (awoken())
        OnDestroy();
    engine.UnregisterBehaviour(this);
}

}  // namespace platform
