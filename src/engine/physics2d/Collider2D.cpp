/*
 * Mirrors enabled scene colliders into one shared physics world and turns overlap results back
 * into colliders. OnEnable describes the collider to the world and keeps the returned id; while
 * that id is set, setters forward their change at once, but movement and layer changes wait for a
 * sync. Overlap queries collect ids in a scratch buffer and map each one through the Owner pointer
 * stored at enable time.
 */
#include "engine/physics2d/Collider2D.hpp"

#include <algorithm>

#include "engine/scene/SceneObject.hpp"

namespace engine {

// Covers a collider destroyed while still enabled; after OnDisable the id is empty and the erase
// finds nothing.
Collider2D::~Collider2D()
{
    if (id_) Physics2D::World().Remove(id_);
    std::erase(Physics2D::Registered(), this);
}

Pose2D Collider2D::CurrentPose() const
{
    const engine::Transform& t = Object().Transform();
    const Vec3 p = t.Position();
    const Vec3 s = t.LossyScale();
    return {{p.x, p.y}, t.Rotation().EulerAngles().z, {s.x, s.y}, p.z};
}

void Collider2D::OnEnable()
{
    ColliderDesc d;
    d.Shape = Shape();
    d.Pose = CurrentPose();
    d.Layer = Object().Layer();
    d.IsTrigger = trigger_;
    d.Owner = this;
    layer_ = d.Layer;
    id_ = Physics2D::World().Add(std::move(d));
    Physics2D::Registered().push_back(this);
}

void Collider2D::OnDisable()
{
    Physics2D::World().Remove(id_);
    id_ = {};
    std::erase(Physics2D::Registered(), this);
}

void Collider2D::SetTrigger(bool on)
{
    trigger_ = on;
    if (id_) Physics2D::World().SetTrigger(id_, on);
}

void Collider2D::SetOffset(Vec2 offset)
{
    offset_ = offset;
    ShapeChanged();
}

void Collider2D::ShapeChanged()
{
    // Without an id there is nothing to update: the next OnEnable asks Shape() again and picks up
    // the change.
    if (id_) Physics2D::World().SetShape(id_, Shape());
}

Aabb Collider2D::Bounds() const
{
    // A collider outside the world gives the default box, for which Valid() is false.
    return id_ ? Physics2D::World().Bounds(id_) : Aabb{};
}

void Collider2D::SyncTransform()
{
    if (!id_) return;
    Physics2D::World().SetPose(id_, CurrentPose());
    if (Object().Layer() != layer_) {
        layer_ = Object().Layer();
        Physics2D::World().SetLayer(id_, layer_);
    }
}

PhysicsWorld2D& Physics2D::World()
{
    static PhysicsWorld2D world;
    return world;
}

std::vector<Collider2D*>& Physics2D::Registered()
{
    static std::vector<Collider2D*> colliders;
    return colliders;
}

void Physics2D::SyncTransforms()
{
    for (Collider2D* c : Registered())
        c->SyncTransform();
}

Collider2D* Physics2D::ColliderOf(ColliderId id)
{
    if (!World().Contains(id)) return nullptr;
    // The cast relies on OnEnable having stored a Collider2D pointer, so entries with another
    // owner type must not be added to this world.
    return static_cast<Collider2D*>(World().Desc(id).Owner);
}

namespace {

// Expects out to be at least as long as ids; the queries size scratch to out, so the world gets no
// more room than the caller gave.
std::size_t ToColliders(std::span<const ColliderId> ids, std::span<Collider2D*> out)
{
    for (std::size_t i = 0; i < ids.size(); ++i)
        out[i] = Physics2D::ColliderOf(ids[i]);
    return ids.size();
}

thread_local std::vector<ColliderId> scratch;

} // namespace

std::size_t Physics2D::OverlapPoint(Vec2 p, std::span<Collider2D*> out, const QueryFilter& f)
{
    scratch.resize(out.size());
    return ToColliders(std::span(scratch.data(), World().OverlapPoint(p, scratch, f)), out);
}

std::size_t Physics2D::OverlapCircle(Vec2 c, float r, std::span<Collider2D*> out, const QueryFilter& f)
{
    scratch.resize(out.size());
    return ToColliders(std::span(scratch.data(), World().OverlapCircle(c, r, scratch, f)), out);
}

std::size_t Physics2D::OverlapCollider(const Collider2D& c, std::span<Collider2D*> out, const QueryFilter& f)
{
    // A disabled collider has no entry in the world to test with.
    if (!c.Id()) return 0;
    scratch.resize(out.size());
    return ToColliders(std::span(scratch.data(), World().OverlapCollider(c.Id(), scratch, f)), out);
}

std::size_t Physics2D::GetRayIntersectionAll(const Ray3& ray, float distance, std::span<RayHit2D> out,
                                             const QueryFilter& f)
{
    return World().GetRayIntersectionAll(ray, distance, out, f);
}

} // namespace engine
