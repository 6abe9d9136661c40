#pragma once

#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "platform/core/engine_service.h"
#include "platform/core/fixed_step_stage.h"
#include "platform/core/transform_listener.h"
#include "platform/physics/physics.h"

namespace platform {

class Transform;
struct WorldState;

// The physics world stepped by the frame loop (Bullet behind it). Before each step it pushes
// transforms that game code changed into the world (teleports, respawns, re-parenting); after
// it, it writes body poses back into the Transforms and gathers the contact pairs that are new
// in this step. DispatchContacts then reports them; game code runs only there, never inside
// the Bullet step, so whatever it changes takes effect at the next step.
class PhysicsWorld : public EngineService, public FixedStepStage, public TransformListener {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One fixed step of `seconds` of game time.
    void Step(float seconds);
    // Trigger-enter and collision-enter callbacks for the contact pairs new in the last step,
    // to the behaviours of both sides. A side hidden, disabled or destroyed by an earlier
    // callback receives and causes no further callbacks.
    void DispatchContacts();
    // The frame loop's fixed step: Step, then DispatchContacts.
    void FixedStep(float seconds) override;

    std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                      int layerMask) const;
    glm::vec3 gravity() const;
    void SetGravity(glm::vec3 gravity);

    // Called by a Transform with live colliders on it or below when it moves or is re-parented,
    // so that a step looks only at colliders that may have changed.
    void TransformMoved(const Transform& t, bool reparented) override;

    // Bullet state, for the platform's own physics sources only.
    WorldState& state() { return *state_; }

  private:
    std::unique_ptr<WorldState> state_;
};

}  // namespace platform
