#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/transform_listener.h"

namespace platform {

class GameObject;

// Position, rotation and scale of an object relative to its parent, with world getters and
// setters. Units are metres; Euler angles are degrees in [0, 360), applied Z, then X, then Y.
// A positive rotation about +X pitches the nose (+Z) down.
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    glm::vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(glm::vec3 p) {
        localPosition_ = p;
        Changed();
    }
    glm::quat localRotation() const { return localRotation_; }
    void SetLocalRotation(glm::quat q) {
        localRotation_ = glm::normalize(q);
        Changed();
    }
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalScale(glm::vec3 s) {
        localScale_ = s;
        Changed();
    }
    glm::vec3 localEulerAngles() const { return ToEuler(localRotation_); }
    void SetLocalEulerAngles(glm::vec3 degrees) { SetLocalRotation(FromEuler(degrees)); }

    // World values are kept from the last time they were needed and worked out again only after
    // this transform or one above it changed.
    glm::vec3 position() const { return World().position; }
    void SetPosition(glm::vec3 world);
    glm::quat rotation() const { return World().rotation; }
    void SetRotation(glm::quat world);
    glm::vec3 eulerAngles() const { return ToEuler(rotation()); }
    void SetEulerAngles(glm::vec3 degrees) { SetRotation(FromEuler(degrees)); }
    glm::vec3 lossyScale() const { return World().scale; }

    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }

    glm::mat4 localToWorldMatrix() const { return World().matrix; }
    glm::vec3 TransformPoint(glm::vec3 local) const {
        return glm::vec3(World().matrix * glm::vec4(local, 1.0f));
    }
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;
    glm::vec3 TransformDirection(glm::vec3 local) const { return rotation() * local; }
    glm::vec3 InverseTransformDirection(glm::vec3 world) const {
        return glm::inverse(rotation()) * world;
    }

    void Translate(glm::vec3 worldOffset) { SetPosition(position() + worldOffset); }
    // Rotates about the object's own axes by Euler degrees.
    void Rotate(glm::vec3 degrees) { SetLocalRotation(localRotation_ * FromEuler(degrees)); }
    void RotateAround(glm::vec3 point, glm::vec3 axis, float degrees);
    void LookAt(glm::vec3 worldTarget, glm::vec3 worldUp = glm::vec3(0, 1, 0));

    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    // nullptr when out of range.
    Transform* GetChild(int index) const;
    // Moves this transform after its siblings; widgets are drawn in child order, so it is then
    // drawn over them. Nothing happens without a parent.
    void SetAsLastSibling();
    // Direct child by name, or a '/'-separated path of names below this transform.
    Transform* Find(std::string_view path) const;
    Transform* root();

    // Bumped by every change of the local position, rotation or scale (not by a parent's), so
    // that the physics world can tell cheaply which objects game code moved.
    std::uint32_t version() const { return version_; }

    static glm::quat FromEuler(glm::vec3 degrees);
    static glm::vec3 ToEuler(glm::quat q);

  private:
    friend class GameObject;
    friend struct WorldState;  // keeps moveWatchers_ and watches_

    struct WorldCache {
        glm::mat4 matrix{1.0f};  // local to world
        glm::mat4 inverse{1.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 position{0.0f};
        glm::vec3 scale{1.0f};
        bool stale = true;  // when set, it is set on every transform below too
        bool inverseStale = true;
    };

    const WorldCache& World() const {
        if (world_.stale)
            RefreshWorld();
        return world_;
    }
    void RefreshWorld() const;
    // This transform and everything below it must work out their world values again.
    void Invalidate();
    void Changed() {
        ++version_;
        Invalidate();
        if (moveWatchers_ != 0)
            NotifyMoved(false);
    }
    // Tells the runtime's transform listener that this watched transform moved or changed
    // parent.
    void NotifyMoved(bool reparented);
    void DetachFromParent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    std::uint32_t version_ = 0;
    // Watchers (live colliders) on this transform and below it; kept by the physics world.
    std::uint32_t moveWatchers_ = 0;
    // What watchers hang on this transform, so that a move reaches them without a search.
    TransformWatch* watches_ = nullptr;
    mutable WorldCache world_;
};

}  // namespace platform
