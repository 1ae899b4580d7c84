// The fog mesh on the side-10 square: frame, margin, UVs per ring, and a run that fails or outlives its fog.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/diagnostics/DeviceInfo.hpp"
#include "core/geometry/geos/PreparedGeometry.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/time/Clocks.hpp"
#include "world/region/HiddenArea.hpp"

namespace QMX::World {
namespace {

// Exercises the fog mesh at two levels. The first two tests call the geometry functions directly
// and measure what they return. The fixture tests run GenerateMesh on a live component, where the
// result arrives later, so they pump the main-thread scheduler until the Fog loading job holds no
// tokens. That token count is the shared sign of a run's end, whether the run succeeds, fails or
// loses its object. The last test needs no mesh and drives the component through its console
// command.
const char* const kSquare = "POLYGON((0 0, 0 10, 10 10, 10 0, 0 0))";

bool Near(engine::Vec2 a, engine::Vec2 b)
{
    return std::abs(a.x - b.x) < 1e-5f && std::abs(a.y - b.y) < 1e-5f;
}

TEST(HiddenArea, SquareMeshCoversTheFrameOutsideTheMargin)
{
    const Core::Geometry border = Core::Geometry::ReadWkt(kSquare);
    const FogMesh mesh = HiddenArea::BuildMesh(border, 1);
    ASSERT_FALSE(mesh.Vertices.empty());
    EXPECT_EQ(mesh.Vertices.size() % 3, 0u);
    ASSERT_EQ(mesh.Indices.size(), mesh.Vertices.size());
    // Indices are the identity, so no vertex is shared between triangles. The loops below rely on
    // this when they step through Vertices in threes without consulting Indices.
    for (uint32_t i = 0; i < mesh.Indices.size(); ++i)
        ASSERT_EQ(mesh.Indices[i], i);
    ASSERT_EQ(mesh.Uvs.size(), mesh.Vertices.size());

    // The area check is tight to 1e-3, so this buffer must round its corners as coarsely as the
    // mesh's margin does. Two segments per quarter circle give an area of about 370.7, where a
    // true circle would give 378.5.
    const Core::Geometry b5 = border.Buffer(5, 2);
    const Core::PreparedGeometry inner(b5);
    double area = 0;
    for (std::size_t t = 0; t < mesh.Vertices.size(); t += 3) {
        const engine::Vec3 a = mesh.Vertices[t], b = mesh.Vertices[t + 1], c = mesh.Vertices[t + 2];
        // The centroid is tested because a triangle's corners may lie on the margin's edge, which
        // Contains does not count as inside.
        EXPECT_FALSE(inner.Contains(Core::Coord{(a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0})) << t;
        // Half the absolute cross product, so winding does not matter. A hole would lower the sum
        // and an overlap would raise it.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    // The frame runs from -20 to 30 on both axes; all of it but the 5 km margin is covered, without a hole.
    EXPECT_NEAR(area, 50.0 * 50.0 - b5.Area(), 1e-3);

    bool corner = false;
    for (std::size_t i = 0; i < mesh.Vertices.size(); ++i) {
        const engine::Vec3 p = mesh.Vertices[i];
        const Core::Coord c{p.x, p.y};
        if ((p.x == -20 || p.x == 30) && (p.y == -20 || p.y == 30)) {
            corner = true;
            EXPECT_TRUE(Near(mesh.Uvs[i], HiddenArea::FrameUv));
        }
        const double d = border.Distance(Core::Geometry::MakePoint(c));
        if (std::abs(d - 30) < 1e-3 && p.x > -20 && p.x < 30 && p.y > -20 && p.y < 30) {
            EXPECT_TRUE(Near(mesh.Uvs[i], HiddenArea::OuterUv)) << p.x << " " << p.y;
        }
        if (d < 5.001) {
            EXPECT_TRUE(Near(mesh.Uvs[i], HiddenArea::InnerUv)) << p.x << " " << p.y;
        }
    }
    // Without this check a mesh that never reaches the frame's corners would skip the FrameUv
    // comparison and still pass.
    EXPECT_TRUE(corner);
}

TEST(HiddenArea, SimplificationKeepsOnePolygon)
{
    // Two squares joined by a thin neck: the neck goes and the larger part stays.
    const Core::Geometry border = Core::Geometry::ReadWkt(
        "MULTIPOLYGON(((0 0, 0 100, 100 100, 100 0, 0 0)),((200 0, 200 10, 210 10, 210 0, 200 0)))");
    // The parts measure 100 by 100 and 10 by 10. An area near 10000 instead of 10100 shows that
    // the small one was dropped.
    const Core::Geometry simplified = HiddenArea::SimplifyBorder(border, 7);
    EXPECT_EQ(simplified.Type(), Core::GeometryType::Polygon);
    EXPECT_NEAR(simplified.Area(), 10000, 1);
    EXPECT_THROW(HiddenArea::SimplifyBorder(Core::Geometry::ReadWkt("LINESTRING(0 0, 10 10)"), 7),
                 std::invalid_argument);
}

// Members are built in declaration order: loading and scheduler take references to the clocks and
// the device above them. The scenes come last, so their components are destroyed while the
// console, loading system and scheduler still exist.
class FogFixture : public ::testing::Test
{
protected:
    engine::ScopedMemorySink logs;
    engine::FrameClock frames;
    engine::ManualClock clock;
    engine::ConsoleRegistry console;
    Core::DeviceInfo device;
    Core::LoadingScreenSystem loading{frames, device, [](int, int max) { return max - 1; }};
    engine::MainThreadScheduler scheduler{frames, clock};
    engine::SchedulerScope scope{scheduler};
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Main");

    HiddenArea& MakeFog()
    {
        auto& object = scene.CreateObject("Fog");
        object.AddComponent<engine::MeshFilter>();
        object.AddComponent<engine::MeshRenderer>();
        return object.AddComponent<HiddenArea>(HiddenAreaServices{nullptr, nullptr, &loading, &console});
    }
    // A missing job counts as closed, so a false result alone does not tell a finished run from
    // one that never began.
    bool FogJobOpen() const
    {
        const auto job = loading.FindJob(Core::LoadingJobType::Fog);
        return job && job->TimeTokens().TokenCount > 0;
    }
    // Sleeps between pumps to give the pool real time, for at least 20 seconds before giving up.
    // The predicate runs repeatedly and once more at the end, so it must have no side effects.
    bool PumpUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 20000 && !done(); ++i) {
            scheduler.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
};

TEST_F(FogFixture, MeshArrivesAndTheJobFinishes)
{
    HiddenArea& fog = MakeFog();
    const Core::Geometry border = Core::Geometry::ReadWkt(kSquare);
    fog.GenerateMesh(border, 1, 7).Forget();
    // Checked before the first pump: GenerateMesh has to open the job within the call itself.
    EXPECT_TRUE(FogJobOpen());
    auto* filter = fog.Object().GetComponent<engine::MeshFilter>();
    ASSERT_TRUE(PumpUntil([&] { return filter->Mesh != nullptr && !FogJobOpen(); }));
    EXPECT_EQ(filter->Mesh->Colors.size(), filter->Mesh->Vertices.size());
}

TEST_F(FogFixture, FogDestroyedBeforeItsMeshFinishesTheJob)
{
    HiddenArea& fog = MakeFog();
    const Core::Geometry border = Core::Geometry::ReadWkt(kSquare);
    fog.GenerateMesh(border, 1, 0.5f).Forget();
    // No pump has run yet, so the run finds its object gone. The reference must not be used after
    // this, which is why the predicate reads only the loading system.
    fog.Object().DestroyImmediate();
    EXPECT_TRUE(PumpUntil([&] { return !FogJobOpen(); }));
}

TEST_F(FogFixture, FailedRunLogsAndFinishesTheJob)
{
    HiddenArea& fog = MakeFog();
    // An empty polygon has no envelope to frame: the run fails on the pool.
    const Core::Geometry border = Core::Geometry::ReadWkt("POLYGON EMPTY");
    fog.GenerateMesh(border, 1, 0.5f).Forget();
    EXPECT_TRUE(PumpUntil([&] { return !FogJobOpen(); }));
    EXPECT_EQ(fog.Object().GetComponent<engine::MeshFilter>()->Mesh, nullptr);
}

TEST_F(FogFixture, ConsoleSwitchesQuality)
{
    HiddenArea& fog = MakeFog();
    struct Case
    {
        int value;
        bool active;
        bool lowQuality;
    } const cases[] = {{0, false, false}, {1, true, true}, {3, true, true}, {2, true, false}, {0, false, false}};
    // The cases share one fog, so their order matters: 1 after 0 shows that the command still
    // reaches an inactive object, and 2 after 3 that the keyword is cleared again.
    for (const Case& c : cases) {
        console.Execute("fog " + std::to_string(c.value));
        EXPECT_EQ(fog.Object().ActiveSelf(), c.active) << c.value;
        EXPECT_EQ(fog.OwnMaterial()->IsKeywordEnabled(HiddenArea::LowQualityKeyword), c.lowQuality) << c.value;
    }
}

} // namespace
} // namespace QMX::World
