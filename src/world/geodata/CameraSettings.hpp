#pragma once
/// Camera limits of a map view: where it starts, the area it may show and its height range.

#include <optional>

#include "core/geometry/geos/Geometry.hpp"

namespace QMX::World {

struct CameraSettings
{
    Core::Coord StartingPosition;
    Core::Envelope Bounds;
    float MaxHeight = 0;
    float MinHeight = 0;
    float BaselineHeight = 0;

    static CameraSettings StrategicNA() { return {{-98.5, 26}, {-180, -90, 180, 90}, -2000, -500, 1000}; }
    /// Starts at the box's centre unless a position is given.
    static CameraSettings CreateFromBoundingBox(Core::Envelope box, std::optional<Core::Coord> startingPosition = {})
    {
        Core::Coord start =
            startingPosition.value_or(Core::Coord{(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2});
        return {start, box, -150, -50, 1000};
    }
};

} // namespace QMX::World
