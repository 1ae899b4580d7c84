#pragma once

/// What the building system needs of the built region it serves: its id, chain tier, roads and reservations.

#include <cstdint>
#include <optional>

#include "engine/math/Vector.hpp"

namespace engine {
class SceneObject;
}

namespace QMX::MapObjects {

class IBuildingRegionContext
{
public:
    virtual ~IBuildingRegionContext() = default;
    virtual int32_t RegionId() const = 0;
    /// The tier of the strategic region's production chain; 0 without one.
    virtual int32_t ChainTier() const = 0;
    /// Where the region's buildings are composed.
    virtual engine::SceneObject& BuildingParent() = 0;
    /// The point of the region's roads closest to `position`, on the game plane; none without roads.
    virtual std::optional<engine::Vec2> ClosestRoadPoint(engine::Vec2 position) const = 0;
    /// The centroid of the region's first "hq" reservation, on the game plane; none when it has none.
    virtual std::optional<engine::Vec2> HqReservationCentroid() const = 0;
};

} // namespace QMX::MapObjects
