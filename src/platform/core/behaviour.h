#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/core/component.h"
#include "platform/core/sequence.h"

namespace platform {

class Collider;
struct Collision;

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
    bool enabled_ = true;
    bool started_ = false;
    bool running_ = false;           // started and live: gets the frame's hooks
    bool listed_ = false;            // has an entry in the engine's running or joining list
    std::uint64_t order_ = 0;        // when it was added: the order of the hook passes
    std::uint64_t startTicket_ = 0;  // when it was first queued for Start
};

}  // namespace platform
