#pragma once
/// Draws a region's road surface and shoulders through the engine renderer into an offscreen picture, for
/// checking the meshes by eye and in screenshot tests.

#include <memory>
#include <optional>

#include "core/geometry/geos/Geometry.hpp"
#include "engine/render/RenderDevice.hpp"

namespace QMX::World {

/// What the picture shows: a square of `HalfHeight` units above and below `Centre`, widened to the aspect.
struct RoadMeshView
{
    Core::Coord Centre;
    float HalfHeight = 10;
};

class RoadMeshPicture
{
public:
    /// Builds a road network of `roads` on its own (graph, surface, shoulders, waiting for the shoulders) and
    /// draws it on black; without a view the whole road network fills the picture. Throws when the roads
    /// give no graph or the shoulders take longer than a minute.
    static std::unique_ptr<engine::RenderDevice> Render(Core::GeometryView roads, int width, int height,
                                                        std::optional<RoadMeshView> view = std::nullopt);
};

} // namespace QMX::World
