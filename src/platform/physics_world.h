#pragma once

namespace platform {

// The physics world stepped by the frame loop. Bodies, colliders and contact dispatch live
// behind it.
class PhysicsWorld {
  public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One fixed step of `seconds` of game time.
    void Step(float seconds);
    // Trigger-enter and collision-enter callbacks for the contact pairs new in the last step.
    void DispatchContacts();
};

}  // namespace platform
