#pragma once

// Pieces the benchmarks share to build a world in Bullet alone, to compare our layer with.

#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>

namespace bench {

// The car's wheel rays: they skip the car itself and objects without contact response
// (triggers), as our vehicle package does.
class BareRaycaster : public btVehicleRaycaster {
  public:
    BareRaycaster(btDynamicsWorld& world, const btCollisionObject& chassis)
        : world_(world), chassis_(chassis) {}
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        struct Callback : btCollisionWorld::ClosestRayResultCallback {
            Callback(const btVector3& f, const btVector3& t, const btCollisionObject* c)
                : ClosestRayResultCallback(f, t), chassis(c) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                return o != chassis && o->hasContactResponse();
            }
            const btCollisionObject* chassis;
        } callback(from, to, &chassis_);
        world_.rayTest(from, to, callback);
        if (!callback.hasHit())
            return nullptr;
        result.m_hitPointInWorld = callback.m_hitPointWorld;
        result.m_hitNormalInWorld = callback.m_hitNormalWorld.normalized();
        result.m_distFraction = callback.m_closestHitFraction;
        return const_cast<btCollisionObject*>(callback.m_collisionObject);
    }

  private:
    btDynamicsWorld& world_;
    const btCollisionObject& chassis_;
};

inline btVector3 Bt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}

}  // namespace bench
