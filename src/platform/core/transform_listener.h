#pragma once

namespace platform {

class Transform;

// What a watcher hangs on a transform it watches (the physics world: one per collider and per
// body), so that a move reaches it through the transform instead of a search over components.
// `kind` is the watcher's own tag.
struct TransformWatch {
    TransformWatch* nextWatch = nullptr;  // the next one on the same transform
    int watchKind = 0;
};

// Told when a transform that something watches moves or changes parent (the physics world keeps
// its colliders in place through it), so that a transform need not know who listens.
class TransformListener {
  public:
    virtual ~TransformListener() = default;
    virtual void TransformMoved(const Transform& transform, bool reparented) = 0;
};

}  // namespace platform
