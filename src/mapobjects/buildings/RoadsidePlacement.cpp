/*
 * Sets a building back from its nearest road point, along the line to the asked position, and
 * turns it to face the road.
 */
#include "mapobjects/buildings/RoadsidePlacement.hpp"

#include <algorithm>
#include <cmath>

namespace QMX::MapObjects {

float RoadsideDistanceToCenter(engine::Vec2 footprintScale)
{
    // A 10 by 6 footprint gives 5 + 7 = 12.
    return std::max(footprintScale.x, footprintScale.y) * 0.5f + 7.0f;
}

RoadsidePlacement PlaceBesideRoad(engine::Vec2 position, engine::Vec2 roadPoint, float roadsideDistanceToCenter)
{
    const float dx = position.x - roadPoint.x;
    const float dy = position.y - roadPoint.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    float ux = 0;
    float uy = 0;
    // Avoids dividing by a near-zero length; the centre then stays on the road point.
    if (length > 0.00001f) {
        ux = dx / length;
        uy = dy / length;
    }

    RoadsidePlacement placement;
    placement.Center = {roadPoint.x + ux * roadsideDistanceToCenter, roadPoint.y + uy * roadsideDistanceToCenter, 0};
    placement.Entrance = {roadPoint.x, roadPoint.y, 0};
    placement.DistanceToRoad = length;

    // The signed angle from up (0, 1) to the direction towards the road, R − P.
    const float toRoadX = -dx;
    const float toRoadY = -dy;
    if (length >= 1e-15f) {
        // Clamped because rounding past ±1 would make acos return NaN. A position 10 to the right
        // of the road point gives +90, one to the left -90.
        const float angle = std::acos(std::clamp(toRoadY / length, -1.0f, 1.0f)) * 57.29578f;
        placement.RotationDegrees = -toRoadX >= 0 ? angle : -angle;
    }
    return placement;
}

} // namespace QMX::MapObjects
