/*
 * Keeps one scene object with a circle collider and asks the physics engine whether it overlaps
 * anything. Place moves the object, Test queries at that position and leaves a hit in a one-slot
 * buffer, and DebugCollisions reads that buffer afterwards.
 */
#include "core/geometry/sampling/CircleCollisionProbe.hpp"

#include "engine/log/Log.hpp"
#include "engine/text/NetFormat.hpp"

namespace QMX::Core {

CircleCollisionProbe::CircleCollisionProbe(engine::SceneManager& scenes, float radius, engine::LayerMask checkLayerMask)
{
    engine::SceneObject& spawn =
        scenes.CreateObject("CircleCollisionProbe (radius: " + engine::FormatFloat(radius) + ")");
    probeSpawn_ = spawn;
    auto& collider = spawn.AddComponent<engine::CircleCollider2D>();
    collider.SetRadius(radius);
    probeCollider_ = collider;
    filter_.Mask = checkLayerMask;
    filter_.HitTriggers = false;
}

CircleCollisionProbe::~CircleCollisionProbe()
{
    Dispose();
}

engine::CircleCollider2D* CircleCollisionProbe::Collider() const
{
    return probeCollider_.Get();
}

void CircleCollisionProbe::Place(engine::Vec3 pos)
{
    if (engine::SceneObject* o = probeSpawn_.Get()) o->Transform().SetPosition(pos);
}

bool CircleCollisionProbe::Test()
{
    engine::CircleCollider2D* collider = probeCollider_.Get();
    // After Dispose there is no collider, and the spot is reported as not free.
    if (!collider) return false;
    // A Place just before must count.
    engine::Physics2D::SyncTransforms();
    // Clears the previous hit, so DebugCollisions can't name a collider from an earlier test.
    buffer_[0] = nullptr;
    // One slot is enough because only zero or non-zero matters.
    return engine::Physics2D::OverlapCollider(*collider, buffer_, filter_) == 0;
}

void CircleCollisionProbe::Dispose()
{
    if (engine::SceneObject* o = probeSpawn_.Get()) o->DestroyImmediate();
    // Cleared references turn the destructor's call after an explicit Dispose into a no-op.
    probeSpawn_ = nullptr;
    probeCollider_ = nullptr;
}

void CircleCollisionProbe::DebugCollisions(bool hasCollided) const
{
    engine::Logger log("CircleCollisionProbe");
    log.Debug("Collision state: {HasCollided}", hasCollided);
    if (hasCollided && buffer_[0]) log.Debug("Collided with: {ColliderName}", buffer_[0]->Object().Name());
}

} // namespace QMX::Core
