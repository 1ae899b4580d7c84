/*
 * Turns the road lines into a shoulder mesh: buffer them, pick one polygon, triangulate it with
 * the lines as constraints. The coroutine moves between the pool and the main thread and keeps a
 * loading job open around the work.
 */
#include "world/roads/RoadShoulders.hpp"

#include <chrono>
#include <exception>
#include <memory>
#include <stdexcept>

#include "core/geometry/mesh/Triangulator.hpp"
#include "engine/tasks/Delay.hpp"

namespace QMX::World {

using Core::Geometry;
using Core::GeometryType;
using Core::GeometryView;

Geometry RoadShoulders::ChooseShoulderPolygon(GeometryView buffered)
{
    if (buffered && !buffered.IsEmpty() && buffered.Type() == GeometryType::Polygon) return buffered.Clone();
    if (buffered && !buffered.IsEmpty() && buffered.Type() == GeometryType::MultiPolygon) {
        // Starting below zero lets the first part win even with no coordinates, and the strict
        // comparison keeps the earliest: counts 5, 9, 9 choose index 1.
        int best = 0, most = -1;
        for (int i = 0; i < buffered.NumGeometries(); ++i) {
            const int count = buffered.Part(i).NumCoordinates();
            if (count > most) {
                most = count;
                best = i;
            }
        }
        return buffered.Part(best).Clone();
    }
    return Geometry::MakeEmpty(GeometryType::Polygon);
}

Geometry RoadShoulders::ShoulderPolygon(GeometryView roads)
{
    return ChooseShoulderPolygon(roads.Buffer(RoadBackgroundWidth, 1));
}

engine::Task<engine::Mesh> RoadShoulders::Build(Geometry roads, Core::LoadingScreenSystem& loadingScreen)
{
    using namespace std::chrono_literals;
    const auto job = std::make_shared<Core::TimedLoadingJob>(Core::LoadingJobType::Roads, 1000ms, false);
    loadingScreen.AddLoadingJob(job);
    // A handler may not contain `co_await`, so the exception is kept here until the switch back to
    // the main thread is done.
    std::exception_ptr fault;
    engine::Mesh mesh;
    try {
        co_await engine::SwitchToThreadPool();
        Geometry polygon = ShoulderPolygon(roads);
        if (polygon.IsEmpty()) throw std::runtime_error("The buffered roads gave no shoulder polygon.");
        co_await engine::SwitchToMainThread();
        engine::Task<engine::Mesh> triangulation =
            Core::Triangulator::TriangulateWithConstraintMapAsync(polygon, roads, {OffRoad, OnRoad}, 1);
        mesh = co_await triangulation;
    } catch (...) {
        fault = std::current_exception();
    }
    // The job belongs to the main thread, also when the work failed on the pool.
    co_await engine::SwitchToMainThread();
    // Completing before the rethrow ends the job on failure as well as on success.
    job->Complete();
    if (fault) std::rethrow_exception(fault);
    co_return mesh;
}

} // namespace QMX::World
