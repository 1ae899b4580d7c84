#pragma once
/// A temporary circle collider that answers "is this spot free?" (road-side billboards, fortune tellers).

#include <string>

#include "engine/physics2d/Collider2D.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"

namespace QMX::Core {

class CircleCollisionProbe
{
public:
    /// Creates the object "CircleCollisionProbe (radius: r)" with a circle collider of that radius.
    CircleCollisionProbe(engine::SceneManager& scenes, float radius, engine::LayerMask checkLayerMask);
    ~CircleCollisionProbe();
    CircleCollisionProbe(const CircleCollisionProbe&) = delete;
    CircleCollisionProbe& operator=(const CircleCollisionProbe&) = delete;

    engine::CircleCollider2D* Collider() const;
    void Place(engine::Vec3 pos);
    /// True when no collider of the mask (triggers left out) overlaps the probe where it was last placed.
    bool Test();
    /// Destroys the probe's object; later calls do nothing.
    void Dispose();
    /// Logs the last test's state and what it hit.
    void DebugCollisions(bool hasCollided) const;

private:
    engine::Ref<engine::SceneObject> probeSpawn_;
    engine::Ref<engine::CircleCollider2D> probeCollider_;
    engine::QueryFilter filter_;
    engine::Collider2D* buffer_[1] = {nullptr};
};

} // namespace QMX::Core
