#pragma once

namespace platform {

// What runs once per fixed step after every FixedUpdate (the physics world, plugged in by the
// engine), so that the frame loop need not know what it is.
class FixedStepStage {
  public:
    virtual ~FixedStepStage() = default;
    virtual void FixedStep(float seconds) = 0;
};

}  // namespace platform
