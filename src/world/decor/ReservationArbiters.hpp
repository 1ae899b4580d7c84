#pragma once
/// Whether a circle of the game plane is free for a decoration: clear of the scene's buildings, collidable
/// elements and trait areas, and of the circles granted so far.

#include <array>
#include <memory>

#include "engine/math/Vector.hpp"
#include "engine/physics2d/PhysicsWorld2D.hpp"
#include "world/decor/GridCollection.hpp"

namespace engine {
class Collider2D;
}

namespace QMX::World {

struct SpawnCircle
{
    engine::Vec2 Position;
    float Radius = 0;

    /// The square of side `Radius` around the centre, the circle's key in a spatial index.
    Core::Envelope ToEnvelope() const;
    /// Centres closer than the two radii together; touching circles do not intersect.
    bool IntersectsWith(const SpawnCircle& other) const;
};

class IDecorReservationArbiter
{
public:
    virtual ~IDecorReservationArbiter() = default;
    virtual bool IsReserved(const SpawnCircle& loc) = 0;
    /// Unless forced, refuses a reserved circle; records it otherwise.
    virtual bool Reserve(const SpawnCircle& loc, bool forceReservation) = 0;
    virtual void Reset() = 0;
};

/// The ground decoration's arbiter: granted circles in a 100 × 100 grid over the region, each in the cell of
/// its centre; a test looks only at the cell of the tested centre.
class GridDecorReservationArbiter final : public IDecorReservationArbiter
{
public:
    static constexpr int GridSize = 100;

    GridDecorReservationArbiter(const Core::Envelope& bounds, float minCollidableDistance);

    bool IsReserved(const SpawnCircle& loc) override;
    bool Reserve(const SpawnCircle& loc, bool forceReservation) override;
    void Reset() override;

private:
    Core::Envelope bounds_;
    float minCollidableDistance_;
    std::unique_ptr<GridCollection<SpawnCircle>> grid_;
    engine::QueryFilter filter_;
    std::array<engine::Collider2D*, 64> hits_{};
};

} // namespace QMX::World
