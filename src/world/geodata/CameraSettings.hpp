#pragma once
/// Camera limits of a map view: where it starts, the area it may show and its height range.

#include <optional>

#include "world/geodata/Geos.hpp"

namespace QMX::World {

struct CameraSettings
{
    Geos::XY StartingPosition;
    Geos::Envelope Bounds;
    float MaxHeight = 0;
    float MinHeight = 0;
    float BaselineHeight = 0;

    static CameraSettings StrategicNA() { return {{-98.5, 26}, {-180, -90, 180, 90}, -2000, -500, 1000}; }
    /// Starts at the box's centre unless a position is given.
    static CameraSettings CreateFromBoundingBox(Geos::Envelope box, std::optional<Geos::XY> startingPosition = {})
    {
        Geos::XY start = startingPosition.value_or(Geos::XY{(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2});
        return {start, box, -150, -50, 1000};
    }
};

} // namespace QMX::World
