/*
 * Answers placement questions for one region with 2D overlap queries. RandomlyPlacedCircle moves a
 * temporary probe through random points of the envelope and uses IsInsideRegion and the obstacle
 * filter to accept one. The queries share buffer_, so a result has to be read before the next
 * query runs.
 */
#include "world/region/RegionalLocationFinder.hpp"

#include "engine/physics2d/Collider2D.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "world/region/Region.hpp"

namespace QMX::World {

// The region id seeds the deterministic source, so finders for the same region draw the same
// sequence. The source advances with use: a spot also depends on the deterministic calls made
// before it.
RegionalLocationFinder::RegionalLocationFinder(int32_t regionId, Core::Envelope envelope, engine::Scene& scene,
                                               int32_t indeterministicSeed)
    : regionId_(regionId), envelope_(envelope), scene_(scene), deterministic_(regionId),
      indeterministic_(indeterministicSeed)
{}

engine::QueryFilter RegionalLocationFinder::ContactFilterCollidables()
{
    engine::QueryFilter filter;
    filter.Mask = CollidablesMask;
    filter.HitTriggers = false;
    return filter;
}

engine::QueryFilter RegionalLocationFinder::ContactFilterRegions()
{
    engine::QueryFilter filter;
    filter.Mask = RegionsMask;
    filter.HitTriggers = false;
    return filter;
}

bool RegionalLocationFinder::IsInsideRegion(const engine::Collider2D& collider)
{
    const std::size_t n = engine::Physics2D::OverlapCollider(collider, buffer_, ContactFilterRegions());
    for (std::size_t i = 0; i < n; ++i) {
        // Neighbouring regions share the layer and may be hit as well, so a hit counts only when
        // its Region carries this id.
        const Region* region = buffer_[i] ? buffer_[i]->Object().GetComponent<Region>() : nullptr;
        if (region && region->RegionId() == regionId_) return true;
    }
    return false;
}

std::optional<engine::Vec2> RegionalLocationFinder::RandomlyPlacedCircle(float radius, bool isDeterministic)
{
    Core::DefaultRandomnessSource& random = isDeterministic ? deterministic_ : indeterministic_;
    engine::SceneObject& probe = scene_.CreateObject("LocationFinderProbe");
    auto& circle = probe.AddComponent<engine::CircleCollider2D>();
    circle.SetRadius(radius);
    std::optional<engine::Vec2> found;
    for (int i = 0; i < MaxTries && !found; ++i) {
        // Each try draws x and then y; changing that order would change the spots a given seed
        // leads to.
        const float x = random.NextFloat(float(envelope_.minX), float(envelope_.maxX));
        const float y = random.NextFloat(float(envelope_.minY), float(envelope_.maxY));
        probe.Transform().SetPosition({x, y, 0});
        // The queries must see the probe at its new position, so the move is synced to the physics
        // world before they run.
        engine::Physics2D::SyncTransforms();
        if (IsInsideRegion(circle) &&
            engine::Physics2D::OverlapCollider(circle, buffer_, ContactFilterCollidables()) == 0)
            found = engine::Vec2{x, y};
    }
    // The loop has no early return, so the probe is removed after a success and after MaxTries
    // failures alike.
    probe.Destroy();
    return found;
}

} // namespace QMX::World
