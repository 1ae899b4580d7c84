/*
 * Decides whether a circle of ground is free, testing the physics colliders first and then the
 * circles already reserved in the same grid cell. Reservations last until Reset.
 */
#include "world/decor/ReservationArbiters.hpp"

#include <cmath>

#include "engine/physics2d/Collider2D.hpp"
#include "world/regional/Layers.hpp"

namespace QMX::World {

Core::Envelope SpawnCircle::ToEnvelope() const
{
    const double half = Radius / 2.0;
    return {Position.x - half, Position.y - half, Position.x + half, Position.y + half};
}

bool SpawnCircle::IntersectsWith(const SpawnCircle& other) const
{
    // Strictly less, so touching circles do not intersect: radii 2 and 3 clash at 4.9 apart but
    // not at 5.
    return std::hypot(Position.x - other.Position.x, Position.y - other.Position.y) < Radius + other.Radius;
}

GridDecorReservationArbiter::GridDecorReservationArbiter(const Core::Envelope& bounds, float minCollidableDistance)
    : bounds_(bounds), minCollidableDistance_(minCollidableDistance)
{
    // Our roads carry their colliders on the road network's layer, not among the collidables: tested too, so
    // no tree stands on a road.
    filter_.Mask = engine::LayerBit(Layers::Collidables) | engine::LayerBit(Layers::TraitArea) |
                   engine::LayerBit(Layers::Buildings) | engine::LayerBit(Layers::RoadNetwork);
    filter_.HitTriggers = false;
    Reset();
}

bool GridDecorReservationArbiter::IsReserved(const SpawnCircle& loc)
{
    // The extra distance applies to colliders alone, not between reserved circles: radius 1 with a
    // distance of 1.5 tests 2.5.
    if (engine::Physics2D::OverlapCircle(loc.Position, loc.Radius + minCollidableDistance_, hits_, filter_) > 0)
        return true;
    for (const SpawnCircle& other : grid_->Get(loc.Position.x, loc.Position.y).Items())
        if (other.IntersectsWith(loc)) return true;
    return false;
}

// Forcing skips the test but still records the circle, so later requests see it. A refusal leaves
// the grid unchanged.
bool GridDecorReservationArbiter::Reserve(const SpawnCircle& loc, bool forceReservation)
{
    if (!forceReservation && IsReserved(loc)) return false;
    grid_->Get(loc.Position.x, loc.Position.y).Insert(loc);
    return true;
}

// Also makes the first grid, for the constructor.
void GridDecorReservationArbiter::Reset()
{
    grid_ = std::make_unique<GridCollection<SpawnCircle>>(bounds_, GridSize);
}

} // namespace QMX::World
