#pragma once

/// Where a building the game places itself stands beside the nearest road: its centre, its turn and its entrance.

#include <cstdint>

#include "engine/math/Vector.hpp"

namespace QMX::MapObjects {

enum class SpatialError : int32_t
{
    None = 0,
    DistanceThresholdReached = 1,
    Collision = 2,
    Disjoint = 3,
};

struct RoadsidePlacement
{
    /// The building's centre, at z 0.
    engine::Vec3 Center;
    /// Degrees about the z axis; the building's up axis then points at the road.
    float RotationDegrees = 0;
    /// The road point, where the entrance goes.
    engine::Vec3 Entrance;
    /// How far the asked position lies from the road.
    float DistanceToRoad = 0;
};

/// Half the footprint's larger side plus a margin of 7.
float RoadsideDistanceToCenter(engine::Vec2 footprintScale);

/// `position` is the asked place, `roadPoint` the road point closest to it.
RoadsidePlacement PlaceBesideRoad(engine::Vec2 position, engine::Vec2 roadPoint, float roadsideDistanceToCenter);

} // namespace QMX::MapObjects
