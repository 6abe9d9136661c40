/*
 * Holds the transform tree: local values are the source, and world values are a cache worked out
 * from them on demand. Setters write local values and mark the subtree stale; the next world read
 * refreshes the parents first, then this transform. World setters convert through the parent into
 * local values. Changes of parent also keep the child lists, the watcher counts and the owner's
 * scene in step, and moves of watched transforms are reported to the runtime's listener.
 */
#include "platform/core/transform.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"

namespace platform {

namespace {
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f)
        d += 360.0f;
    // Adding 360 to a tiny negative such as -0.000001 rounds to exactly 360 in float, which would
    // fall outside the half-open range.
    if (d >= 360.0f)
        d -= 360.0f;
    return d;
}
}  // namespace

glm::quat Transform::FromEuler(glm::vec3 degrees) {
    glm::vec3 r = glm::radians(degrees);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // Z first, then X, then Y.
    return glm::normalize(qy * qx * qz);
}

glm::vec3 Transform::ToEuler(glm::quat q) {
    // Inverse of FromEuler (R = Ry * Rx * Rz).
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]
    float sinX = -m[2][1];
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    // Near a pitch of 90 degrees up or down, yaw and roll turn about the same axis and cannot be
    // told apart. The other branch puts the whole turn into y and leaves z at 0.
    if (std::abs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

void Transform::RefreshWorld() const {
    // The same sums as a walk up the parents would do, so cached values equal fresh ones.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
    if (parent_) {
        // World() refreshes a stale parent first, so a fresh transform never sits below a stale
        // one. Invalidate relies on this when it stops early.
        const WorldCache& up = parent_->World();
        world_.matrix = up.matrix * local;
        world_.position = glm::vec3(up.matrix * glm::vec4(localPosition_, 1.0f));
        world_.rotation = glm::normalize(up.rotation * localRotation_);
        // A plain product per axis: the skew that a rotated child gets under an unevenly scaled
        // parent shows up in the matrix but not here.
        world_.scale = up.scale * localScale_;
    } else {
        world_.matrix = local;
        world_.position = localPosition_;
        world_.rotation = localRotation_;
        world_.scale = localScale_;
    }
    world_.stale = false;
    // The inverse is costly and seldom needed, so it waits until InverseTransformPoint asks for
    // it.
    world_.inverseStale = true;
}

void Transform::Invalidate() {
    // A stale transform has only stale ones below it, so the walk stops there.
    if (world_.stale)
        return;
    world_.stale = true;
    for (Transform* child : children_)
        child->Invalidate();
}

void Transform::SetPosition(glm::vec3 world) {
    // The parent's inverse matrix takes out its scale as well: under an unrotated parent at x = 10
    // with scale 2, world x = 14 becomes local x = 2.
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    Changed();
}

void Transform::SetRotation(glm::quat world) {
    world = glm::normalize(world);
    // World rotation is parent times local, so the parent's inverse goes on the left.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world;
    Changed();
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    World();
    if (world_.inverseStale) {
        world_.inverse = glm::inverse(world_.matrix);
        world_.inverseStale = false;
    }
    return glm::vec3(world_.inverse * glm::vec4(world, 1.0f));
}

void Transform::RotateAround(glm::vec3 point, glm::vec3 axis, float degrees) {
    glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // Swings the offset from the point, then turns the object by the same amount. About the origin
    // and +Y, 90 degrees takes (1, 0, 0) to (0, 0, -1).
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(glm::vec3 worldTarget, glm::vec3 worldUp) {
    glm::vec3 dir = worldTarget - position();
    // A target at the object's own position gives no direction to normalize, so the rotation stays
    // as it is.
    if (glm::length(dir) < 1e-6f)
        return;
    SetRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this)
        return;
    // A destroyed object's memory stays with its old scene (in the graveyard, which no move
    // reaches): linking it to a surviving object either way would leave the survivor pointing
    // into freed memory, or a live child freed unseen, once that scene unloads.
    auto ending = [](const GameObject* o) { return o->destroyed_ || o->destroying_; };
    if (ending(owner_) || (parent && ending(parent->owner_)))
        return;
    for (Transform* p = parent; p; p = p->parent_) {
        if (p == this)
            return;  // would make a cycle
    }
    // Read the world pose while the old parent is still linked; after the detach it would come out
    // relative to nothing.
    glm::vec3 worldPos = position();
    glm::quat worldRot = rotation();
    DetachFromParent();
    parent_ = parent;
    owner_->engine_->HierarchyChanged();
    // Needed for a former root, since DetachFromParent returns early without a parent and
    // invalidates nothing.
    Invalidate();
    if (parent_) {
        parent_->children_.push_back(this);
        // Each ancestor counts the watchers in its whole subtree: moving a branch with 2 watchers
        // adds 2 all the way up. DetachFromParent takes the same number off the old chain.
        for (Transform* p = parent_; p; p = p->parent_)
            p->moveWatchers_ += moveWatchers_;
        // A child lives in its parent's scene: unloading its old one must not free it.
        if (parent_->owner_->scene_ != owner_->scene_)
            owner_->MoveToScene(parent_->owner_->scene_);
    }
    // Scale is not compensated: the local scale is kept, so the world size changes with the new
    // parent's scale. When the flag is false, all local values are kept and the object moves with
    // its new parent.
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
    }
    owner_->RefreshActiveInHierarchy();
    if (moveWatchers_ != 0)
        NotifyMoved(true);
}

void Transform::NotifyMoved(bool reparented) {
    if (TransformListener* listener = owner_->engine_->transformListener())
        listener->TransformMoved(*this, reparented);
}

void Transform::SetAsLastSibling() {
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    const auto at = std::find(siblings.begin(), siblings.end(), this);
    if (at == siblings.end() || at + 1 == siblings.end())
        return;
    // Shifts the later siblings down by one and keeps their order: moving B in A, B, C, D gives A,
    // C, D, B.
    std::rotate(at, at + 1, siblings.end());
    owner_->engine_->HierarchyChanged();
}

void Transform::DetachFromParent() {
    if (!parent_)
        return;
    owner_->engine_->HierarchyChanged();
    // Must run before parent_ is cleared, as the walk starts from it.
    for (Transform* p = parent_; p; p = p->parent_)
        p->moveWatchers_ -= moveWatchers_;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    Invalidate();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

// Walks down one name at a time and takes the first child that matches, without going back to try
// a later sibling of the same name. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* child : current->children_) {
            if (child->gameObject().name() == head) {
                next = child;
                break;
            }
        }
        if (!next)
            return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

}  // namespace platform
