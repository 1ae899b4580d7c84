#pragma once
/// The ground band under the roads: the roads buffered into one polygon, triangulated off the main thread
/// with the road lines as constraints.

#include "core/geometry/geos/Geometry.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/tasks/Task.hpp"

namespace QMX::World {

class RoadShoulders
{
public:
    /// Buffer distance of the shoulder polygon in units.
    static constexpr float RoadBackgroundWidth = 5.0f;
    /// Texture channel 1 on the road lines and elsewhere.
    static constexpr float OnRoad = 1.5f, OffRoad = 0.3f;

    /// A polygon buffer as it is; of a multi-polygon the member with the most coordinates (the earliest on a
    /// tie); an empty geometry for anything else.
    static Core::Geometry ChooseShoulderPolygon(Core::GeometryView buffered);
    /// The roads buffered by 5 units with one segment per quarter circle, then chosen as above.
    static Core::Geometry ShoulderPolygon(Core::GeometryView roads);

    /// Holds a timed `Roads` loading job of 1000 ms that may not complete on its own, from the start until the
    /// mesh is done or the work failed (then it rethrows); the buffer and the triangulation run on the pool,
    /// the mesh is made on the main thread.
    static engine::Task<engine::Mesh> Build(Core::Geometry roads, Core::LoadingScreenSystem& loadingScreen);
};

} // namespace QMX::World
