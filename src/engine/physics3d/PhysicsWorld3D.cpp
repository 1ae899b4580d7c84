/*
 * Wraps a Bullet dynamics world behind plain body ids. Each id maps to a slot that owns the Bullet
 * body, its shape and any mesh arrays, and Bullet's user indices carry the id and layer back from
 * contacts and queries. Step turns frame time into fixed steps; each one raises BeforeStep,
 * simulates, compares the touching pairs with those of the step before, and then raises the ended
 * and began events. Most calls that take an id throw when it is unknown, while Contains and Remove
 * accept it. Queries filter by layer mask alone, whatever a body collides with.
 */
#include "engine/physics3d/PhysicsWorld3D.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

namespace engine {
namespace {

// Query-only bodies sit in a group of their own that no body's mask names, so nothing collides with them;
// queries filter by their own callbacks and still see them.
constexpr int kQueryOnlyGroup = 0x40;
// Contacts closer than this count as touching; Bullet keeps points a little apart before it drops them.
constexpr btScalar kTouchDistance = 0.01f;

btVector3 ToBt(Vec3 v)
{
    return {v.x, v.y, v.z};
}

Vec3 FromBt(const btVector3& v)
{
    return {v.x(), v.y(), v.z()};
}

btQuaternion ToBt(Quaternion q)
{
    return {q.x, q.y, q.z, q.w};
}

Quaternion FromBt(const btQuaternion& q)
{
    return {q.x(), q.y(), q.z(), q.w()};
}

/// Bullet damps by (1 - d)^dt; our drag takes drag x dt of the velocity each fixed step.
btScalar BulletDamping(float drag)
{
    // If drag times the step is 0.1, keep is 0.9; the 1/step power below cancels Bullet's own dt
    // power, so each step multiplies the velocity by 0.9. A drag too strong for the step clamps
    // keep to 0 and stops the body, and a negative drag clamps to no damping.
    const float keep = std::clamp(1.0f - drag * PhysicsWorld3D::kFixedStep, 0.0f, 1.0f);
    return std::clamp(1.0f - std::pow(keep, 1.0f / PhysicsWorld3D::kFixedStep), 0.0f, 1.0f);
}

bool ValidVec(Vec3 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Packs an unordered pair into one sortable number with the smaller id in the high half: (7, 3)
// and (3, 7) both give 3 above 7. Without the swap, one contact could count as two different
// pairs.
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b)
{
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

} // namespace

// Member order matters. The Bullet world points at the config, dispatcher, broadphase and solver
// declared before it, so it is built after them and destroyed before them. The slots come later
// still and go first, which is why the destructor must take the bodies out of the world
// beforehand.
struct PhysicsWorld3D::Impl
{
    struct Slot
    {
        // Bounds() relies on the shape's type, size and radius staying here, and Drag() on the
        // drag as it was set rather than as converted for Bullet.
        BodyDesc Desc; // the shape's mesh data is dropped once built; the rest tracks the body
        std::unique_ptr<btCollisionShape> Shape;
        std::unique_ptr<btTriangleIndexVertexArray> MeshData;
        // MeshData points into these two arrays without copying them, so they must live as long as
        // the shape and must not be resized after it is built.
        std::vector<btScalar> MeshVertices;
        std::vector<int> MeshIndices;
        std::unique_ptr<btRigidBody> Body;
    };

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::unordered_map<std::uint32_t, Slot> slots;
    std::uint32_t nextId = 1;
    // Time passed to Step but not yet simulated, in seconds.
    float owed = 0;
    // Sorted, duplicate-free pair keys: those touching after the latest step, and the list being
    // filled for the current one.
    std::vector<std::uint64_t> touching, touchingNext;
    std::vector<std::pair<BodyId, BodyId>> began, ended;

    Slot& Get(BodyId id)
    {
        const auto it = slots.find(id.Value);
        if (it == slots.end()) throw std::out_of_range("No body with id " + std::to_string(id.Value));
        return it->second;
    }
    const Slot& Get(BodyId id) const { return const_cast<Impl*>(this)->Get(id); }

    static std::uint32_t IdOf(const btCollisionObject* o) { return static_cast<std::uint32_t>(o->getUserIndex()); }
    static bool OnLayers(const btCollisionObject* o, LayerMask3D mask)
    {
        return (mask >> static_cast<unsigned>(o->getUserIndex2())) & 1u;
    }

    // Inertia depends on both shape and mass, so it is recomputed with each mass change; otherwise
    // the body would still turn as if it had its old mass. The last call refreshes the world-space
    // tensor for the current rotation.
    void UpdateMass(Slot& s, float mass)
    {
        btVector3 inertia(0, 0, 0);
        s.Shape->calculateLocalInertia(mass, inertia);
        s.Body->setMassProps(mass, inertia);
        s.Body->updateInertiaTensor();
    }

    // Rebuilds the set of touching pairs and finds what changed by walking the old and new sorted
    // lists side by side. If the old list holds 1-2 and 3-4 and the new one 1-2 and 5-6, then 3-4
    // has ended, 5-6 has begun, and 1-2 is passed over.
    void CollectContacts()
    {
        touchingNext.clear();
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            // A manifold can exist while two bodies are merely near each other, so at least one
            // point must be close enough. Penetrating points have a negative distance and pass
            // too.
            bool touches = false;
            for (int p = 0; p < m->getNumContacts() && !touches; ++p)
                touches = m->getContactPoint(p).getDistance() <= kTouchDistance;
            if (touches) touchingNext.push_back(PairKey(IdOf(m->getBody0()), IdOf(m->getBody1())));
        }
        // The merge below needs both lists in ascending order and without repeats.
        std::sort(touchingNext.begin(), touchingNext.end());
        touchingNext.erase(std::unique(touchingNext.begin(), touchingNext.end()), touchingNext.end());
        began.clear();
        ended.clear();
        const auto pair = [](std::uint64_t k) {
            return std::pair{BodyId{static_cast<std::uint32_t>(k >> 32)}, BodyId{static_cast<std::uint32_t>(k)}};
        };
        std::size_t a = 0, b = 0;
        while (a < touching.size() || b < touchingNext.size()) {
            // The smaller key is missing from the other list. One present only in the old list has
            // ended; one present only in the new list has begun.
            if (b == touchingNext.size() || (a < touching.size() && touching[a] < touchingNext[b]))
                ended.push_back(pair(touching[a++]));
            else if (a == touching.size() || touchingNext[b] < touching[a])
                began.push_back(pair(touchingNext[b++]));
            else
                ++a, ++b;
        }
        // The new set becomes the baseline for the next step, and the old buffer is reused for
        // filling.
        std::swap(touching, touchingNext);
    }

    // Drops each remembered pair that names the body, whichever half of the key holds it. Removal
    // therefore raises no ContactEnded for the bodies it was touching.
    void Forget(std::uint32_t id)
    {
        std::erase_if(touching, [id](std::uint64_t k) {
            return static_cast<std::uint32_t>(k >> 32) == id || static_cast<std::uint32_t>(k) == id;
        });
    }
};

PhysicsWorld3D::PhysicsWorld3D(Vec3 gravity) : impl_(std::make_unique<Impl>())
{
    impl_->world.setGravity(ToBt(gravity));
}

PhysicsWorld3D::~PhysicsWorld3D()
{
    // Bullet's world keeps raw pointers to the bodies, and the slots are freed before the world
    // is.
    for (auto& [id, slot] : impl_->slots)
        impl_->world.removeRigidBody(slot.Body.get());
}

// Checks the description, builds the shape, then the body, and registers it last, so a rejected
// description leaves the world unchanged. Ids count up from 1, so their order is the order of
// adding.
BodyId PhysicsWorld3D::Add(const BodyDesc& desc)
{
    // The layer is used as a shift count into the layer masks of the queries, hence the limit.
    if (desc.Layer < 0 || desc.Layer > 31) throw std::invalid_argument("A body's layer must lie in 0..31");
    if (!ValidVec(desc.Position)) throw std::invalid_argument("A body's position must be finite");
    const bool moving = desc.Kind != BodyKind::Static;
    // Written as a negated comparison so that NaN is refused as well; the size and radius checks
    // below do the same.
    if (desc.Kind == BodyKind::Dynamic && !(desc.Mass > 0))
        throw std::invalid_argument("A dynamic body's mass must be above 0");
    Impl::Slot slot;
    slot.Desc = desc;
    slot.Desc.Shape.Vertices.clear();
    slot.Desc.Shape.Indices.clear();
    const ShapeDesc3D& shape = desc.Shape;
    switch (shape.Type) {
    case ShapeDesc3D::Kind::Box:
        if (!(shape.Size.x > 0 && shape.Size.y > 0 && shape.Size.z > 0))
            throw std::invalid_argument("A box collider's size must be above 0 on every axis");
        // Bullet takes half extents: a size of (2, 4, 6) becomes (1, 2, 3).
        slot.Shape = std::make_unique<btBoxShape>(ToBt(shape.Size * 0.5f));
        break;
    case ShapeDesc3D::Kind::Sphere:
        if (!(shape.Radius > 0)) throw std::invalid_argument("A sphere collider's radius must be above 0");
        slot.Shape = std::make_unique<btSphereShape>(shape.Radius);
        break;
    case ShapeDesc3D::Kind::TriangleMesh: {
        if (moving) throw std::invalid_argument("A triangle-mesh collider only fits a static body");
        if (shape.Indices.empty() || shape.Indices.size() % 3 != 0)
            throw std::invalid_argument("A triangle-mesh collider needs whole triangles");
        // Bullet reads vertices by raw index, so an index past the end would read outside the
        // array.
        for (std::uint32_t i : shape.Indices)
            if (i >= shape.Vertices.size())
                throw std::invalid_argument("A triangle-mesh collider names a vertex it does not have");
        for (Vec3 v : shape.Vertices) {
            slot.MeshVertices.insert(slot.MeshVertices.end(), {v.x, v.y, v.z});
        }
        slot.MeshIndices.assign(shape.Indices.begin(), shape.Indices.end());
        // Passes a triangle count and byte strides, not element counts: 36 indices make 12
        // triangles, each three ints apart from the next.
        slot.MeshData = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(slot.MeshIndices.size() / 3), slot.MeshIndices.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(shape.Vertices.size()), slot.MeshVertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
        slot.Shape = std::make_unique<btBvhTriangleMeshShape>(slot.MeshData.get(), true);
        break;
    }
    }

    // Mass 0 is how Bullet marks a body that forces can't move, so kinematic bodies get it as well
    // as static ones, whatever desc.Mass says.
    const float mass = desc.Kind == BodyKind::Dynamic ? desc.Mass : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (mass > 0) slot.Shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, slot.Shape.get(), inertia);
    // There is no motion state, so the start pose is given here and later read straight from the
    // body's world transform.
    info.m_startWorldTransform = btTransform(ToBt(desc.Rotation), ToBt(desc.Position));
    info.m_friction = desc.Friction;
    info.m_restitution = desc.Restitution;
    info.m_linearDamping = BulletDamping(desc.Drag);
    info.m_angularDamping = BulletDamping(desc.AngularDrag);
    slot.Body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *slot.Body;
    const std::uint32_t id = impl_->nextId++;
    body.setUserIndex(static_cast<int>(id));
    body.setUserIndex2(desc.Layer);
    int flags = body.getCollisionFlags();
    if (desc.Kind == BodyKind::Kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // A kinematic body is moved from outside, so it must not fall asleep while it happens to
        // stand still.
        body.setActivationState(DISABLE_DEACTIVATION);
    }
    // The flag removes only the push. A trigger still gets contact points and so still raises
    // contact events; a query-only body gets none because of its filter below.
    if (desc.IsTrigger || desc.QueryOnly) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.setCollisionFlags(flags);
    if (desc.QueryOnly)
        impl_->world.addRigidBody(&body, kQueryOnlyGroup, 0);
    else if (desc.Kind != BodyKind::Static)
        // Kinematic bodies meet each other too: a moving trigger must notice a moving press.
        impl_->world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    else
        impl_->world.addRigidBody(&body, btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    // This must follow addRigidBody, which has just given the body the world's gravity. Zeroing it
    // undoes that, and the flag keeps a later change of world gravity from bringing it back.
    if (desc.Kind == BodyKind::Dynamic && !desc.UseGravity) {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    // Moving the slot moves only its pointers and vector handles. The body, shape and mesh buffers
    // stay at their addresses, so what Bullet holds remains valid.
    impl_->slots.emplace(id, std::move(slot));
    return BodyId{id};
}

void PhysicsWorld3D::Remove(BodyId id)
{
    const auto it = impl_->slots.find(id.Value);
    // Removing an unknown or already removed id does nothing.
    if (it == impl_->slots.end()) return;
    // Bullet must let go of the body before erasing the slot frees it.
    impl_->world.removeRigidBody(it->second.Body.get());
    impl_->Forget(id.Value);
    impl_->slots.erase(it);
}

bool PhysicsWorld3D::Contains(BodyId id) const
{
    return impl_->slots.contains(id.Value);
}

std::size_t PhysicsWorld3D::Count() const
{
    return impl_->slots.size();
}

void* PhysicsWorld3D::Owner(BodyId id) const
{
    return impl_->Get(id).Desc.Owner;
}

BodyKind PhysicsWorld3D::Kind(BodyId id) const
{
    return impl_->Get(id).Desc.Kind;
}

bool PhysicsWorld3D::IsTrigger(BodyId id) const
{
    return impl_->Get(id).Desc.IsTrigger;
}

Vec3 PhysicsWorld3D::Position(BodyId id) const
{
    return FromBt(impl_->Get(id).Body->getWorldTransform().getOrigin());
}

Quaternion PhysicsWorld3D::Rotation(BodyId id) const
{
    return FromBt(impl_->Get(id).Body->getWorldTransform().getRotation());
}

// Teleports the body and leaves its velocity as it was, so a falling body goes on falling from the
// new place.
void PhysicsWorld3D::SetPose(BodyId id, Vec3 position, Quaternion rotation)
{
    btRigidBody& b = *impl_->Get(id).Body;
    const btTransform t(ToBt(rotation), ToBt(position));
    b.setWorldTransform(t);
    // A kinematic body keeps its last pose as the step's start, so Bullet gives it the velocity of the move.
    if (!b.isKinematicObject()) b.setInterpolationWorldTransform(t);
    b.activate(true);
    // A moved static body must leave its old place in the broadphase now, not at the next step.
    impl_->world.updateSingleAabb(&b);
}

Vec3 PhysicsWorld3D::Velocity(BodyId id) const
{
    return FromBt(impl_->Get(id).Body->getLinearVelocity());
}

void PhysicsWorld3D::SetVelocity(BodyId id, Vec3 v)
{
    btRigidBody& b = *impl_->Get(id).Body;
    b.setLinearVelocity(ToBt(v));
    // Bullet doesn't move a sleeping body, so without the wake-up a new velocity would have no
    // effect until something else woke it.
    b.activate(true);
}

Vec3 PhysicsWorld3D::AngularVelocity(BodyId id) const
{
    return FromBt(impl_->Get(id).Body->getAngularVelocity());
}

void PhysicsWorld3D::SetAngularVelocity(BodyId id, Vec3 w)
{
    btRigidBody& b = *impl_->Get(id).Body;
    b.setAngularVelocity(ToBt(w));
    b.activate(true);
}

float PhysicsWorld3D::Mass(BodyId id) const
{
    const btRigidBody& b = *impl_->Get(id).Body;
    // Bullet stores the inverse mass; static and kinematic bodies have 0 there and report a mass
    // of 0.
    return b.getInvMass() > 0 ? 1.0f / b.getInvMass() : 0.0f;
}

void PhysicsWorld3D::SetMass(BodyId id, float mass)
{
    Impl::Slot& s = impl_->Get(id);
    // Giving a static body a mass would turn it into one that forces can move, so the call is
    // ignored for anything but dynamic bodies, even with an invalid mass.
    if (s.Desc.Kind != BodyKind::Dynamic) return;
    if (!(mass > 0)) throw std::invalid_argument("A dynamic body's mass must be above 0");
    s.Desc.Mass = mass;
    impl_->UpdateMass(s, mass);
}

float PhysicsWorld3D::Drag(BodyId id) const
{
    return impl_->Get(id).Desc.Drag;
}

void PhysicsWorld3D::SetDrag(BodyId id, float drag)
{
    Impl::Slot& s = impl_->Get(id);
    s.Desc.Drag = std::max(0.0f, drag);
    // setDamping replaces both values at once, so the angular one is worked out again from the
    // stored drag.
    s.Body->setDamping(BulletDamping(s.Desc.Drag), BulletDamping(s.Desc.AngularDrag));
}

bool PhysicsWorld3D::UseGravity(BodyId id) const
{
    return impl_->Get(id).Desc.UseGravity;
}

// The flag and the body's own gravity have to change together: the flag only decides whether world
// gravity is assigned later, while the vector is what acts in each step. The body is woken so that
// one at rest starts to fall or float.
void PhysicsWorld3D::SetUseGravity(BodyId id, bool on)
{
    Impl::Slot& s = impl_->Get(id);
    s.Desc.UseGravity = on;
    btRigidBody& b = *s.Body;
    if (on) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(impl_->world.getGravity());
    } else {
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
    b.activate(true);
}

Bounds3D PhysicsWorld3D::Bounds(BodyId id) const
{
    const Impl::Slot& s = impl_->Get(id);
    const btTransform& t = s.Body->getWorldTransform();
    if (s.Desc.Shape.Type == ShapeDesc3D::Kind::Box) {
        // Exact, without Bullet's collision margin: what a caller measures a crate by.
        const btMatrix3x3 abs = t.getBasis().absolute();
        const btVector3 half = ToBt(s.Desc.Shape.Size * 0.5f);
        // Each row of the absolute rotation, dotted with the half extents, gives the half width
        // along that world axis. A 2 x 2 x 2 box turned 45 degrees about z reaches 0.707 + 0.707 =
        // 1.414 on x and y, and still 1 on z.
        const btVector3 extent(abs[0].dot(half), abs[1].dot(half), abs[2].dot(half));
        return {FromBt(t.getOrigin() - extent), FromBt(t.getOrigin() + extent)};
    }
    if (s.Desc.Shape.Type == ShapeDesc3D::Kind::Sphere) {
        const Vec3 c = FromBt(t.getOrigin());
        const float r = s.Desc.Shape.Radius;
        return {c - Vec3{r, r, r}, c + Vec3{r, r, r}};
    }
    // Meshes use Bullet's own box.
    btVector3 lo, hi;
    s.Shape->getAabb(t, lo, hi);
    return {FromBt(lo), FromBt(hi)};
}

bool PhysicsWorld3D::IsSleeping(BodyId id) const
{
    return !impl_->Get(id).Body->isActive();
}

void PhysicsWorld3D::AddImpulse(BodyId id, Vec3 impulse)
{
    btRigidBody& b = *impl_->Get(id).Body;
    // Static and kinematic bodies have an inverse mass of 0 and are left alone, without being
    // woken. For the rest, an impulse of 10 on a mass of 5 adds 2 to the speed.
    if (b.getInvMass() <= 0) return;
    b.applyCentralImpulse(ToBt(impulse));
    b.activate(true);
}

void PhysicsWorld3D::AddVelocityChange(BodyId id, Vec3 dv)
{
    btRigidBody& b = *impl_->Get(id).Body;
    if (b.getInvMass() <= 0) return;
    // Added directly to the velocity, so the change is the same for light and heavy bodies.
    b.setLinearVelocity(b.getLinearVelocity() + ToBt(dv));
    b.activate(true);
}

void PhysicsWorld3D::AddAngularVelocityChange(BodyId id, Vec3 dw)
{
    btRigidBody& b = *impl_->Get(id).Body;
    if (b.getInvMass() <= 0) return;
    b.setAngularVelocity(b.getAngularVelocity() + ToBt(dw));
    b.activate(true);
}

// Pushes a body away from the centre with a strength that falls off linearly to 0 at the radius:
// strength 10 and radius 4 give 7.5 at distance 1. Distance is measured to the body's position,
// not its surface, and static and kinematic bodies are ignored by AddImpulse.
void PhysicsWorld3D::AddExplosionImpulse(BodyId id, float strength, Vec3 centre, float radius, float upwardsModifier)
{
    if (!(radius > 0)) return;
    const Vec3 at = Position(id);
    const float distance = Vec3::Distance(at, centre);
    if (distance > radius) return;
    // The modifier lowers the source for the direction only, not for the falloff. A body 3 to the
    // right of the centre with a modifier of 4 is pushed along (0.6, 0.8, 0).
    Vec3 dir = (at - (centre - Vec3{0, upwardsModifier, 0})).Normalized();
    // A body exactly at the lowered source has no direction away from it, so it goes straight up.
    if (dir.SqrLength() == 0) dir = {0, 1, 0};
    AddImpulse(id, dir * (strength * (1 - distance / radius)));
}

Vec3 PhysicsWorld3D::Gravity() const
{
    return FromBt(impl_->world.getGravity());
}

void PhysicsWorld3D::SetGravity(Vec3 g)
{
    // Bodies that have their gravity switched off keep it off, through their flag.
    impl_->world.setGravity(ToBt(g));
}

// Saves up time and spends it in whole fixed steps. With room under the cap, 2.5 steps' worth of
// time runs two and keeps half a step, and another half then completes a third.
int PhysicsWorld3D::Step(float dt)
{
    if (!(dt > 0) || !std::isfinite(dt)) return 0;
    impl_->owed += dt;
    int steps = 0;
    // The small tolerance keeps rounding in the sum from delaying a step that is due. The cap
    // limits the work of one call after a long frame.
    while (impl_->owed >= kFixedStep * 0.999f && steps < kMaxStepsPerCall) {
        StepOnce();
        impl_->owed -= kFixedStep;
        ++steps;
    }
    // On reaching the cap, any backlog beyond one step is dropped; carrying it over would make the
    // following calls run at the cap too.
    if (steps == kMaxStepsPerCall) impl_->owed = std::min(impl_->owed, kFixedStep);
    // A step taken just under its full length leaves a tiny negative remainder, which is cleared
    // here.
    impl_->owed = std::max(impl_->owed, 0.0f);
    return steps;
}

void PhysicsWorld3D::StepOnce()
{
    // Handlers run first, so velocities and impulses they set take effect in this very step.
    BeforeStep.Invoke(kFixedStep);
    // With 0 substeps Bullet advances by exactly the time given and keeps no time of its own; the
    // saving up is done in Step.
    impl_->world.stepSimulation(kFixedStep, 0, kFixedStep);
    impl_->CollectContacts();
    // Copies: a handler may remove bodies, and the next step refills the lists.
    const auto ended = impl_->ended;
    const auto began = impl_->began;
    // Ends are reported before beginnings. Both bodies are looked up again for each pair because
    // an earlier handler may have removed one.
    for (const auto& [a, b] : ended)
        if (Contains(a) && Contains(b)) ContactEnded.Invoke(a, b);
    for (const auto& [a, b] : began)
        if (Contains(a) && Contains(b)) ContactBegan.Invoke(a, b);
}

namespace {

struct RayHits final : btCollisionWorld::AllHitsRayResultCallback
{
    RayHits(const btVector3& from, const btVector3& to, LayerMask3D mask)
        : AllHitsRayResultCallback(from, to), Mask(mask)
    {}
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Replaces Bullet's group and mask test, which is why rays also find query-only bodies. A
        // mask of binary 101 accepts layers 0 and 2.
        return (Mask >> static_cast<unsigned>(o->getUserIndex2())) & 1u;
    }
    LayerMask3D Mask;
};

// Collects the id of the other body for each contact point with the probe, so one body can appear
// several times.
struct SphereOverlaps final : btCollisionWorld::ContactResultCallback
{
    SphereOverlaps(const btCollisionObject* probe, LayerMask3D mask) : Probe(probe), Mask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != Probe && ((Mask >> static_cast<unsigned>(o->getUserIndex2())) & 1u);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override
    {
        // Bullet also reports points where the shapes are close but still apart; those are not
        // overlaps.
        if (cp.getDistance() > 0) return 0;
        // Bullet may pass the probe as either of the two objects.
        const btCollisionObject* other =
            a->getCollisionObject() == Probe ? b->getCollisionObject() : a->getCollisionObject();
        Found.push_back(static_cast<std::uint32_t>(other->getUserIndex()));
        return 0;
    }
    const btCollisionObject* Probe;
    LayerMask3D Mask;
    std::vector<std::uint32_t> Found;
};

} // namespace

std::size_t PhysicsWorld3D::RayCastAll(Vec3 origin, Vec3 direction, float maxDistance, std::span<RayHit3D> out,
                                       LayerMask3D mask) const
{
    // Normalizing makes maxDistance a length in world units however long the direction is; a zero
    // direction finds nothing.
    const Vec3 dir = direction.Normalized();
    if (out.empty() || dir.SqrLength() == 0 || !(maxDistance > 0) || !ValidVec(origin)) return 0;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    RayHits hits(from, to, mask);
    impl_->world.rayTest(from, to, hits);
    // A mesh reports every triangle it was hit on: keep each body's nearest.
    std::vector<RayHit3D> all;
    for (int i = 0; i < hits.m_collisionObjects.size(); ++i) {
        const std::uint32_t id = Impl::IdOf(hits.m_collisionObjects[i]);
        // Bullet gives the hit as a fraction of the ray: 0.25 on a ray of length 40 is a distance
        // of 10.
        const float distance = hits.m_hitFractions[i] * maxDistance;
        const auto same = std::find_if(all.begin(), all.end(), [id](const RayHit3D& h) { return h.Body.Value == id; });
        if (same != all.end() && same->Distance <= distance) continue;
        RayHit3D hit{BodyId{id}, impl_->slots.at(id).Desc.Owner, FromBt(hits.m_hitPointWorld[i]),
                     FromBt(hits.m_hitNormalWorld[i].normalized()), distance};
        if (same != all.end())
            *same = hit;
        else
            all.push_back(hit);
    }
    // Sorting comes before cutting to the size of out, so a short span gets the nearest bodies
    // rather than the first ones reported.
    std::sort(all.begin(), all.end(), [](const RayHit3D& a, const RayHit3D& b) { return a.Distance < b.Distance; });
    const std::size_t n = std::min(all.size(), out.size());
    std::copy_n(all.begin(), n, out.begin());
    return n;
}

std::optional<RayHit3D> PhysicsWorld3D::RayCast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask3D mask) const
{
    RayHit3D hit;
    // A span of one entry receives just the nearest hit.
    if (RayCastAll(origin, direction, maxDistance, std::span<RayHit3D>(&hit, 1), mask) == 0) return std::nullopt;
    return hit;
}

std::size_t PhysicsWorld3D::OverlapSphere(Vec3 centre, float radius, std::span<BodyId> out, LayerMask3D mask) const
{
    if (out.empty() || !(radius > 0) || !ValidVec(centre)) return 0;
    btSphereShape sphere(radius);
    // The probe exists only for this test and is not added to the world, so it raises no contact
    // events.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    SphereOverlaps found(&probe, mask);
    impl_->world.contactTest(&probe, found);
    // Ascending ids give the order of adding, and equal neighbours can then be merged. When out is
    // too short, the bodies added earliest are kept, not the closest ones.
    std::sort(found.Found.begin(), found.Found.end());
    found.Found.erase(std::unique(found.Found.begin(), found.Found.end()), found.Found.end());
    const std::size_t n = std::min(found.Found.size(), out.size());
    for (std::size_t i = 0; i < n; ++i)
        out[i] = BodyId{found.Found[i]};
    return n;
}

} // namespace engine
