#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_bullet.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/triangle_mesh_collider.h"

namespace platform {

namespace {

// Contact offset: shapes closer than this count as touching.
constexpr float kTouchDistance = 0.01f;
constexpr float kMinMass = 1e-4f;
constexpr float kMinExtent = 1e-3f;
constexpr float kMaxRayLength = 1e5f;
constexpr float kHullMargin = 0.01f;

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(glm::quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// The pose of a collider's shape in the world: its object's pose moved by `center`.
btTransform ShapePose(const Collider& c, glm::vec3 scale) {
    const Transform& t = c.transform();
    glm::quat rot = t.rotation();
    glm::vec3 pos = t.position() + rot * (c.center * scale);
    return btTransform(ToBt(rot), ToBt(pos));
}

btTransform BodyPose(const Transform& t) {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

float MaxOf(glm::vec3 v) {
    return std::max(v.x, std::max(v.y, v.z));
}

// Bullet's triangle shape reads its triangles from a mesh it does not own; this one owns it,
// and the map of which edges are inside the surface: a box sliding over a smooth surface of
// many triangles would otherwise catch on the edges between them as if on a step.
class OwnedTriangleMeshShape : public btBvhTriangleMeshShape {
  public:
    explicit OwnedTriangleMeshShape(std::unique_ptr<btTriangleMesh> mesh)
        : btBvhTriangleMeshShape(mesh.get(), true),
          mesh_(std::move(mesh)),
          edges_(std::make_unique<btTriangleInfoMap>()) {
        btGenerateInternalEdgeInfo(this, edges_.get());
    }

  private:
    std::unique_ptr<btTriangleMesh> mesh_;
    std::unique_ptr<btTriangleInfoMap> edges_;
};

// Bends a contact's normal on an inner edge of a triangle surface to the surface's own.
bool SmoothInnerEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int partA, int indexA,
                      const btCollisionObjectWrapper* b, int partB, int indexB) {
    btAdjustInternalEdgeContacts(cp, b, a, partB, indexB);
    btAdjustInternalEdgeContacts(cp, a, b, partA, indexA);
    return true;
}

std::unique_ptr<btCollisionShape> MakeTriangleShape(const TriangleMeshCollider& c,
                                                    glm::vec3 scale) {
    auto mesh = std::make_unique<btTriangleMesh>();
    const auto count = c.vertices.size();
    for (std::size_t i = 0; i + 2 < c.indices.size(); i += 3) {
        const std::uint32_t a = c.indices[i], b = c.indices[i + 1], d = c.indices[i + 2];
        if (a >= count || b >= count || d >= count)
            continue;
        glm::vec3 p0 = c.vertices[a] * scale, p1 = c.vertices[b] * scale,
                  p2 = c.vertices[d] * scale;
        if (!Finite(p0) || !Finite(p1) || !Finite(p2))
            continue;
        mesh->addTriangle(ToBt(p0), ToBt(p1), ToBt(p2), false);
    }
    if (mesh->getNumTriangles() == 0) {
        Log::Error("TriangleMeshCollider on " + c.gameObject().Path() + " has no triangle");
        return nullptr;
    }
    return std::make_unique<OwnedTriangleMeshShape>(std::move(mesh));
}

std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, glm::vec3 scale) {
    glm::vec3 s = glm::abs(scale);
    switch (c.shape()) {
        case ColliderShape::Box: {
            const auto& box = static_cast<const BoxCollider&>(c);
            glm::vec3 half = glm::max(glm::abs(box.size) * s * 0.5f, glm::vec3(kMinExtent));
            auto shape = std::make_unique<btBoxShape>(ToBt(half));
            // The margin lies inside a box; thin boxes need a thinner one.
            float minHalf = std::min(half.x, std::min(half.y, half.z));
            shape->setMargin(std::min(shape->getMargin(), minHalf * 0.5f));
            return shape;
        }
        case ColliderShape::Sphere: {
            const auto& sphere = static_cast<const SphereCollider&>(c);
            return std::make_unique<btSphereShape>(
                std::max(kMinExtent, std::abs(sphere.radius) * MaxOf(s)));
        }
        case ColliderShape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            int axis = std::clamp(cap.direction, 0, 2);
            float across = axis == 0   ? std::max(s.y, s.z)
                           : axis == 1 ? std::max(s.x, s.z)
                                       : std::max(s.x, s.y);
            float radius = std::max(kMinExtent, std::abs(cap.radius) * across);
            float cylinder = std::max(0.0f, std::abs(cap.height) * s[axis] - 2.0f * radius);
            if (axis == 0)
                return std::make_unique<btCapsuleShapeX>(radius, cylinder);
            if (axis == 2)
                return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
            return std::make_unique<btCapsuleShape>(radius, cylinder);
        }
        case ColliderShape::ConvexMesh: {
            const auto& mesh = static_cast<const MeshCollider&>(c);
            if (mesh.points.size() < 4) {
                Log::Error("MeshCollider on " + c.gameObject().Path() + " has " +
                           std::to_string(mesh.points.size()) +
                           " points; a convex shape needs at least 4");
                return nullptr;
            }
            auto hull = std::make_unique<btConvexHullShape>();
            for (glm::vec3 p : mesh.points) {
                if (!Finite(p)) {
                    Log::Error("MeshCollider on " + c.gameObject().Path() +
                               " has a point that is not finite");
                    return nullptr;
                }
                hull->addPoint(ToBt(p * scale), false);
            }
            hull->recalcLocalAabb();
            // A hull's margin lies outside its points; keep ramp surfaces where authored.
            hull->setMargin(kHullMargin);
            return hull;
        }
        case ColliderShape::TriangleMesh:
            return MakeTriangleShape(static_cast<const TriangleMeshCollider&>(c), scale);
    }
    return nullptr;
}

template <class T>
void SwapErase(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) {
        *it = list.back();
        list.pop_back();
    }
}

// Closest hit whose collider's layer is in the mask. Bullet does not report shapes that
// contain the ray's origin, which is what game code expects of a probe from inside a car.
class MaskedRayCallback : public btCollisionWorld::RayResultCallback {
  public:
    MaskedRayCallback(const WorldState& world, int layerMask) : world_(world), mask_(layerMask) {}

    bool needsCollision(btBroadphaseProxy*) const override { return true; }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = world_.ColliderAt(r.m_collisionObject, child);
        if (!c)
            return m_closestHitFraction;
        int layer = c->gameObject().layer();
        if ((mask_ & Layers::Mask(layer)) == 0)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit = c;
        normal = normalInWorld
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }

    Collider* hit = nullptr;
    btVector3 normal{0, 1, 0};

  private:
    const WorldState& world_;
    int mask_;
};

}  // namespace

// ---- states ----

BodyState::BodyState(RigidBody& o) : owner(&o) {
    watchKind = kBodyWatch;
    proxy.body = this;
    compound.setUserPointer(&proxy);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &compound);
    body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(&proxy);
    body->setDamping(0.0f, 0.0f);  // drag is ours: see WorldState::PreStep
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setMotionState(&motion);
}

BodyState::~BodyState() = default;

void BodyMotion::getWorldTransform(btTransform& pose) const {
    // Bullet asks for a kinematic body's pose before each step: it stays where it was put.
    pose = owner_.body->getWorldTransform();
}

void BodyMotion::setWorldTransform(const btTransform&) {
    if (owner_.stepped || !owner_.world)
        return;
    owner_.stepped = true;
    owner_.world->stepped.push_back(&owner_);
}

// Bullet's own loop, less the bodies asleep: their velocity is zero, so damping leaves it so
// and the predicted pose is the one they have.
void SteppedWorld::predictUnconstraintMotion(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject() || !body->isActive())
            continue;
        body->applyDamping(timeStep);
        body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
}

// Bullet's own loop walks every collision object of the world (tens of thousands of static
// pieces in a big level, each a cache miss) to find the few kinematic bodies; this one walks
// only those, awake ones, as Bullet does.
void SteppedWorld::saveKinematicState(btScalar timeStep) {
    for (btRigidBody* body : kinematic_) {
        if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(timeStep);
    }
}

SteppedWorld::SteppedWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                           btConstraintSolver* solver, btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration) {
    // Made and dropped as Bullet makes and drops its own island manager.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    m_islandManager = new (btAlignedAlloc(sizeof(SteppedIslands), 16)) SteppedIslands(*this);
    m_ownsIslandManager = true;
}

void SteppedWorld::addRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::addRigidBody(body);
    if (body->isKinematicObject())
        kinematic_.push_back(body);
}

void SteppedWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    if (body->isKinematicObject())
        kinematic_.push_back(body);
}

void SteppedWorld::removeRigidBody(btRigidBody* body) {
    kinematic_.erase(std::remove(kinematic_.begin(), kinematic_.end(), body), kinematic_.end());
    Forget(body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

void SteppedWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    movableSorted_ = false;
    if (IsMovable(object)) {
        movable_.push_back(object);
        return;
    }
    // What Bullet's island passes give a static collider at every step.
    object->setIslandTag(-1);
    object->setCompanionId(-2);
}

void SteppedWorld::removeCollisionObject(btCollisionObject* object) {
    // Bullet's own removal of a body goes to removeRigidBody.
    if (!btRigidBody::upcast(object))
        Forget(object);
    btDiscreteDynamicsWorld::removeCollisionObject(object);
}

bool SteppedWorld::IsMovable(const btCollisionObject* object) {
    return btRigidBody::upcast(object) || !object->isStaticObject();
}

void SteppedWorld::Forget(btCollisionObject* object) {
    // Removing any object moves the world's last one into its place.
    movableSorted_ = false;
    if (!IsMovable(object))
        return;
    auto it = std::find(movable_.begin(), movable_.end(), object);
    if (it != movable_.end()) {
        *it = movable_.back();
        movable_.pop_back();
    }
}

const std::vector<btCollisionObject*>& SteppedWorld::Movable() {
    if (!movableSorted_) {
        std::sort(movable_.begin(), movable_.end(),
                  [](const btCollisionObject* a, const btCollisionObject* b) {
                      return a->getWorldArrayIndex() < b->getWorldArrayIndex();
                  });
        movableSorted_ = true;
    }
    return movable_;
}

// Bullet refreshes the box of every object awake, in the order of the world's array (the order
// in which the broadphase then finds new pairs). The objects awake are among the movable ones
// and the static colliders woken for this step; the others sleep.
void SteppedWorld::updateAabbs() {
    if (m_forceUpdateAllAabbs || !wokenStatics) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    due_.clear();
    for (btCollisionObject* object : Movable()) {
        if (object->isActive())
            due_.push_back(object);
    }
    const std::size_t movable = due_.size();
    for (const ColliderState* c : *wokenStatics) {
        if (c->object && c->object->isActive())
            due_.push_back(c->object.get());
    }
    auto inWorldOrder = [](const btCollisionObject* a, const btCollisionObject* b) {
        return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    };
    if (due_.size() != movable) {
        std::sort(due_.begin() + static_cast<std::ptrdiff_t>(movable), due_.end(), inWorldOrder);
        std::inplace_merge(due_.begin(), due_.begin() + static_cast<std::ptrdiff_t>(movable),
                           due_.end(), inWorldOrder);
        due_.erase(std::unique(due_.begin(), due_.end()), due_.end());
    }
    for (btCollisionObject* object : due_)
        updateSingleAabb(object);
}

// Bullet's two island passes over the world's array, less the static colliders, whose tag and
// companion never change from what they were given when they entered.
void SteppedIslands::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) {
    int index = 0;
    for (btCollisionObject* object : world_.Movable()) {
        if (!object->isStaticOrKinematicObject())
            object->setIslandTag(index++);
        object->setCompanionId(-1);
        object->setHitFraction(1.0f);
    }
    initUnionFind(index);
    findUnions(dispatcher, world);
}

void SteppedIslands::storeIslandActivationState(btCollisionWorld*) {
    int index = 0;
    for (btCollisionObject* object : world_.Movable()) {
        if (!object->isStaticOrKinematicObject()) {
            object->setIslandTag(getUnionFind().find(index));
            // Where the object is in the world's array, which the islands are built from.
            getUnionFind().getElement(index).m_sz = object->getWorldArrayIndex();
            object->setCompanionId(-1);
            ++index;
        } else {
            object->setIslandTag(-1);
            object->setCompanionId(-2);
        }
    }
}

ColliderState::ColliderState(Collider& o) : owner(&o) {
    watchKind = kColliderWatch;
    proxy.collider = this;
}

ColliderState::~ColliderState() = default;

WorldState::WorldState() {
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Only objects awake get their bounding boxes refreshed by a step: bodies, and static
    // objects for the one step after they were placed or moved (see Wake).
    world.setForceUpdateAllAabbs(false);
    world.wokenStatics = &woken;
    // Bullet calls it for contacts with objects that ask (the triangle surfaces, see Attach).
    gContactAddedCallback = SmoothInnerEdges;
}

WorldState::~WorldState() {
    // Components leave the world before the engine drops it; this is only a safety net.
    while (!colliders.empty())
        RemoveCollider(*colliders.back());
    while (!bodies.empty())
        RemoveBody(*bodies.back());
}

Collider* WorldState::ColliderAt(const btCollisionObject* object, int childIndex) const {
    const PhysicsProxy* p = ProxyOf(object);
    if (!p)
        return nullptr;
    if (p->collider)
        return p->collider->owner;
    if (p->body) {
        const btCompoundShape& compound = p->body->compound;
        if (childIndex < 0 || childIndex >= compound.getNumChildShapes())
            return nullptr;
        const PhysicsProxy* child = ProxyOf(compound.getChildShape(childIndex));
        return child && child->collider ? child->collider->owner : nullptr;
    }
    return nullptr;
}

BodyState* WorldState::ResolveBody(const Collider& c) {
    for (const Transform* t = &c.transform(); t; t = t->parent_) {
        for (TransformWatch* w = t->watches_; w; w = w->nextWatch) {
            if (w->watchKind == kBodyWatch)
                return static_cast<BodyState*>(w);
        }
    }
    return nullptr;
}

void WorldState::Hang(Transform& t, TransformWatch& w) {
    // At the end, so that the list keeps the order in which components went live.
    w.nextWatch = nullptr;
    TransformWatch** at = &t.watches_;
    while (*at)
        at = &(*at)->nextWatch;
    *at = &w;
}

void WorldState::Unhang(Transform& t, TransformWatch& w) {
    for (TransformWatch** at = &t.watches_; *at; at = &(*at)->nextWatch) {
        if (*at == &w) {
            *at = w.nextWatch;
            w.nextWatch = nullptr;
            return;
        }
    }
}

// ---- bodies ----

void WorldState::AddBody(BodyState& b) {
    if (b.inWorld)
        return;
    btRigidBody& body = *b.body;
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
    b.appliedKinematic = b.owner->isKinematic;
    ApplyBodyFlags(b);
    UpdateMass(b);
    b.stamp.Clear();
    TeleportBody(b);
    bool kinematic = b.appliedKinematic;
    world.addRigidBody(&body, kinematic ? filter::kKinematic : filter::kDynamic,
                       kinematic ? filter::kKinematicMask : filter::kDynamicMask);
    b.inWorld = true;
    b.world = this;
    b.index = static_cast<int>(bodies.size());
    bodies.push_back(&b);
    body.activate(true);
    List(b);
    b.movedAtStep = steps + 1;
    Hang(b.owner->transform(), b);
    // Moves of its Transform (or above it) reach the body even when no collider is on it.
    Watch(b.owner->transform(), 1);

    // Colliders that went live before this body (or under it) now belong to it.
    Claim(b, b.owner->transform());
}

void WorldState::List(BodyState& b) {
    if (b.listed || !b.inWorld)
        return;
    b.listed = true;
    awake.push_back(&b);
}

void WorldState::Claim(BodyState& b, const Transform& t) {
    for (TransformWatch* w = t.watches_; w; w = w->nextWatch) {
        if (w->watchKind == kBodyWatch && w != &b)
            return;  // a body of its own
    }
    for (TransformWatch* w = t.watches_; w; w = w->nextWatch) {
        if (w->watchKind != kColliderWatch)
            continue;
        auto& c = static_cast<ColliderState&>(*w);
        if (c.body == &b)
            continue;
        Detach(c);
        c.reattach = true;
        Queue(c);
    }
    // Last child first, the order in which colliders have always been queued.
    for (auto child = t.children_.rbegin(); child != t.children_.rend(); ++child) {
        if ((*child)->moveWatchers_ != 0)
            Claim(b, **child);
    }
}

void WorldState::RemoveBody(BodyState& b) {
    if (!b.inWorld)
        return;
    b.action = nullptr;
    // Its colliders stay live only while their objects are about to go too; if not, they come
    // back as static ones at the next step.
    std::vector<ColliderState*> riders = b.solids;
    riders.insert(riders.end(), b.triggers.begin(), b.triggers.end());
    for (ColliderState* c : riders) {
        Detach(*c);
        c->reattach = true;
        Queue(*c);
    }
    world.removeRigidBody(b.body.get());
    auto index = static_cast<std::size_t>(b.index);
    bodies[index] = bodies.back();
    bodies[index]->index = static_cast<int>(index);
    bodies.pop_back();
    b.index = -1;
    if (b.listed) {
        SwapErase(awake, &b);
        b.listed = false;
    }
    if (b.stepped) {
        SwapErase(stepped, &b);
        b.stepped = false;
    }
    Unhang(b.owner->transform(), b);
    Watch(b.owner->transform(), -1);
    b.inWorld = false;
    b.world = nullptr;
    // A body comes back into the world at rest.
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
    b.body->clearForces();
}

void WorldState::SyncFields(BodyState& b) {
    RigidBody& rb = *b.owner;
    if (rb.isKinematic != b.appliedKinematic || rb.useGravity != b.appliedGravity ||
        rb.constraints != b.appliedConstraints) {
        ApplyBodyFlags(b);
    }
    if (b.massDirty || !(rb.mass == b.appliedMass))
        UpdateMass(b);
}

void WorldState::ApplyBodyFlags(BodyState& b) {
    RigidBody& rb = *b.owner;
    btRigidBody& body = *b.body;
    bool kinematic = rb.isKinematic;
    if (kinematic != b.appliedKinematic && b.inWorld) {
        // Bullet files static/kinematic and dynamic bodies in different lists and groups.
        world.removeRigidBody(&body);
        b.appliedKinematic = kinematic;
        ApplyBodyFlags(b);
        UpdateMass(b);
        world.addRigidBody(&body, kinematic ? filter::kKinematic : filter::kDynamic,
                           kinematic ? filter::kKinematicMask : filter::kDynamicMask);
        body.activate(true);
        return;
    }
    b.appliedKinematic = kinematic;
    b.compound.turnInvariantBounds = kinematic;
    int flags = body.getCollisionFlags();
    if (kinematic) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.forceActivationState(DISABLE_DEACTIVATION);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body.forceActivationState(b.neverSleep ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    }

    b.appliedGravity = rb.useGravity;
    body.setGravity(rb.useGravity ? world.getGravity() : btVector3(0, 0, 0));

    b.appliedConstraints = rb.constraints;
    auto keep = [&](RigidbodyConstraints flag) {
        return HasAny(rb.constraints, flag) ? 0.0f : 1.0f;
    };
    btVector3 linear(keep(RigidbodyConstraints::FreezePositionX),
                     keep(RigidbodyConstraints::FreezePositionY),
                     keep(RigidbodyConstraints::FreezePositionZ));
    btVector3 angular(keep(RigidbodyConstraints::FreezeRotationX),
                      keep(RigidbodyConstraints::FreezeRotationY),
                      keep(RigidbodyConstraints::FreezeRotationZ));
    // Forces gathered for the coming step were filtered by the old freezes.
    btVector3 force = body.getTotalForce();
    btVector3 torque = body.getTotalTorque();
    body.clearForces();
    body.setLinearFactor(linear);
    body.setAngularFactor(angular);
    body.applyCentralForce(force);
    body.applyTorque(torque);
    body.setLinearVelocity(body.getLinearVelocity() * linear);
    body.setAngularVelocity(body.getAngularVelocity() * angular);
    // The gyroscopic term would turn a frozen body about its free axes' neighbours.
    int bodyFlags = body.getFlags();
    if (HasAny(rb.constraints, RigidbodyConstraints::FreezeRotation))
        bodyFlags &= ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    else
        bodyFlags |= BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    body.setFlags(bodyFlags);
    if (b.inWorld) {
        body.activate();
        List(b);
    }
}

void WorldState::UpdateMass(BodyState& b) {
    RigidBody& rb = *b.owner;
    btRigidBody& body = *b.body;
    b.appliedMass = rb.mass;
    b.massDirty = false;
    if (b.appliedKinematic) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        float mass = std::isfinite(rb.mass) ? std::max(kMinMass, rb.mass) : kMinMass;
        btVector3 inertia(mass / 6.0f, mass / 6.0f, mass / 6.0f);  // a unit cube's
        int children = b.compound.getNumChildShapes();
        const btTransform& first =
            children > 0 ? b.compound.getChildTransform(0) : btTransform::getIdentity();
        if (children == 1 && first.getRotation().getAngle() < 1e-4f) {
            // One shape, not turned: its own inertia moved to the body's origin.
            b.compound.getChildShape(0)->calculateLocalInertia(mass, inertia);
            btVector3 d = first.getOrigin();
            inertia +=
                mass * btVector3(d.y() * d.y() + d.z() * d.z(), d.x() * d.x() + d.z() * d.z(),
                                 d.x() * d.x() + d.y() * d.y());
        } else if (children > 0) {
            // Bullet's box approximation of the compound's bounds.
            b.compound.calculateLocalInertia(mass, inertia);
        }
        body.setMassProps(mass, inertia);
        // setMassProps marks a massless body static; ours never is.
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    }
    body.updateInertiaTensor();
    if (b.inWorld) {
        body.activate();
        List(b);
    }
}

void WorldState::TeleportBody(BodyState& b) {
    Transform& t = b.owner->transform();
    glm::vec3 pos = t.position();
    glm::quat rot = t.rotation();
    b.stamp.Capture(t);
    if (!Finite(pos) || !Finite(rot)) {
        Log::Error("RigidBody on " + b.owner->gameObject().Path() +
                   ": the transform is not finite; the body stays where it was");
        return;
    }
    btTransform pose(ToBt(rot), ToBt(pos));
    btRigidBody& body = *b.body;
    if (b.appliedKinematic && b.inWorld) {
        // Bullet derives a kinematic body's velocity from its last pose to this one, so that
        // it pushes and carries dynamic bodies smoothly.
        body.setWorldTransform(pose);
    } else {
        body.setCenterOfMassTransform(pose);
        body.setInterpolationWorldTransform(pose);
    }
    if (b.inWorld) {
        world.updateSingleAabb(&body);
        body.activate();
        List(b);
    }
    // A scale change resizes the shapes that ride on the body. A rider's scale is the body's
    // times those of the Transforms between them, and a change of one of those reaches the
    // rider through its own Transform (SyncCollider, before the bodies are visited), so the
    // riders need looking at only after the body's own scale changed.
    const glm::vec3 scale = t.lossyScale();
    if (b.ridersChecked && scale == b.ridersScale)
        return;
    b.ridersChecked = true;
    b.ridersScale = scale;
    auto resized = [](const ColliderState* c) {
        return c->owner->transform().lossyScale() != c->scale;
    };
    if (std::none_of(b.solids.begin(), b.solids.end(), resized) &&
        std::none_of(b.triggers.begin(), b.triggers.end(), resized)) {
        return;
    }
    std::vector<ColliderState*> riders = b.solids;
    riders.insert(riders.end(), b.triggers.begin(), b.triggers.end());
    for (ColliderState* c : riders) {
        if (c->owner->transform().lossyScale() != c->scale) {
            Detach(*c);
            Attach(*c);
        }
    }
}

// ---- colliders ----

void WorldState::AddCollider(ColliderState& c) {
    if (c.live)
        return;
    c.live = true;
    c.index = static_cast<int>(colliders.size());
    colliders.push_back(&c);
    Hang(c.owner->transform(), c);
    Watch(c.owner->transform(), 1);
    // Enters at the next step, so that fields set right after AddComponent count.
    c.reattach = true;
    Queue(c);
}

void WorldState::RemoveCollider(ColliderState& c) {
    if (!c.live)
        return;
    Detach(c);
    auto index = static_cast<std::size_t>(c.index);
    colliders[index] = colliders.back();
    colliders[index]->index = static_cast<int>(index);
    colliders.pop_back();
    c.index = -1;
    if (c.queued) {
        candidates.erase(std::find(candidates.begin(), candidates.end(), &c));
        c.queued = false;
    }
    c.moved = false;
    c.reparented = false;
    Unhang(c.owner->transform(), c);
    Watch(c.owner->transform(), -1);
    c.live = false;
}

void WorldState::Queue(ColliderState& c) {
    if (c.queued || !c.live)
        return;
    c.queued = true;
    candidates.push_back(&c);
}

void WorldState::Watch(Transform& t, int delta) {
    for (Transform* node = &t; node; node = node->parent_)
        node->moveWatchers_ =
            static_cast<std::uint32_t>(static_cast<int>(node->moveWatchers_) + delta);
}

void WorldState::TransformMoved(const Transform& moved, bool reparented) {
    if (writingBack)
        return;
    QueueMoved(moved, reparented);
}

void WorldState::QueueMoved(const Transform& t, bool reparented) {
    // A body carries what is on it and below it: its own colliders keep their place on it, and
    // a body further down follows its own Transform (checked every step).
    for (TransformWatch* w = t.watches_; w; w = w->nextWatch) {
        if (w->watchKind == kBodyWatch) {
            auto& body = static_cast<BodyState&>(*w);
            List(body);
            body.movedAtStep = steps + 1;
            return;
        }
    }
    for (TransformWatch* w = t.watches_; w; w = w->nextWatch) {
        if (w->watchKind != kColliderWatch)
            continue;
        auto& c = static_cast<ColliderState&>(*w);
        c.moved = true;
        c.reparented = c.reparented || reparented;
        Queue(c);
    }
    // Last child first, the order in which colliders have always been queued.
    for (auto child = t.children_.rbegin(); child != t.children_.rend(); ++child) {
        if ((*child)->moveWatchers_ != 0)
            QueueMoved(**child, reparented);
    }
}

void WorldState::Wake(ColliderState& c) {
    if (c.woken || !c.object)
        return;
    c.object->setActivationState(ACTIVE_TAG);
    c.woken = true;
    woken.push_back(&c);
}

void WorldState::SleepWoken() {
    for (ColliderState* c : woken) {
        c->object->setActivationState(ISLAND_SLEEPING);
        c->woken = false;
    }
    woken.clear();
}

void WorldState::Attach(ColliderState& c) {
    if (c.inBullet)
        return;
    c.reattach = false;
    Collider& col = *c.owner;
    const Transform& t = col.transform();
    c.trigger = col.isTrigger;
    c.scale = t.lossyScale();
    c.moved = false;
    c.reparented = false;
    BodyState* body = ResolveBody(col);
    if (!Finite(t.position()) || !Finite(t.rotation()) || !Finite(c.scale) || !Finite(col.center)) {
        Log::Error("Collider on " + col.gameObject().Path() +
                   ": the transform or center is not finite; it stays out of the world");
        return;
    }
    c.shape = MakeShape(col, c.scale);
    if (!c.shape)
        return;
    c.shape->setUserPointer(&c.proxy);
    btTransform pose = ShapePose(col, c.scale);

    if (body) {
        c.body = body;
        c.offset = BodyPose(body->owner->transform()).inverse() * pose;
        if (!c.trigger) {
            body->compound.addChildShape(c.offset, c.shape.get());
            body->solids.push_back(&c);
            body->massDirty = true;
            // Pairs cached with the old compound would point at the wrong children.
            if (body->body->getBroadphaseHandle()) {
                world.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
                    body->body->getBroadphaseHandle(), &dispatcher);
            }
            world.updateSingleAabb(body->body.get());
            body->body->activate();
            List(*body);
        } else {
            c.object = std::make_unique<btCollisionObject>();
            c.object->setCollisionShape(c.shape.get());
            c.object->setUserPointer(&c.proxy);
            c.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                        btCollisionObject::CF_NO_CONTACT_RESPONSE);
            c.object->forceActivationState(DISABLE_DEACTIVATION);
            c.object->setIgnoreCollisionCheck(body->body.get(), true);
            c.object->setWorldTransform(body->body->getWorldTransform() * c.offset);
            world.addCollisionObject(c.object.get(), filter::kTrigger, filter::kBodyTriggerMask);
            body->triggers.push_back(&c);
        }
    } else {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape.get());
        c.object->setUserPointer(&c.proxy);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (c.trigger)
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (col.shape() == ColliderShape::TriangleMesh)
            flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        c.object->setCollisionFlags(flags);
        c.object->setWorldTransform(pose);
        world.addCollisionObject(c.object.get(), c.trigger ? filter::kTrigger : filter::kStatic,
                                 c.trigger ? filter::kStaticTriggerMask : filter::kStaticMask);
        Wake(c);
    }
    c.inBullet = true;
}

void WorldState::Detach(ColliderState& c) {
    if (!c.inBullet)
        return;
    if (c.body && !c.object) {
        BodyState& body = *c.body;
        body.compound.removeChildShape(c.shape.get());
        SwapErase(body.solids, &c);
        // Keep `solids` in child order: Bullet moved its last child into the hole.
        body.solids.clear();
        for (int i = 0; i < body.compound.getNumChildShapes(); ++i) {
            const PhysicsProxy* p = ProxyOf(body.compound.getChildShape(i));
            if (p && p->collider)
                body.solids.push_back(p->collider);
        }
        body.massDirty = true;
        if (body.body->getBroadphaseHandle()) {
            world.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
                body.body->getBroadphaseHandle(), &dispatcher);
        }
        if (body.inWorld) {
            world.updateSingleAabb(body.body.get());
            body.body->activate();
            List(body);
        }
    } else {
        if (c.body)
            SwapErase(c.body->triggers, &c);
        if (c.woken) {
            SwapErase(woken, &c);
            c.woken = false;
        }
        world.removeCollisionObject(c.object.get());
        c.object.reset();
    }
    c.shape.reset();
    c.body = nullptr;
    c.inBullet = false;
    touching.erase(std::remove_if(touching.begin(), touching.end(),
                                  [&c](const ContactPair& p) { return p.a == &c || p.b == &c; }),
                   touching.end());
}

// ---- the step ----

void WorldState::SyncCollider(ColliderState& c) {
    Collider& col = *c.owner;
    bool moved = c.moved;
    bool reparented = c.reparented;
    c.moved = false;
    c.reparented = false;
    if (col.enabled() != c.enabledApplied || c.reattach) {
        c.enabledApplied = col.enabled();
        c.reattach = false;
        Detach(c);
        if (col.enabled())
            Attach(c);
        return;
    }
    if (!c.inBullet || !(moved || reparented))
        return;
    const Transform& t = col.transform();
    if (t.lossyScale() != c.scale || (reparented && ResolveBody(col) != c.body)) {
        // Resized, or taken off its body or put onto one: enter afresh.
        Detach(c);
        Attach(c);
        return;
    }
    if (!Finite(t.position()) || !Finite(t.rotation())) {
        Log::Error("Collider on " + col.gameObject().Path() +
                   ": the transform is not finite; the collider stays where it was");
        return;
    }
    if (c.body) {
        // Moved on its own body: the shape follows in place, so that its contact pairs (and the
        // enters already reported for them) stay.
        BodyState& body = *c.body;
        c.offset = BodyPose(body.owner->transform()).inverse() * ShapePose(col, c.scale);
        if (!c.object) {
            auto child = std::find(body.solids.begin(), body.solids.end(), &c);
            if (child != body.solids.end()) {
                body.compound.updateChildTransform(static_cast<int>(child - body.solids.begin()),
                                                   c.offset);
            }
            body.massDirty = true;
            world.updateSingleAabb(body.body.get());
            body.body->activate();
            List(body);
        }
        return;
    }
    // A static object: its bounding box is refreshed by the coming step, while it is awake.
    c.object->setWorldTransform(ShapePose(col, c.scale));
    Wake(c);
}

void WorldState::PreStep(float dt) {
    // Colliders that game code moved, enabled or disabled since the last step, and new ones.
    // Syncing one may queue others (a body's riders); they wait for the next step.
    batch.swap(candidates);
    for (ColliderState* c : batch)
        c->queued = false;
    for (ColliderState* c : batch) {
        if (c->live)
            SyncCollider(*c);
    }
    batch.clear();

    // Bodies awake, moved or changed: plain fields, teleports, drag; in the order they entered
    // the world. A body asleep has no velocity to drag and reads its fields when it wakes.
    std::sort(awake.begin(), awake.end(),
              [](const BodyState* a, const BodyState* b) { return a->index < b->index; });
    for (std::size_t i = 0; i < awake.size(); ++i) {
        BodyState& b = *awake[i];
        RigidBody& rb = *b.owner;
        SyncFields(b);
        btRigidBody& body = *b.body;
        if (!b.stamp.Matches(rb.transform()))
            TeleportBody(b);
        if (!b.appliedKinematic) {
            // The engine's drag: every step multiplies the velocity by max(0, 1 - drag * dt).
            if (rb.drag > 0.0f)
                body.setLinearVelocity(body.getLinearVelocity() *
                                       std::max(0.0f, 1.0f - rb.drag * dt));
            if (rb.angularDrag > 0.0f)
                body.setAngularVelocity(body.getAngularVelocity() *
                                        std::max(0.0f, 1.0f - rb.angularDrag * dt));
        }
        b.preStepVelocity = ToGlm(body.getLinearVelocity());
        for (ColliderState* trig : b.triggers)
            trig->object->setWorldTransform(body.getWorldTransform() * trig->offset);
        // A vehicle's suspension and tyres push on the chassis before the step integrates
        // gravity, so that a car at rest reads a velocity of zero between steps.
        if (b.action)
            b.action->updateAction(&world, dt);
    }
}

void WorldState::PostStep() {
    // The bodies Bullet simulated, in the order they entered the world. Our own moves: the
    // colliders riding on these bodies stay where they are on them.
    std::sort(stepped.begin(), stepped.end(),
              [](const BodyState* a, const BodyState* b) { return a->index < b->index; });
    writingBack = true;
    for (BodyState* bp : stepped) {
        BodyState& b = *bp;
        if (b.appliedKinematic || !b.body->isActive())
            continue;
        btRigidBody& body = *b.body;
        const btTransform& pose = body.getWorldTransform();
        Transform& t = b.owner->transform();
        t.SetPosition(ToGlm(pose.getOrigin()));
        t.SetRotation(ToGlm(pose.getRotation()));
        b.stamp.Capture(t);
    }
    writingBack = false;
    ListForNextStep();
}

void WorldState::ListForNextStep() {
    // The next step visits what is still awake. A body left out keeps the velocity it has now
    // (none when asleep), which is what a visit would read until something moves or wakes it.
    for (BodyState* b : awake) {
        bool keep = b->stepped || b->action || (b->appliedKinematic && b->movedAtStep == steps);
        if (!keep) {
            b->listed = false;
            b->preStepVelocity = ToGlm(b->body->getLinearVelocity());
        }
    }
    awake.erase(
        std::remove_if(awake.begin(), awake.end(), [](const BodyState* b) { return !b->listed; }),
        awake.end());
    for (BodyState* b : stepped) {
        b->stepped = false;
        List(*b);
    }
    stepped.clear();
}

void WorldState::GatherContacts() {
    scratch.clear();
    int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > kTouchDistance)
                continue;
            Collider* a = ColliderAt(m->getBody0(), pt.m_index0);
            Collider* b = ColliderAt(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b)
                break;
            ContactPair pair{a->state_.get(), b->state_.get(), m};
            if (pair.b->serial < pair.a->serial)
                std::swap(pair.a, pair.b);
            scratch.push_back(pair);
            break;
        }
    }
    std::sort(scratch.begin(), scratch.end());
    scratch.erase(std::unique(scratch.begin(), scratch.end()), scratch.end());

    // Pairs in this step that were not touching in the last one.
    std::size_t old = 0;
    for (const ContactPair& pair : scratch) {
        while (old < touching.size() && touching[old] < pair)
            ++old;
        if (old < touching.size() && touching[old] == pair)
            continue;
        ContactEvent ev;
        ev.a = pair.a->owner;
        ev.b = pair.b->owner;
        ev.trigger = pair.a->trigger || pair.b->trigger;
        if (!ev.trigger) {
            auto side = [](const ColliderState& self, const ColliderState& other) {
                Collision c;
                c.collider = other.owner;
                c.rigidbody = other.body ? other.body->owner : nullptr;
                c.gameObject =
                    c.rigidbody ? &c.rigidbody->gameObject() : &other.owner->gameObject();
                glm::vec3 vSelf = self.body ? self.body->preStepVelocity : glm::vec3(0.0f);
                glm::vec3 vOther = other.body ? other.body->preStepVelocity : glm::vec3(0.0f);
                c.relativeVelocity = vOther - vSelf;
                return c;
            };
            ev.forA = side(*pair.a, *pair.b);
            ev.forB = side(*pair.b, *pair.a);
            // Bullet's normal on B points from B toward A.
            bool aIsBody0 = ColliderAt(pair.manifold->getBody0(), -1) == ev.a ||
                            (pair.manifold->getNumContacts() > 0 &&
                             ColliderAt(pair.manifold->getBody0(),
                                        pair.manifold->getContactPoint(0).m_index0) == ev.a);
            for (int k = 0; k < pair.manifold->getNumContacts(); ++k) {
                const btManifoldPoint& pt = pair.manifold->getContactPoint(k);
                ContactPoint cp;
                cp.point = ToGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                cp.separation = pt.getDistance();
                glm::vec3 towardBody0 = ToGlm(pt.m_normalWorldOnB);
                cp.normal = aIsBody0 ? towardBody0 : -towardBody0;
                ev.forA.contacts.push_back(cp);
                cp.normal = -cp.normal;
                ev.forB.contacts.push_back(cp);
            }
        }
        events.push_back(std::move(ev));
    }
    touching.swap(scratch);
}

void WorldState::Dispatch() {
    if (events.empty())
        return;
    // The list is kept between steps so that a steady step allocates nothing; a dispatch from
    // inside a callback takes its own.
    std::vector<ContactEvent> own;
    std::vector<ContactEvent>& batch = inDispatch ? own : dispatching;
    bool outer = !inDispatch;
    inDispatch = true;
    batch.swap(events);
    auto reporting = [](const Collider* c) {
        const ColliderState& s = *c->state_;
        return s.live && s.inBullet && c->enabled() && !c->gameObject().destroyed() &&
               c->gameObject().activeInHierarchy();
    };
    for (ContactEvent& ev : batch) {
        auto deliverTo = [&](Collider& self, auto&& call) {
            GameObject* receivers[2] = {&self.gameObject(), nullptr};
            if (RigidBody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != receivers[0])
                receivers[1] = &rb->gameObject();
            for (GameObject* obj : receivers) {
                if (!obj)
                    continue;
                // By index: a callback may add components.
                for (std::size_t i = 0; i < obj->components().size(); ++i) {
                    if (!reporting(ev.a) || !reporting(ev.b))
                        return;
                    auto* behaviour = dynamic_cast<Behaviour*>(obj->components()[i].get());
                    if (behaviour && behaviour->isActiveAndEnabled())
                        call(*behaviour);
                }
            }
        };
        if (ev.trigger) {
            deliverTo(*ev.a, [&](Behaviour& x) { x.OnTriggerEnter(*ev.b); });
            deliverTo(*ev.b, [&](Behaviour& x) { x.OnTriggerEnter(*ev.a); });
        } else {
            deliverTo(*ev.a, [&](Behaviour& x) { x.OnCollisionEnter(ev.forA); });
            deliverTo(*ev.b, [&](Behaviour& x) { x.OnCollisionEnter(ev.forB); });
        }
    }
    batch.clear();
    if (outer)
        inDispatch = false;
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld() : state_(std::make_unique<WorldState>()) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float seconds) {
    if (!(seconds > 0.0f))
        return;
    WorldState& s = *state_;
    s.lastStepSeconds = seconds;
    ++s.steps;
    s.PreStep(seconds);
    // One internal step of exactly `seconds`: the frame loop already cuts fixed steps.
    s.world.stepSimulation(seconds, 0, seconds);
    s.SleepWoken();
    s.PostStep();
    s.GatherContacts();
}

void PhysicsWorld::FixedStep(float seconds) {
    Step(seconds);
    DispatchContacts();
}

void PhysicsWorld::DispatchContacts() {
    state_->Dispatch();
}

std::optional<RaycastHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction,
                                                float maxDistance, int layerMask) const {
    float length = glm::length(direction);
    if (!Finite(origin) || !std::isfinite(length) || length < 1e-9f || !(maxDistance > 0.0f))
        return std::nullopt;
    glm::vec3 dir = direction / length;
    float reach = std::min(maxDistance, kMaxRayLength);
    btVector3 from = ToBt(origin);
    btVector3 to = ToBt(origin + dir * reach);
    MaskedRayCallback callback(*state_, layerMask);
    state_->world.rayTest(from, to, callback);
    if (!callback.hit)
        return std::nullopt;
    RaycastHit hit;
    hit.collider = callback.hit;
    hit.distance = callback.m_closestHitFraction * reach;
    hit.point = origin + dir * hit.distance;
    btVector3 n = callback.normal;
    if (n.length2() > 0.0f)
        n.normalize();
    hit.normal = ToGlm(n);
    return hit;
}

void PhysicsWorld::TransformMoved(const Transform& t, bool reparented) {
    state_->TransformMoved(t, reparented);
}

glm::vec3 PhysicsWorld::gravity() const {
    return ToGlm(state_->world.getGravity());
}

void PhysicsWorld::SetGravity(glm::vec3 g) {
    if (!Finite(g))
        return;
    state_->world.setGravity(ToBt(g));
    for (BodyState* b : state_->bodies) {
        if (b->appliedGravity)
            b->body->setGravity(ToBt(g));
        b->body->activate();
        state_->List(*b);
    }
}

}  // namespace platform
