/*
 * Checks that background triangulation gives the same mesh as the direct call, passes failures on
 * through the task, and puts UVs in the right engine channel. The fixture supplies a main-thread
 * scheduler that the tests pump by hand until the task completes.
 */
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "core/geometry/mesh/EngineMesh.hpp"
#include "core/geometry/mesh/Triangulator.hpp"
#include "core/geometry/triangulation/ConstrainedDelaunay.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/time/Clocks.hpp"

using namespace QMX::Core;
using namespace std::chrono_literals;

namespace {

class TriangulateAsync : public ::testing::Test
{
protected:
    // Order matters: the scheduler refers to both clocks and the scope to the scheduler. Members
    // are destroyed in reverse, so each goes before what it depends on.
    engine::FrameClock frames;
    engine::ManualClock clock;
    engine::MainThreadScheduler scheduler{frames, clock};
    engine::SchedulerScope scope{scheduler};

    template <class T> bool PumpUntilDone(engine::Task<T>& task)
    {
        // At most 5000 rounds with a pause of at least 1 ms, so a stuck task fails the test after
        // some seconds instead of hanging it. The pause gives other threads time to work.
        for (int i = 0; i < 5000 && !task.IsCompleted(); ++i) {
            scheduler.Pump();
            std::this_thread::sleep_for(1ms);
        }
        return task.IsCompleted();
    }
};

} // namespace

TEST_F(TriangulateAsync, GivesTheSameMeshAsTheSynchronousCall)
{
    // Declared outside the block to outlive the geometries, which are destroyed before the first
    // pump.
    engine::Task<engine::Mesh> task;
    MeshData expected;
    {
        // The caller's geometries may go away while the work runs.
        auto polygon = Geometry::ReadWkt("POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (3 3, 7 3, 7 7, 3 7, 3 3))");
        auto line = Geometry::ReadWkt("LINESTRING (1 1, 1 9)");
        expected = ConstrainedDelaunay().Triangulate(polygon, line, engine::Vec2{0, 1}, std::nullopt, 1);
        task = Triangulator::TriangulateWithConstraintMapAsync(polygon, line, {0, 1}, 1);
    }
    ASSERT_TRUE(PumpUntilDone(task));
    engine::Mesh& mesh = task.Result();
    EXPECT_EQ(mesh.Vertices, expected.Vertices);
    EXPECT_EQ(mesh.Indices, expected.Indices);
    ASSERT_EQ(mesh.UV1.size(), expected.Uvs.size());
    // Channel 1 was asked for, so UV0 has to stay empty.
    EXPECT_TRUE(mesh.UV0.empty());
    for (std::size_t i = 0; i < expected.Uvs.size(); ++i)
        EXPECT_EQ(mesh.UV1[i], (engine::Vec3{expected.Uvs[i].x, expected.Uvs[i].y, 0})) << i;
    EXPECT_TRUE(mesh.IsValid());
}

TEST_F(TriangulateAsync, FaultsCompleteTheTask)
{
    // The three corners lie on one line, so there is no area to triangulate. The error must not
    // escape from this call; it is kept in the task and thrown by Result.
    auto task = ConstrainedDelaunay::TriangulateAsync(Geometry::ReadWkt("POLYGON ((0 0, 1 1, 2 2, 0 0))"));
    ASSERT_TRUE(PumpUntilDone(task));
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.Result(), TriangulationError);
}

TEST(EngineMesh, UvChannelsMapToTheEngineChannels)
{
    MeshData data;
    data.Vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    data.Indices = {0, 1, 2};
    data.Uvs = {{0, 0}, {1, 0}, {0, 1}};
    data.UvChannel = 0;
    const engine::Mesh m = EngineMesh::Make(data);
    EXPECT_EQ(m.UV0.size(), 3u);
    EXPECT_TRUE(m.UV1.empty());
    EXPECT_EQ(m.UV0[1], (engine::Vec3{1, 0, 0}));
    EXPECT_TRUE(m.IsValid());
}
