#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "platform/core/component.h"
#include "platform/core/sequence.h"

namespace platform {

class Collider;
struct Collision;

// The frame passes a behaviour can take part in (see BehaviourHooks).
namespace behaviour_hooks {
constexpr unsigned kFixedUpdate = 1u << 0;
constexpr unsigned kUpdate = 1u << 1;
constexpr unsigned kLateUpdate = 1u << 2;
constexpr unsigned kAll = kFixedUpdate | kUpdate | kLateUpdate;
}  // namespace behaviour_hooks

// A component with game logic. Hooks: Awake (at creation, or after the scene's builder has set
// the authored fields), OnEnable, Start (before the first Update), Update, FixedUpdate,
// LateUpdate, OnDisable, OnDestroy, and the contact callbacks that follow each physics step.
class Behaviour : public Component {
  public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}

    // Runs the sequence's first step now; it then resumes from the frame loop until it ends,
    // this object is destroyed or deactivated, or StopAllSequences is called.
    void StartSequence(Sequence sequence);
    void StopAllSequences();
    // Calls fn after `firstSeconds` of game time, then every `intervalSeconds` of game time.
    void InvokeRepeating(std::function<void()> fn, float firstSeconds, float intervalSeconds);
    void CancelInvoke();

  protected:
    void EngineAwake() override;
    void EngineEnable() override;
    void EngineDisable() override;
    void EngineDestroy() override;
    bool IsEnabledFlag() const override { return enabled_; }

  private:
    friend class Runtime;
    friend class GameObject;
    bool enabled_ = true;
    bool started_ = false;
    bool running_ = false;                    // started and live: gets the frame's hooks
    unsigned hooks_ = behaviour_hooks::kAll;  // the frame passes it takes part in (BehaviourHooks)
    unsigned listedIn_ = 0;                   // the passes whose list holds an entry for it
    std::uint64_t order_ = 0;                 // when it was added: the order of the hook passes
    std::uint64_t startTicket_ = 0;           // when it was first queued for Start
};

// The frame passes a behaviour class takes part in: those of its hooks that it (or a class
// between it and Behaviour) overrides. Worked out from the type when the behaviour is added,
// so that a pass calls only behaviours that do something in it.
template <class T>
constexpr unsigned BehaviourHooks() {
    using Hook = void (Behaviour::*)();
    unsigned hooks = 0;
    // An override out of reach from here (not public) counts as one.
    if constexpr (requires { &T::FixedUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Hook>)
            hooks |= behaviour_hooks::kFixedUpdate;
    } else {
        hooks |= behaviour_hooks::kFixedUpdate;
    }
    if constexpr (requires { &T::Update; }) {
        if constexpr (!std::is_same_v<decltype(&T::Update), Hook>)
            hooks |= behaviour_hooks::kUpdate;
    } else {
        hooks |= behaviour_hooks::kUpdate;
    }
    if constexpr (requires { &T::LateUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Hook>)
            hooks |= behaviour_hooks::kLateUpdate;
    } else {
        hooks |= behaviour_hooks::kLateUpdate;
    }
    return hooks;
}

}  // namespace platform
