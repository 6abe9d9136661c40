#pragma once

// Pieces the benchmarks share to build a world in Bullet alone, to compare our layer with.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/vehicle_controller.h"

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

// A Bullet world with a car on four ray-cast wheels, set up and driven the way our physics
// layer and vehicle package do it, for the benchmarks to build their levels into.
struct BareVehicleWorld {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    btCompoundShape chassisShape;
    std::unique_ptr<btRigidBody> chassis;
    std::unique_ptr<BareRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    platform::VehicleTuning tuning;
    float steer = 0.0f;

    BareVehicleWorld() { world.setGravity(btVector3(0, -9.81f, 0)); }

    // A static object, a trigger when `trigger`, with the flags and filters our layer gives it.
    btCollisionObject* AddStatic(std::unique_ptr<btCollisionShape> shape, const btTransform& pose,
                                 bool trigger) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape.get());
        o->setWorldTransform(pose);
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                             (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        world.addCollisionObject(
            o.get(), trigger ? btBroadphaseProxy::SensorTrigger : btBroadphaseProxy::StaticFilter,
            trigger ? (btBroadphaseProxy::DefaultFilter | btBroadphaseProxy::KinematicFilter)
                    : (btBroadphaseProxy::DefaultFilter | btBroadphaseProxy::SensorTrigger));
        btCollisionObject* added = o.get();
        shapes.push_back(std::move(shape));
        objects.push_back(std::move(o));
        return added;
    }

    // The car's body: `shell` at `shellAt` inside it, `mass` kg at `start`, never asleep.
    void AddChassis(std::unique_ptr<btCollisionShape> shell, const btTransform& shellAt, float mass,
                    const btTransform& start) {
        chassisShape.addChildShape(shellAt, shell.get());
        shapes.push_back(std::move(shell));
        btVector3 inertia;
        chassisShape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &chassisShape, inertia);
        info.m_startWorldTransform = start;
        chassis = std::make_unique<btRigidBody>(info);
        chassis->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(chassis.get());
    }

    // Four wheels on the chassis (the front two steer, the rear two drive), tuned by `tuning`.
    void AddWheels(const std::array<glm::vec3, 4>& at, float suspension, float radius) {
        btRaycastVehicle::btVehicleTuning t;
        t.m_suspensionStiffness = tuning.suspensionStiffness;
        t.m_suspensionCompression = tuning.suspensionCompression;
        t.m_suspensionDamping = tuning.suspensionRelaxation;
        t.m_maxSuspensionTravelCm = tuning.maxSuspensionTravel * 100.0f;
        t.m_frictionSlip = tuning.frictionSlip;
        t.m_maxSuspensionForce = chassis->getMass() * 100.0f;
        raycaster = std::make_unique<BareRaycaster>(world, *chassis);
        vehicle = std::make_unique<btRaycastVehicle>(t, chassis.get(), raycaster.get());
        vehicle->setCoordinateSystem(0, 1, 2);
        for (int i = 0; i < 4; ++i) {
            btWheelInfo& w =
                vehicle->addWheel(Bt(at[static_cast<std::size_t>(i)]), btVector3(0, -1, 0),
                                  btVector3(-1, 0, 0), suspension, radius, t, i < 2);
            w.m_rollInfluence = tuning.rollInfluence;
        }
        world.addAction(vehicle.get());
    }

    // One step of `dt` seconds with the pedals and wheel at these values (0..1, -1..1); the
    // engine lets go above `topSpeedKmh`.
    void Drive(float dt, float throttle, float brakeInput, float steerInput, float topSpeedKmh) {
        const float target = steerInput * tuning.maxSteerAngle;
        const float turn = tuning.steerSpeed * dt;
        steer += std::fmax(-turn, std::fmin(turn, target - steer));
        const float forwardKmh =
            chassis->getLinearVelocity().dot(chassis->getWorldTransform().getBasis().getColumn(2)) *
            3.6f;
        const float engine = forwardKmh < topSpeedKmh ? throttle * tuning.engineForce / 2.0f : 0.0f;
        const float brake = forwardKmh > 1.0f ? brakeInput * tuning.brakeForce * dt / 4.0f : 0.0f;
        for (int i = 0; i < 4; ++i) {
            vehicle->applyEngineForce(i < 2 ? 0.0f : engine, i);
            vehicle->setBrake(brake, i);
            vehicle->setSteeringValue(i < 2 ? glm::radians(steer) : 0.0f, i);
        }
        world.stepSimulation(dt, 0, dt);
    }
};

}  // namespace bench
