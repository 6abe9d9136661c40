#pragma once

namespace platform {

class Transform;

// Told when a transform that something watches moves or changes parent (the physics world keeps
// its colliders in place through it), so that a transform need not know who listens.
class TransformListener {
  public:
    virtual ~TransformListener() = default;
    virtual void TransformMoved(const Transform& transform) = 0;
};

}  // namespace platform
