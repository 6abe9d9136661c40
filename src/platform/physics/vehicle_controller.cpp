#include "platform/physics/vehicle_controller.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/mobile_controls.h"
#include "platform/physics/physics_bullet.h"

#include <glm/gtc/constants.hpp>
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/wheel_collider.h"

namespace platform {

namespace {

constexpr float kMsToKmh = 3.6f;
// Below this forward speed the brake input backs the car up instead of braking.
constexpr float kStandstillKmh = 1.0f;

float Clamp(float v, float lo, float hi) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f;
}

// Wheel rays hit every solid shape except the car's own body; triggers are not ground.
class WheelRayCallback : public btCollisionWorld::ClosestRayResultCallback {
  public:
    WheelRayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* chassis)
        : ClosestRayResultCallback(from, to), chassis_(chassis) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object != chassis_ && object->hasContactResponse();
    }

  private:
    const btCollisionObject* chassis_;
};

// Casts the wheels' rays and keeps what each one hit, in the order the vehicle casts them
// (Bullet's vehicle itself only keeps that a wheel touches something).
class WheelRaycaster : public btVehicleRaycaster {
  public:
    WheelRaycaster(btDynamicsWorld& world, const btCollisionObject& chassis)
        : world_(world), chassis_(chassis) {}

    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        WheelRayCallback callback(from, to, &chassis_);
        world_.rayTest(from, to, callback);
        hits.push_back(callback.hasHit() ? callback.m_collisionObject : nullptr);
        if (!callback.hasHit())
            return nullptr;
        result.m_hitPointInWorld = callback.m_hitPointWorld;
        result.m_hitNormalInWorld = callback.m_hitNormalWorld.normalized();
        result.m_distFraction = callback.m_closestHitFraction;
        return const_cast<btCollisionObject*>(callback.m_collisionObject);
    }

    // What lies under the chassis along `from` to `to`, the car itself left out.
    const btCollisionObject* Probe(const btVector3& from, const btVector3& to) const {
        WheelRayCallback callback(from, to, &chassis_);
        world_.rayTest(from, to, callback);
        return callback.hasHit() ? callback.m_collisionObject : nullptr;
    }

    std::vector<const btCollisionObject*> hits;

  private:
    btDynamicsWorld& world_;
    const btCollisionObject& chassis_;
};

// Bullet's vehicle grips the ground as if it stood still and pushes only on its own chassis.
// This one grips a moving body (a platform) where it stands, so the car rides along, and its
// springs press a free body (a seesaw's plank) down, so the car's weight tips it.
class GroundedVehicle : public btRaycastVehicle {
  public:
    // A body that can move: a kinematic one (which Bullet also flags static) or a free one.
    static bool Moves(const btRigidBody& body) {
        return body.isKinematicObject() || !body.isStaticObject();
    }

    GroundedVehicle(const btVehicleTuning& tuning, btRigidBody* chassis, WheelRaycaster* rays)
        : btRaycastVehicle(tuning, chassis, rays), rays_(rays) {}

    void updateVehicle(btScalar step) override {
        btRigidBody* chassis = getRigidBody();
        // The grip works on the chassis' motion relative to the moving body under it, if the
        // wheels stood on one at the last step.
        btVector3 carried(0, 0, 0);
        if (onMovingGround_) {
            const btVector3 centre = chassis->getCenterOfMassPosition();
            const btVector3 down = -chassis->getWorldTransform().getBasis().getColumn(1) * 3;
            const btCollisionObject* hit = rays_->Probe(centre, centre + down);
            const btRigidBody* ground = hit ? btRigidBody::upcast(hit) : nullptr;
            if (ground && Moves(*ground))
                carried =
                    ground->getVelocityInLocalPoint(centre - ground->getCenterOfMassPosition());
        }
        chassis->setLinearVelocity(chassis->getLinearVelocity() - carried);
        rays_->hits.clear();
        btRaycastVehicle::updateVehicle(step);
        chassis->setLinearVelocity(chassis->getLinearVelocity() + carried);
        onMovingGround_ = false;
        for (int i = 0; i < getNumWheels() && i < static_cast<int>(rays_->hits.size()); ++i) {
            const btWheelInfo& wheel = getWheelInfo(i);
            const btCollisionObject* hit = rays_->hits[static_cast<std::size_t>(i)];
            btRigidBody* under =
                hit ? btRigidBody::upcast(const_cast<btCollisionObject*>(hit)) : nullptr;
            if (!wheel.m_raycastInfo.m_isInContact || !under || !Moves(*under))
                continue;
            onMovingGround_ = true;
            if (under->isStaticOrKinematicObject())
                continue;  // kinematic: carries the car, but nothing moves it
            // Apart, as Bullet scales the turn an off-centre impulse gives by the body's
            // freedom to move (none for a hinged plank).
            const btVector3 impulse =
                -wheel.m_raycastInfo.m_contactNormalWS * (wheel.m_wheelsSuspensionForce * step);
            under->applyCentralImpulse(impulse);
            under->applyTorqueImpulse(
                (wheel.m_raycastInfo.m_contactPointWS - under->getCenterOfMassPosition())
                    .cross(impulse));
            under->activate();
        }
    }

  private:
    WheelRaycaster* rays_;
    bool onMovingGround_ = false;
};

}  // namespace

struct VehicleState {
    BodyState* body = nullptr;
    std::unique_ptr<WheelRaycaster> raycaster;
    std::unique_ptr<GroundedVehicle> vehicle;
    std::array<int, 4> bulletWheel{-1, -1, -1, -1};  // our wheel index -> Bullet's
    float steerDegrees = 0.0f;
    float engineLoad = 0.0f;  // 0..1, for the engine sound
    bool reportedNoBody = false;
};

VehicleController::VehicleController() : state_(std::make_unique<VehicleState>()) {}

VehicleController::~VehicleController() {
    Teardown();
}

float VehicleController::speed() const {
    auto* rb = GetComponent<RigidBody>();
    return rb ? glm::length(rb->velocity()) * kMsToKmh : 0.0f;
}

float VehicleController::EnginePitch(float speedKmh, float topKmh) {
    const float s = std::isfinite(speedKmh) ? std::fabs(speedKmh) : 0.0f;
    const float top = std::isfinite(topKmh) && topKmh > 1.0f ? topKmh : 1.0f;
    const float share = std::clamp(s / top, 0.0f, 1.0f) * static_cast<float>(kGears);
    const int gear = std::min(static_cast<int>(share), kGears - 1);
    // Revs within the gear; first gear starts at idle, the others where the change up lands.
    const float revs = share - static_cast<float>(gear);
    const float from = gear == 0 ? 0.0f : 0.35f;
    // Higher gears pull the note up a little, so the top gear sounds the fastest.
    const float lift = 0.08f * static_cast<float>(gear);
    return 0.8f + lift + 1.2f * (from + (1.0f - from) * std::min(revs, 1.0f));
}

void VehicleController::SetSpeed(float kmh) {
    auto* rb = GetComponent<RigidBody>();
    if (!rb || !std::isfinite(kmh))
        return;
    if (kmh == 0.0f) {
        rb->SetVelocity(glm::vec3(0.0f));
        rb->SetAngularVelocity(glm::vec3(0.0f));
        if (state_->vehicle) {
            for (int i = 0; i < state_->vehicle->getNumWheels(); ++i)
                state_->vehicle->getWheelInfo(i).m_deltaRotation = 0.0f;
        }
        return;
    }
    rb->SetVelocity(transform().forward() * (kmh / kMsToKmh));
}

bool VehicleController::WheelGrounded(int index) const {
    if (!state_->vehicle || index < 0 || index >= 4)
        return false;
    int w = state_->bulletWheel[static_cast<std::size_t>(index)];
    return w >= 0 && state_->vehicle->getWheelInfo(w).m_raycastInfo.m_isInContact;
}

bool VehicleController::WheelPose(int index, float* suspensionLength, float* steer,
                                  float* roll) const {
    if (!state_->vehicle || index < 0 || index >= 4)
        return false;
    const int w = state_->bulletWheel[static_cast<std::size_t>(index)];
    if (w < 0)
        return false;
    const btWheelInfo& info = state_->vehicle->getWheelInfo(w);
    *suspensionLength = info.m_raycastInfo.m_suspensionLength;
    *steer = info.m_steering;
    // Bullet adds the distance rolled over the radius each step, without end; the angle is the
    // same a whole turn later, and a float keeps its precision near zero.
    *roll = std::remainder(info.m_rotation, 2.0f * glm::pi<float>());
    return true;
}

void VehicleController::OnEnable() {}

void VehicleController::OnDisable() {
    Teardown();
}

void VehicleController::Build() {
    auto* rb = GetComponent<RigidBody>();
    if (!rb) {
        if (!state_->reportedNoBody) {
            state_->reportedNoBody = true;
            Log::Error("VehicleController on " + gameObject().Path() + " has no RigidBody");
        }
        return;
    }
    if (!rb->state_->inWorld)
        return;
    BodyState& body = *rb->state_;
    if (body.action)
        return;  // another controller drives this body
    WorldState& world = rb->world_->state();
    VehicleState& s = *state_;
    // The world runs the vehicle before each step (see WorldState::PreStep).

    btRaycastVehicle::btVehicleTuning t;
    t.m_suspensionStiffness = tuning.suspensionStiffness;
    t.m_suspensionCompression = tuning.suspensionCompression;
    t.m_suspensionDamping = tuning.suspensionRelaxation;
    t.m_maxSuspensionTravelCm = tuning.maxSuspensionTravel * 100.0f;
    t.m_frictionSlip = tuning.frictionSlip;
    // Bullet caps each wheel's spring force (6000 N by default): allow hard landings.
    t.m_maxSuspensionForce = std::max(1.0f, rb->mass) * 100.0f;

    s.raycaster = std::make_unique<WheelRaycaster>(world.world, *body.body);
    s.vehicle = std::make_unique<GroundedVehicle>(t, body.body.get(), s.raycaster.get());
    s.vehicle->setCoordinateSystem(0, 1, 2);  // x right, y up, z forward

    const Transform& car = transform();
    glm::quat toCar = glm::inverse(car.rotation());
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        WheelCollider* w = wheels[i];
        s.bulletWheel[i] = -1;
        if (!w) {
            Log::Error("VehicleController on " + gameObject().Path() + ": wheels[" +
                       std::to_string(i) + "] is not set");
            continue;
        }
        glm::vec3 connection = toCar * (w->transform().position() - car.position());
        btWheelInfo& info = s.vehicle->addWheel(
            ToBt(connection), btVector3(0, -1, 0), btVector3(-1, 0, 0),
            std::max(0.0f, w->suspensionDistance), std::max(0.01f, w->radius), t, i < 2);
        info.m_rollInfluence = tuning.rollInfluence;
        s.bulletWheel[i] = s.vehicle->getNumWheels() - 1;
        w->vehicle_ = this;
        w->index_ = static_cast<int>(i);
    }
    s.vehicle->resetSuspension();
    body.neverSleep = true;
    body.body->forceActivationState(DISABLE_DEACTIVATION);
    body.action = s.vehicle.get();
    world.List(body);
    s.body = &body;
    s.steerDegrees = 0.0f;
}

void VehicleController::Teardown() {
    VehicleState& s = *state_;
    if (!s.vehicle)
        return;
    if (s.body && s.body->action == s.vehicle.get())
        s.body->action = nullptr;
    if (s.body) {
        s.body->neverSleep = false;
        s.body->body->forceActivationState(ACTIVE_TAG);
        if (s.body->world)
            s.body->world->List(*s.body);
    }
    for (WheelCollider* w : wheels) {
        if (w && w->vehicle_ == this) {
            w->vehicle_ = nullptr;
            w->index_ = -1;
        }
    }
    s.vehicle.reset();
    s.raycaster.reset();
    s.body = nullptr;
    s.bulletWheel = {-1, -1, -1, -1};
}

void VehicleController::FixedUpdate() {
    VehicleState& s = *state_;
    auto* rb = GetComponent<RigidBody>();
    // The body left the world (and took the vehicle out) since the last step.
    if (s.vehicle && (!rb || !rb->state_->inWorld || rb->state_->action != s.vehicle.get()))
        Teardown();
    if (!s.vehicle)
        Build();
    if (!s.vehicle)
        return;

    float throttle = 0.0f;
    float brake = 0.0f;
    float steer = 0.0f;
    if (canControl) {
        if (useControlScheme) {
            VehicleInput in = MobileControls::Read();
            throttleInput = in.throttle;
            brakeInput = in.brake;
            steerInput = in.steer;
        }
        throttle = Clamp(throttleInput, 0.0f, 1.0f);
        brake = Clamp(brakeInput, 0.0f, 1.0f);
        steer = Clamp(steerInput, -1.0f, 1.0f);
    }

    float dt = Time::fixedDeltaTime();
    float forwardKmh = glm::dot(rb->velocity(), transform().forward()) * kMsToKmh;
    float engine = 0.0f;
    float braking = 0.0f;
    if (throttle > 0.0f) {
        if (forwardKmh < -kStandstillKmh)
            braking = throttle;  // rolling backwards: the gas brakes first
        else if (forwardKmh < tuning.maxSpeedKmh)
            engine = throttle * tuning.engineForce;
    }
    if (brake > 0.0f) {
        if (forwardKmh > kStandstillKmh)
            braking = std::max(braking, brake);
        else if (throttle <= 0.0f && forwardKmh > -tuning.maxReverseKmh)
            engine = -brake * tuning.reverseForce;
    }
    s.engineLoad = std::max(
        throttle, std::min(1.0f, std::abs(forwardKmh) / std::max(1.0f, tuning.maxSpeedKmh)));
    if (!canControl)
        s.engineLoad = 0.0f;

    float target = steer * tuning.maxSteerAngle;
    float turn = tuning.steerSpeed * dt;
    s.steerDegrees += std::clamp(target - s.steerDegrees, -turn, turn);

    int driven = (tuning.frontWheelDrive ? 2 : 0) + (tuning.rearWheelDrive ? 2 : 0);
    float perWheelEngine = driven > 0 ? engine / static_cast<float>(driven) : 0.0f;
    // Bullet's brake is the rolling-friction impulse a wheel may take in one step.
    float perWheelBrake = braking * tuning.brakeForce * dt / 4.0f;
    for (std::size_t i = 0; i < 4; ++i) {
        int w = s.bulletWheel[i];
        if (w < 0)
            continue;
        bool front = i < 2;
        bool drives = front ? tuning.frontWheelDrive : tuning.rearWheelDrive;
        s.vehicle->applyEngineForce(drives ? perWheelEngine : 0.0f, w);
        s.vehicle->setBrake(perWheelBrake, w);
        // With the axle along -x, Bullet's positive steering turns toward +x (right).
        s.vehicle->setSteeringValue(front ? glm::radians(s.steerDegrees) : 0.0f, w);
    }
}

void VehicleController::Update() {
    if (!engineSound)
        return;
    float lo = minEngineSoundVolume;
    float hi = maxEngineSoundVolume;
    engineSound->volume = lo + (hi - lo) * state_->engineLoad;
}

}  // namespace platform
