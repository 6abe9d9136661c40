#pragma once

// Bullet types behind the physics components. Private to the platform's own physics sources:
// no public header includes this file, and game code cannot (Bullet's include path is private
// to stuntyard_platform).

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/transform.h"
#include "platform/core/transform_listener.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigid_body.h"

namespace platform {

inline btVector3 ToBt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

// Remembers a transform and its ancestors (up to `stop`, exclusive) with their versions, so
// that a step can tell cheaply whether game code moved, scaled or re-parented any of them.
class TransformStamp {
  public:
    bool Matches(const Transform& t, const Transform* stop = nullptr) const {
        const Transform* node = &t;
        for (int i = 0; i < depth_; ++i) {
            if (node != nodes_[i] || node->version() != versions_[i])
                return false;
            node = node->parent();
        }
        return depth_ >= 0 && node == stop;
    }
    void Capture(const Transform& t, const Transform* stop = nullptr) {
        depth_ = 0;
        for (const Transform* node = &t; node != stop; node = node->parent()) {
            if (depth_ == kMaxDepth) {
                depth_ = -1;  // too deep to remember: compared as changed every step
                return;
            }
            nodes_[depth_] = node;
            versions_[depth_] = node->version();
            ++depth_;
        }
    }
    void Clear() { depth_ = -1; }

  private:
    static constexpr int kMaxDepth = 8;
    std::array<const Transform*, kMaxDepth> nodes_{};
    std::array<std::uint32_t, kMaxDepth> versions_{};
    int depth_ = -1;
};

// The typed pointer back from every Bullet collision object and shape to what it stands for.
struct BodyState;
struct ColliderState;
struct PhysicsProxy {
    BodyState* body = nullptr;          // a body's btRigidBody (its shape: a compound of colliders)
    ColliderState* collider = nullptr;  // a collider's own object or compound child shape
};

inline const PhysicsProxy* ProxyOf(const btCollisionObject* object) {
    return static_cast<const PhysicsProxy*>(object->getUserPointer());
}
inline const PhysicsProxy* ProxyOf(const btCollisionShape* shape) {
    return static_cast<const PhysicsProxy*>(shape->getUserPointer());
}

// Broadphase groups. Static-static and static-kinematic pairs are never made; triggers resting
// on the level meet only bodies.
namespace filter {
constexpr int kDynamic = btBroadphaseProxy::DefaultFilter;
constexpr int kStatic = btBroadphaseProxy::StaticFilter;
constexpr int kKinematic = btBroadphaseProxy::KinematicFilter;
constexpr int kTrigger = btBroadphaseProxy::SensorTrigger;
constexpr int kDynamicMask = kDynamic | kStatic | kKinematic | kTrigger;
constexpr int kKinematicMask = kDynamic | kTrigger;
constexpr int kStaticMask = kDynamic | kTrigger;
constexpr int kStaticTriggerMask = kDynamic | kKinematic;
constexpr int kBodyTriggerMask = kDynamic | kKinematic | kStatic;
}  // namespace filter

// The kinds of watch the world hangs on Transforms (see TransformWatch).
constexpr int kColliderWatch = 1;
constexpr int kBodyWatch = 2;

struct WorldState;
struct BodyState;

// Bullet's own word, at the end of each step, for every body it simulated: the step visits
// only these afterwards (poses written back, the next step's fields and drag), so that bodies
// asleep cost nothing of ours.
class BodyMotion : public btMotionState {
  public:
    explicit BodyMotion(BodyState& owner) : owner_(owner) {}
    void getWorldTransform(btTransform& pose) const override;
    void setWorldTransform(const btTransform&) override;

  private:
    BodyState& owner_;
};

// A body's colliders as one Bullet shape. A kinematic body (a windmill's blades, a turning
// platform) gives the broadphase the box around the sphere that holds its shapes, the same
// box however the body is turned: game code turns such bodies every step, and a box that
// changed with every turn sent the broadphase through its whole tree for new pairs each step,
// a search that grows with the world. Dynamic bodies keep Bullet's tight box.
class BodyCompound : public btCompoundShape {
  public:
    bool turnInvariantBounds = false;

    void getAabb(const btTransform& pose, btVector3& aabbMin, btVector3& aabbMax) const override {
        if (!turnInvariantBounds || getNumChildShapes() == 0) {
            btCompoundShape::getAabb(pose, aabbMin, aabbMax);
            return;
        }
        btVector3 far = m_localAabbMin.absolute();
        far.setMax(m_localAabbMax.absolute());
        const btScalar reach = far.length() + getMargin();
        const btVector3 half(reach, reach, reach);
        aabbMin = pose.getOrigin() - half;
        aabbMax = pose.getOrigin() + half;
    }
};

// Hung on its object's Transform while it is in the world, so that moves and collider lookups
// find the body without a search over components.
struct BodyState : TransformWatch {
    explicit BodyState(RigidBody& owner);
    ~BodyState();

    RigidBody* owner;
    PhysicsProxy proxy;
    BodyCompound compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderState*> solids;    // compound children, in child order
    std::vector<ColliderState*> triggers;  // trigger colliders riding on the body
    bool inWorld = false;
    bool massDirty = true;
    TransformStamp stamp;
    // The values last given to Bullet, to notice changes of the plain fields.
    float appliedMass = -1.0f;
    bool appliedKinematic = false;
    bool appliedGravity = true;
    RigidbodyConstraints appliedConstraints = RigidbodyConstraints::None;
    glm::vec3 preStepVelocity{0.0f};
    // Keep awake for good (a vehicle chassis).
    bool neverSleep = false;
    // The vehicle riding on this body, if any; run before every step.
    btActionInterface* action = nullptr;
    BodyMotion motion{*this};
    WorldState* world = nullptr;  // while in the world
    int index = -1;               // in WorldState::bodies
    bool listed = false;          // in WorldState::awake
    bool stepped = false;         // in WorldState::stepped
    // The last step (WorldState::steps) in which game code moved it; a kinematic body is
    // visited for one step more, which reads the velocity Bullet gave it for that move.
    std::uint64_t movedAtStep = 0;
    // The body's scale when its riders' scales were last compared with their shapes'.
    bool ridersChecked = false;
    glm::vec3 ridersScale{1.0f};
};

// Hung on its object's Transform while it is live, so that a move of that Transform or one
// above it reaches the collider without a search.
struct ColliderState : TransformWatch {
    explicit ColliderState(Collider& owner);
    ~ColliderState();

    Collider* owner;
    PhysicsProxy proxy;
    std::uint64_t serial = 0;     // creation order, for a deterministic callback order
    bool live = false;            // the component is live (in the world's list)
    bool inBullet = false;        // its shape is in the Bullet world (enabled and valid)
    bool trigger = false;         // isTrigger when it entered
    bool enabledApplied = false;  // `enabled` as last seen by the world
    bool reattach = false;        // (re-)enter Bullet at the next step
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;        // static or trigger colliders
    BodyState* body = nullptr;                        // attached body
    btTransform offset = btTransform::getIdentity();  // shape pose in the body frame
    glm::vec3 scale{1.0f};
    int index = -1;       // in WorldState::colliders while live
    bool queued = false;  // in WorldState::candidates
    // Why it is queued, besides its enabled flag: its Transform or one above it moved, or
    // changed parent (which may hand it to another body).
    bool moved = false;
    bool reparented = false;
    bool woken = false;  // a static object awake for the coming step (WorldState::woken)
};

// One collider pair touching in a step; `a` has the lower serial.
struct ContactPair {
    ColliderState* a = nullptr;
    ColliderState* b = nullptr;
    const btPersistentManifold* manifold = nullptr;  // one of the pair's, from the same step
    bool operator<(const ContactPair& o) const {
        return a->serial != o.a->serial ? a->serial < o.a->serial : b->serial < o.b->serial;
    }
    bool operator==(const ContactPair& o) const { return a == o.a && b == o.b; }
};

struct ContactEvent {
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool trigger = false;
    Collision forA;  // what a's side is told (about b)
    Collision forB;
};

// Bullet's island manager, with its two passes over every collision object of the world
// limited to the objects that are not static colliders: those it only ever gives the same
// island tag (none) and companion (none, which the solver reads as "fixed"), so they are given
// those once, when they enter the world (SteppedWorld::addCollisionObject). Everything else is
// Bullet's own, in the same order.
class SteppedWorld;
class SteppedIslands : public btSimulationIslandManager {
  public:
    explicit SteppedIslands(SteppedWorld& world) : world_(world) {}
    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
    void storeIslandActivationState(btCollisionWorld* world) override;

  private:
    SteppedWorld& world_;
};

// Bullet's world, with its per-step passes limited to what can be awake: its prediction of
// every body's motion to the bodies awake (a body asleep has no velocity to damp or integrate),
// its kinematic-state pass to the kinematic bodies, its bounding-box refresh and its island
// passes to the bodies, the triggers riding on them and the static colliders awake for the
// step. A big level holds tens of thousands of static pieces, each a cache miss in every one
// of Bullet's own passes. Everything else is Bullet's own.
class SteppedWorld : public btDiscreteDynamicsWorld {
  public:
    SteppedWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                 btConstraintSolver* solver, btCollisionConfiguration* configuration);

    // Static colliders awake for the coming step (WorldState::woken). Every other static
    // collider is asleep, which Bullet's bounding-box refresh would skip.
    const std::vector<ColliderState*>* wokenStatics = nullptr;

    // Bodies are filed as kinematic or not when they are added: the world removes a body and
    // adds it again when that changes.
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    void addCollisionObject(btCollisionObject* object, int group, int mask) override;
    void removeCollisionObject(btCollisionObject* object) override;

    // The objects that are not static colliders, in the order of the world's own array.
    const std::vector<btCollisionObject*>& Movable();

  protected:
    void predictUnconstraintMotion(btScalar timeStep) override;
    void saveKinematicState(btScalar timeStep) override;
    void updateAabbs() override;

  private:
    // Not a static collider: a body, or a trigger riding on one. Fixed when the object enters.
    static bool IsMovable(const btCollisionObject* object);
    void Forget(btCollisionObject* object);

    // In the order they were added.
    std::vector<btRigidBody*> kinematic_;
    std::vector<btCollisionObject*> movable_;
    bool movableSorted_ = true;            // cleared when the world's array changes
    std::vector<btCollisionObject*> due_;  // the bounding boxes a step refreshes
};

struct WorldState {
    WorldState();
    ~WorldState();

    // Bullet's pools of contact manifolds and pair algorithms, smaller than its 4 096 of each: it
    // writes through the whole of both when the world is made (some 5 MB, a thousand pages a
    // headless run faults in at its start), while a level keeps a few hundred pairs at most.
    // Past a pool's end Bullet takes the heap instead, with the same results.
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 512;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
        return info;
    }
    btDefaultCollisionConfiguration configuration{PoolSizes()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SteppedWorld world{&dispatcher, &broadphase, &solver, &configuration};

    std::vector<BodyState*> bodies;  // in the world
    // The bodies the next step visits: awake after the last step, moved or woken by game code
    // since, kinematic ones moved in the last step, and those carrying a vehicle.
    std::vector<BodyState*> awake;
    std::vector<BodyState*> stepped;  // simulated by the step under way (BodyMotion)
    std::uint64_t steps = 0;
    std::vector<ColliderState*> colliders;  // live
    // Colliders that may have changed since the last step (moved by game code, enabled or
    // disabled, new); the step looks at these only.
    std::vector<ColliderState*> candidates;
    std::vector<ColliderState*> batch;  // the candidates a step is working through
    // Static objects awake for one step because they were just placed or moved. The others
    // sleep: Bullet then neither refreshes their bounding boxes nor tests them against bodies
    // asleep, which is all that a static object left alone would give.
    std::vector<ColliderState*> woken;
    bool writingBack = false;  // the world itself is moving Transforms
    std::uint64_t nextSerial = 1;
    std::vector<ContactPair> touching;  // sorted, as of the last step
    std::vector<ContactPair> scratch;
    std::vector<ContactEvent> events;  // new in the last step, not yet dispatched
    std::vector<ContactEvent> dispatching;
    bool inDispatch = false;
    float lastStepSeconds = 0.02f;

    void AddBody(BodyState& b);
    // The next step visits `b` (it moved, woke or changed).
    void List(BodyState& b);
    void RemoveBody(BodyState& b);
    void AddCollider(ColliderState& c);
    void RemoveCollider(ColliderState& c);

    // Puts the collider's shape into Bullet: as a child of its body's compound, as an object
    // riding on its body (trigger), or as a static object.
    void Attach(ColliderState& c);
    void Detach(ColliderState& c);
    void Queue(ColliderState& c);
    // Game code moved or re-parented `t`, which has live colliders on it or below.
    void TransformMoved(const Transform& t, bool reparented);
    void QueueMoved(const Transform& t, bool reparented);
    // Colliders live below a body that has just entered the world now belong to it.
    void Claim(BodyState& b, const Transform& t);
    // Adds `delta` to the watcher count of `t` and its ancestors.
    static void Watch(Transform& t, int delta);
    static void Hang(Transform& t, TransformWatch& w);
    static void Unhang(Transform& t, TransformWatch& w);
    void Wake(ColliderState& c);
    void SleepWoken();
    // Brings a candidate up to date with its collider and Transform.
    void SyncCollider(ColliderState& c);
    // Gives Bullet the body's plain fields where they changed.
    void SyncFields(BodyState& b);
    void UpdateMass(BodyState& b);
    void ApplyBodyFlags(BodyState& b);
    void TeleportBody(BodyState& b);

    void PreStep(float dt);
    void PostStep();
    void ListForNextStep();
    void GatherContacts();
    void Dispatch();
    Collider* ColliderAt(const btCollisionObject* object, int childIndex) const;
    // The nearest body in the world on the collider's object or its ancestors. Walks up, so it
    // is asked only when a collider enters the world or changes parent.
    static BodyState* ResolveBody(const Collider& c);
};

}  // namespace platform
