/*
 * Runs the road geometry of each committed region through a real network build, one region at a
 * time: graph and mesh come from Initialize, the shoulders follow while the loop pumps. All 114
 * builds share the fixture's path finder, scenes and log, so each network is torn down before the
 * next begins. The log then has to show one build, one dissolve and one simplify per region, and
 * nothing at error level.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "RoadsFixture.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/geodata/StorageConstants.hpp"

namespace QMX::World {
namespace {

class CommittedRegions : public Testing::RoadsFixture
{};

} // namespace

TEST_F(CommittedRegions, EveryRegionBuildsGraphMeshAndShouldersWithoutError)
{
    FolderWorldDataSource source(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
    Atlas atlas(source);
    atlas.Load(StoragePaths::WorldMetaFileAddress);
    ASSERT_EQ(atlas.Regions().size(), 114u);
    int built = 0;
    for (const IRegionInformation* info : atlas.Regions()) {
        const int32_t id = info->RegionId();
        const AtlasRegion& data = atlas.GetRegionData(id);
        RoadNetwork& network = MakeNetwork("RoadNetwork " + std::to_string(id));
        ASSERT_NO_THROW(network.Initialize(Core::GeometryView(data.Roads()))) << id;
        ASSERT_TRUE(network.Graph()) << id;
        ASSERT_TRUE(network.RoadMesh() && network.RoadMesh()->IsValid()) << id;
        EXPECT_GT(network.RoadMesh()->TriangleCount(), 0u) << id;
        ASSERT_TRUE(PumpUntil([&] { return network.ShouldersDone(); })) << id;
        ASSERT_TRUE(network.BackgroundMesh()) << id;
        EXPECT_TRUE(network.BackgroundMesh()->IsValid()) << id;
        frames.Advance(1.0 / 60);
        loading.Tick(); // a completed job leaves at the next tick
        EXPECT_EQ(loading.FindJob(Core::LoadingJobType::Roads), nullptr) << id;
        network.Object().Destroy();
        scenes.EndOfFrame();
        // Comes last in the round because data is a reference obtained from the atlas, and the
        // network was built from a view of its roads.
        atlas.ClearCache();
        ++built;
    }
    EXPECT_EQ(built, 114);
    EXPECT_EQ(Count("Building road graph done in "), 114);
    EXPECT_EQ(Count("Road graph dissolved in "), 114);
    EXPECT_EQ(Count("Road graph simplified in "), 114);
    for (const auto& e : logs.Sink().Events())
        EXPECT_LT(e.Level, engine::LogLevel::Error) << e.Message;
}

} // namespace QMX::World
