/*
 * Keeps a chase camera behind and above a target, eased over game time. SetTarget can size the
 * distance and height from the target's colliders and then snaps the camera into place; LateUpdate
 * repeats the same placement in partial steps. Both go through Place, which takes fractions from 0
 * (stay) to 1 (arrive) and moves before it turns.
 */
#include "platform/physics/vehicle_camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/sphere_collider.h"

namespace platform {

namespace {

// The largest extent of the colliders on `root` and below it, in metres; 0 without any.
float ExtentOf(GameObject& root) {
    float extent = 0.0f;
    // Visiting order does not matter, as only the maximum is kept. Colliders are measured one by
    // one: two 2 m boxes standing 10 m apart still give 2.
    std::vector<Transform*> pending{&root.transform()};
    while (!pending.empty()) {
        Transform* t = pending.back();
        pending.pop_back();
        glm::vec3 s = glm::abs(t->lossyScale());
        float scale = std::max(s.x, std::max(s.y, s.z));
        for (const auto& comp : t->gameObject().components()) {
            if (auto* box = dynamic_cast<BoxCollider*>(comp.get())) {
                glm::vec3 size = glm::abs(box->size) * s;
                extent = std::max(extent, std::max(size.x, std::max(size.y, size.z)));
            } else if (auto* sphere = dynamic_cast<SphereCollider*>(comp.get())) {
                extent = std::max(extent, 2.0f * std::abs(sphere->radius) * scale);
            } else if (auto* cap = dynamic_cast<CapsuleCollider*>(comp.get())) {
                extent = std::max(extent, std::abs(cap->height) * scale);
            } else if (auto* mesh = dynamic_cast<MeshCollider*>(comp.get())) {
                if (mesh->points.empty())
                    continue;
                glm::vec3 lo = mesh->points.front();
                glm::vec3 hi = lo;
                for (glm::vec3 p : mesh->points) {
                    lo = glm::min(lo, p);
                    hi = glm::max(hi, p);
                }
                glm::vec3 size = (hi - lo) * s;
                extent = std::max(extent, std::max(size.x, std::max(size.y, size.z)));
            }
        }
        for (int i = 0; i < t->childCount(); ++i)
            pending.push_back(t->GetChild(i));
    }
    return extent;
}

// The cap stops a long frame from overshooting: 5 per second over 0.02 s gives 0.1, but over 0.5 s
// gives 1 instead of 2.5.
float Rate(float perSecond, float dt) {
    return std::clamp(perSecond * dt, 0.0f, 1.0f);
}

}  // namespace

void VehicleCamera::SetTarget(GameObject* target) {
    target_ = target;
    if (!target_)
        return;
    if (TPSAutoFocus) {
        // Frame the whole car: longer cars are followed from further back and higher up.
        float extent = ExtentOf(*target_);
        // Without a measurable collider the current distance and height stay; an extent of 4 gives
        // 7.5 and 2.5.
        if (extent > 0.0f) {
            distance = 1.5f * extent + 1.5f;
            height = 0.5f * extent + 0.5f;
        }
    }
    Place(1.0f, 1.0f);
}

void VehicleCamera::LateUpdate() {
    if (!target_ || target_->destroyed())
        return;
    float dt = Time::deltaTime();
    Place(Rate(positionDamping, dt), Rate(rotationDamping, dt));
}

void VehicleCamera::Place(float moveT, float turnT) {
    const Transform& target = target_->transform();
    // Follow the heading on the ground, so that flips and jumps do not swing the camera over.
    glm::vec3 heading = target.forward();
    heading.y = 0.0f;
    // A target pointing almost straight up or down has no ground heading to normalize, so world +z
    // stands in.
    if (glm::length(heading) < 1e-3f)
        heading = glm::vec3(0.0f, 0.0f, 1.0f);
    heading = glm::normalize(heading);
    glm::vec3 focus = target.position();
    // With the default 6 and 2, a target at the origin facing +z puts this point at (0, 2, -6).
    glm::vec3 wanted = focus - heading * distance + glm::vec3(0.0f, height, 0.0f);
    Transform& self = transform();
    glm::vec3 pos = glm::mix(self.position(), wanted, moveT);
    self.SetPosition(pos);
    // Aims from the position just reached, not the wanted one, so the view turns toward the target
    // even while the camera lags.
    glm::vec3 look = focus - pos;
    // Too close for a direction; the move stands and the rotation is kept.
    if (glm::length(look) < 1e-4f)
        return;
    glm::quat wantedRot = glm::quatLookAtLH(glm::normalize(look), glm::vec3(0.0f, 1.0f, 0.0f));
    self.SetRotation(glm::slerp(self.rotation(), wantedRot, turnT));
}

}  // namespace platform
