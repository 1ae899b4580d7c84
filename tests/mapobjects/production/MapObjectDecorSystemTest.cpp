// Map decor: the range plane's scale, the glob's trail by size, the road line without a path, the arc.

#include <gtest/gtest.h>

#include "engine/log/MemorySink.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/time/Clocks.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"
#include "mapobjects/production/ProductionTestKit.hpp"

namespace {

using namespace QMX::MapObjects;

struct NoRoads final : IRoadPathSearch
{
    std::vector<std::function<void(std::optional<std::vector<engine::Vec3>>)>> Pending;
    void FindPath(engine::Vec3, engine::Vec3,
                  std::function<void(std::optional<std::vector<engine::Vec3>>)> done) override
    {
        Pending.push_back(std::move(done));
    }
};

struct DecorFixture : ::testing::Test
{
    prodtest::Kit kit;
    NoRoads roads;
    engine::FrameClock frames;
    MapObjectDecorSystem& decor = kit.world.Object("Decor").AddComponent<MapObjectDecorSystem>(
        MapObjectDecorLibrary{}, &kit.bus, &roads, &frames);
};

TEST_F(DecorFixture, ARangeOfFiveIsAPlaneOfScaleOne)
{
    auto& station = kit.world.Object("Fuel");
    engine::SceneObject& piece = decor.SpawnRangeIndicator(5, &station, true);
    EXPECT_EQ(piece.Name(), "RangeIndicator");
    EXPECT_EQ(piece.Parent(), &station);
    EXPECT_FLOAT_EQ(piece.Transform().LocalScale().x, 1);
    EXPECT_FLOAT_EQ(piece.Transform().LocalScale().y, 1);
    EXPECT_FLOAT_EQ(piece.Transform().LocalPosition().z, -0.05f);
    const auto& mesh = *piece.GetComponent<engine::MeshFilter>()->Mesh;
    EXPECT_FLOAT_EQ(mesh.Vertices[1].x - mesh.Vertices[0].x, 10); // spans twice the range
    EXPECT_FLOAT_EQ(piece.GetComponent<engine::MeshRenderer>()->SharedMaterial->GetFloat("_AnimationEnabled"), 1);
    EXPECT_FLOAT_EQ(decor.SpawnRangeIndicator(5, nullptr, false)
                        .GetComponent<engine::MeshRenderer>()
                        ->SharedMaterial->GetFloat("_AnimationEnabled", -1),
                    0);
}

TEST(SharedExpGlob, TrailFollowsTheSize)
{
    struct Case
    {
        float size, width, time;
    } const cases[] = {{10, 3, 0.3f}, {20, 5, 0.5f}, {35, 5, 0.5f}, {-4, 1, 0.1f}, {0, 1, 0.1f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(SharedExpGlob::TrailWidthFor(c.size), c.width) << c.size;
        EXPECT_NEAR(SharedExpGlob::TrailTimeFor(c.size), c.time, 1e-6) << c.size;
    }
}

TEST_F(DecorFixture, ARoadLineWithoutAPathStaysEmptyAndWarnsOnce)
{
    engine::ScopedMemorySink log(engine::LogLevel::Warning);
    engine::SceneObject& line = decor.SpawnRoadLineConnection({0, 0, 0}, {10, 0, 0});
    ASSERT_EQ(roads.Pending.size(), 1u);
    roads.Pending[0](std::nullopt);
    EXPECT_TRUE(line.GetComponent<engine::LineRenderer>()->Positions().empty());
    EXPECT_EQ(log->Count(), 1u);

    engine::SceneObject& found = decor.SpawnRoadLineConnection({0, 0, 0}, {10, 0, 0});
    roads.Pending[1](std::vector<engine::Vec3>{{0, 0, 0}, {10, 0, 0}});
    const auto& points = found.GetComponent<engine::LineRenderer>()->Positions();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_FLOAT_EQ(points[0].z, -0.3f);
}

TEST_F(DecorFixture, TheRequestSignalFliesAGlob)
{
    kit.Frame(0); // the system subscribes when it starts
    kit.bus.Fire(ExpShareEffectEmitRequestSignal{{0, 0, 0}, {600, 0, 0}, 10});
    auto* glob = kit.world.scenes.FindObjectOfType<SharedExpGlob>();
    ASSERT_NE(glob, nullptr);
    EXPECT_FLOAT_EQ(glob->TrailWidth(), 3);
    const engine::Vec3 top = MapObjectDecorSystem::Parabola({0, 0, 0}, {600, 0, 0}, 70, 0.5f);
    EXPECT_FLOAT_EQ(top.z, -70);
    engine::SceneObject& arc = decor.SpawnParabolicTargetIndicator({0, 0, 0}, {10, 0, 0}, 5, 2, {1, 0, 0, 1});
    EXPECT_EQ(arc.GetComponent<engine::LineRenderer>()->Positions().size(), 51u);
}

} // namespace
