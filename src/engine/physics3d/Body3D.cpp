/*
 * Ties scene objects to a rigid-body world. Enabling a body turns its public fields and its
 * object's transform into a world body and registers it with the nearest scene component above it;
 * disabling or destroying it undoes both. Stepping first pushes the moved static and kinematic
 * objects into the world, then simulates, then writes the dynamic poses back to their objects. The
 * world works relative to origin_, so positions lose it on the way in and regain it on the way
 * out, while directions, velocities and rotations pass unchanged. World contact events arrive as
 * ids and are handed on to both bodies' own events.
 */
#include "engine/physics3d/Body3D.hpp"

#include <algorithm>

#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"

namespace engine {

// ---- scene ----

PhysicsScene3D::PhysicsScene3D()
{
    began_ = world_.ContactBegan.Subscribe([this](BodyId a, BodyId b) {
        Body3D* ba = BodyOf(a);
        Body3D* bb = BodyOf(b);
        // A body added straight through World() may carry no owner; a pair with such a body raises
        // no event here.
        if (!ba || !bb) return;
        ba->ContactBegan.Invoke(*bb);
        // The first handler may have taken either body out of the world.
        if (BodyOf(a) == ba && BodyOf(b) == bb) bb->ContactBegan.Invoke(*ba);
    });
    ended_ = world_.ContactEnded.Subscribe([this](BodyId a, BodyId b) {
        Body3D* ba = BodyOf(a);
        Body3D* bb = BodyOf(b);
        if (!ba || !bb) return;
        ba->ContactEnded.Invoke(*bb);
        if (BodyOf(a) == ba && BodyOf(b) == bb) bb->ContactEnded.Invoke(*ba);
    });
}

PhysicsScene3D::~PhysicsScene3D()
{
    // Bodies that outlive their world (destroyed later in the same teardown) must not reach back into it.
    for (Body3D* b : bodies_) {
        // Clearing scene_ makes the body's later Leave() return at once, and its getters fall back
        // to the transform and its fields.
        b->scene_ = nullptr;
        b->id_ = {};
    }
}

void PhysicsScene3D::Place()
{
    // Moving the origin while bodies are registered would shift them all in the scene, since their
    // world positions are stored relative to it.
    if (bodies_.empty()) origin_ = Transform().Position();
}

void PhysicsScene3D::Update()
{
    if (clock_) Step(clock_->DeltaTime());
}

int PhysicsScene3D::Step(float dt)
{
    // This comes before the simulation so that the steps already see where the tweened or parented
    // objects now stand, even if dt turns out too short for a step.
    SyncStillBodies();
    const int steps = world_.Step(dt);
    // With no step taken no pose has changed, so the transforms are left alone.
    if (steps == 0) return 0;
    for (Body3D* b : bodies_) {
        if (b->Kind != BodyKind::Dynamic || !b->id_) continue;
        const Vec3 p = world_.Position(b->id_) + origin_;
        const Quaternion q = world_.Rotation(b->id_);
        engine::Transform& t = b->Transform();
        t.SetPosition(p);
        t.SetRotation(q);
        b->placedAt_ = p;
        b->placedRotation_ = q;
    }
    return steps;
}

void PhysicsScene3D::SyncStillBodies()
{
    // Static and kinematic bodies go where their objects were moved (a tween, a parent).
    for (Body3D* b : bodies_) {
        if (b->Kind == BodyKind::Dynamic || !b->id_) continue;
        const engine::Transform& t = b->Transform();
        const Vec3 p = t.Position();
        const Quaternion q = t.Rotation();
        // The exact comparison works because placedAt_ and placedRotation_ hold the very values
        // last sent. It spares bodies at rest a SetPose, which would wake them and refresh their
        // broadphase box each time.
        if (p == b->placedAt_ && q == b->placedRotation_) continue;
        world_.SetPose(b->id_, p - origin_, q);
        b->placedAt_ = p;
        b->placedRotation_ = q;
    }
}

std::size_t PhysicsScene3D::RayCastAll(Vec3 origin, Vec3 direction, float maxDistance, std::span<BodyHit3D> out,
                                       LayerMask3D mask) const
{
    // hits_ is a scratch buffer kept between calls to avoid allocating. Being mutable, it is
    // shared by all const callers, so two ray casts must not run on one scene at the same time.
    hits_.resize(out.size());
    const std::size_t n = world_.RayCastAll(origin - origin_, direction, maxDistance, hits_, mask);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = {static_cast<Body3D*>(hits_[i].Owner), hits_[i].Point + origin_, hits_[i].Normal, hits_[i].Distance};
    // Entries of out from n on are left as the caller passed them.
    return n;
}

std::size_t PhysicsScene3D::OverlapSphere(Vec3 centre, float radius, std::span<Body3D*> out, LayerMask3D mask) const
{
    ids_.resize(out.size());
    const std::size_t n = world_.OverlapSphere(centre - origin_, radius, ids_, mask);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = BodyOf(ids_[i]);
    return n;
}

Body3D* PhysicsScene3D::BodyOf(BodyId id) const
{
    // Owner() throws for an unknown id, so this check is what turns a removed body into null.
    if (!world_.Contains(id)) return nullptr;
    return static_cast<Body3D*>(world_.Owner(id));
}

void PhysicsScene3D::Register(Body3D& body)
{
    bodies_.push_back(&body);
}

void PhysicsScene3D::Unregister(Body3D& body)
{
    std::erase(bodies_, &body);
}

// ---- body ----

Body3D::~Body3D()
{
    Leave();
}

void Body3D::OnEnable()
{
    // With no physics scene above it the body stays out of any world, and the setters below do
    // nothing except SetPose, which still moves the object.
    PhysicsScene3D* scene = GetComponentInParent<PhysicsScene3D>(true);
    if (!scene) return;
    // The origin must be settled before d.Position is taken relative to it. With the scene object
    // at x = 1000 and the first body at x = 1003, the body is simulated at x = 3.
    scene->Place();
    const engine::Transform& t = Transform();
    BodyDesc d;
    d.Shape = Shape;
    const Vec3 scale = t.LossyScale();
    // Mirrored scales are made positive because Add() rejects a box size that is not above 0: size
    // (1, 2, 1) at scale (-2, 1, 3) becomes (2, 2, 3). A sphere can't stretch, so it takes the
    // largest axis: radius 0.5 becomes 1.5.
    d.Shape.Size = Vec3::Scale(Shape.Size, {std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    d.Shape.Radius = Shape.Radius * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    // Mesh vertices keep the sign of the scale, so a mirrored object gets a mirrored collider.
    if (Shape.Type == ShapeDesc3D::Kind::TriangleMesh)
        for (Vec3& v : d.Shape.Vertices)
            v = Vec3::Scale(v, scale);
    d.Kind = Kind;
    d.Position = t.Position() - scene->Origin();
    d.Rotation = t.Rotation();
    d.Mass = Mass;
    d.Drag = Drag;
    d.AngularDrag = AngularDrag;
    d.Friction = Friction;
    d.Restitution = Restitution;
    d.UseGravity = StartsWithGravity;
    d.IsTrigger = IsTrigger;
    d.QueryOnly = QueryOnly;
    d.Layer = Layer;
    d.Owner = this;
    // Add() throws on bad settings. scene_ is set and the body registered only afterwards, so a
    // failed enable leaves it not live.
    id_ = scene->World().Add(d);
    scene_ = scene;
    placedAt_ = t.Position();
    placedRotation_ = d.Rotation;
    scene->Register(*this);
}

void Body3D::OnDisable()
{
    Leave();
}

void Body3D::Leave()
{
    // Reached from both OnDisable and the destructor; the second call finds scene_ null and stops.
    if (!scene_) return;
    scene_->Unregister(*this);
    scene_->World().Remove(id_);
    scene_ = nullptr;
    id_ = {};
}

Vec3 Body3D::Position() const
{
    // While live the answer comes from the world, so a handler running between fixed steps sees
    // the current pose before the transform has caught up.
    return IsLive() ? scene_->World().Position(id_) + scene_->Origin() : Transform().Position();
}

Quaternion Body3D::Rotation() const
{
    return IsLive() ? scene_->World().Rotation(id_) : Transform().Rotation();
}

void Body3D::SetPose(Vec3 position, Quaternion rotation)
{
    Transform().SetPosition(position);
    Transform().SetRotation(rotation);
    if (!IsLive()) return;
    scene_->World().SetPose(id_, position - scene_->Origin(), rotation);
    // Recording the pose keeps SyncStillBodies from sending the same move again.
    placedAt_ = position;
    placedRotation_ = rotation;
}

Vec3 Body3D::Velocity() const
{
    return IsLive() ? scene_->World().Velocity(id_) : Vec3{};
}

void Body3D::SetVelocity(Vec3 v)
{
    if (IsLive()) scene_->World().SetVelocity(id_, v);
}

Vec3 Body3D::AngularVelocity() const
{
    return IsLive() ? scene_->World().AngularVelocity(id_) : Vec3{};
}

void Body3D::SetAngularVelocity(Vec3 w)
{
    if (IsLive()) scene_->World().SetAngularVelocity(id_, w);
}

float Body3D::CurrentMass() const
{
    return IsLive() ? scene_->World().Mass(id_) : Mass;
}

void Body3D::SetMass(float mass)
{
    // Changes the live body only. The Mass field stays as it was and applies again at the next
    // enable; drag and gravity work the same way.
    if (IsLive()) scene_->World().SetMass(id_, mass);
}

float Body3D::CurrentDrag() const
{
    return IsLive() ? scene_->World().Drag(id_) : Drag;
}

void Body3D::SetDrag(float drag)
{
    if (IsLive()) scene_->World().SetDrag(id_, drag);
}

bool Body3D::UseGravity() const
{
    return IsLive() ? scene_->World().UseGravity(id_) : StartsWithGravity;
}

void Body3D::SetUseGravity(bool on)
{
    if (IsLive()) scene_->World().SetUseGravity(id_, on);
}

Bounds3D Body3D::Bounds() const
{
    if (IsLive()) {
        const Bounds3D b = scene_->World().Bounds(id_);
        return {b.Min + scene_->Origin(), b.Max + scene_->Origin()};
    }
    // Outside a world the result is an empty box at the object's position.
    const Vec3 p = Transform().Position();
    return {p, p};
}

void Body3D::AddImpulse(Vec3 impulse)
{
    if (IsLive()) scene_->World().AddImpulse(id_, impulse);
}

void Body3D::AddVelocityChange(Vec3 dv)
{
    if (IsLive()) scene_->World().AddVelocityChange(id_, dv);
}

void Body3D::AddAngularVelocityChange(Vec3 dw)
{
    if (IsLive()) scene_->World().AddAngularVelocityChange(id_, dw);
}

void Body3D::AddExplosionImpulse(float strength, Vec3 centre, float radius, float upwardsModifier)
{
    if (IsLive())
        scene_->World().AddExplosionImpulse(id_, strength, centre - scene_->Origin(), radius, upwardsModifier);
}

} // namespace engine
