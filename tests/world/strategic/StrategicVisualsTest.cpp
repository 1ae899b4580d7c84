/*
 * Checks the visuals of strategic regions on a world built by the shared fixture, then the cache
 * that keeps their overlay meshes. The region tests change a region's state or start a target
 * selection and read colours, materials and queues back from the renderers below its "Visualizer"
 * child. Per-region colours sit in property blocks while materials are shared, so the tests look
 * at both. The overlay cache tests need no world: they call the mesh functions directly with small
 * polygons and handmade bytes.
 */
#include "world/strategic/StrategicRegionVisualizer.hpp"

#include "StrategicFixture.hpp"
#include "core/util/FileCacheProvider.hpp"
#include "engine/render/Renderers.hpp"
#include "support/TestFolder.hpp"
#include "world/strategic/RegionColors.hpp"
#include "world/strategic/StrategicRegionTargetable.hpp"

namespace QMX::World::testing {
namespace {

class Visuals : public StrategicFixture
{
protected:
    // Drawing the regions is asynchronous and must be done within three frames. The fatal assert
    // keeps a test body from running on visualizers that are only half built.
    void SetUp() override
    {
        MakeWorld();
        engine::Task<> t = world->InitializeVisualizersAsync(50);
        Frame(3);
        ASSERT_TRUE(t.IsCompletedSuccessfully());
    }
    // The child and its component are dereferenced at once, so the region must already have its
    // visualizer. Nothing is kept between calls, so a test sees the current object.
    StrategicRegionVisualizer& V(int32_t id)
    {
        return *Region(id).Object().FindChild("Visualizer")->GetComponent<StrategicRegionVisualizer>();
    }
    // The child path starts at the visualizer's object, not at the region's.
    engine::MeshRenderer& R(int32_t id, const char* child)
    {
        return *V(id).Object().FindChild(child)->GetComponent<engine::MeshRenderer>();
    }
    // Reads the property block because the material's own colour is shared by the regions that use
    // it and would not tell them apart.
    engine::Color Overlay(int32_t id) { return R(id, "Overlay").PropertyBlock().GetColor(engine::Material::BaseColor); }
};

TEST_F(Visuals, TheOverlayFollowsTheRegionsState)
{
    const engine::Color pastel = RegionColors::PastelColor(2);
    EXPECT_EQ(Overlay(2).a, 0.6f) << "closed";
    EXPECT_EQ(Overlay(2).r, pastel.r);
    EXPECT_EQ(R(2, "Overlay").SharedMaterial->Name, "closed");
    Region(1).UnlockRegion(false);
    EXPECT_EQ(Overlay(1).a, 0.15f) << "open";
    // Region 1 gets level 30 together with the accumulated experience that belongs to it, so the
    // two agree. Region 2 is then unlocked without force and lands in opening, whereas region 1,
    // unlocked first, was open at once.
    Persistence::TieredExperienceLevelSaveModel m;
    m.Level = 30;
    m.CurrentExperience = QMX::World::RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(30);
    Region(1).LevelInformation().OnLoadSignal(&m);
    Region(2).UnlockRegion(false);
    EXPECT_EQ(R(2, "Overlay").SharedMaterial->Name, "opening");
    EXPECT_EQ(Overlay(2).a, 0.6f) << "a region in opening keeps its closed opacity";
    // The save model takes the region id and the production chain tier. Frozen counts as open
    // here: the region has been unlocked and merely isn't the one being played, hence opacity 0.15
    // and not 0.6.
    Persistence::StrategicRegionSaveModel saved(3, 2);
    saved.RegionState = RegionState::Frozen;
    saved.RegionActivationOrderIndex = 2;
    Region(3).LoadSignal(saved);
    EXPECT_EQ(Overlay(3).a, 0.15f) << "a loaded open region shows open at once";
}

TEST_F(Visuals, BordersAndPinsGetTheRegionsColours)
{
    const engine::Color pastel = RegionColors::PastelColor(1);
    // The border takes the darkened pastel and the pin's top the plain one. Colours compare with
    // their alpha, so the border's 0.7 has to be set before the comparison.
    engine::Color dark = RegionColors::Darker(pastel);
    dark.a = 0.7f;
    EXPECT_EQ(R(1, "Border").PropertyBlock().GetColor(engine::Material::BaseColor), dark);
    EXPECT_EQ(V(1).Object().FindChild("Pin/Top")->GetComponent<engine::MeshRenderer>()->PropertyBlock().GetColor(
                  engine::Material::BaseColor),
              pastel);
    EXPECT_EQ(V(1).MainCityVisualization()->Transform().Position().x, 5.0f);
    EXPECT_NE(R(1, "Border").GetComponent<engine::MeshFilter>()->Mesh, nullptr) << "built at run time without a bake";
    EXPECT_TRUE(log->Contains("No baked border for region 1"));
    // The queue that differs by region belongs to the renderer. Writing it to the shared material
    // would move the other borders drawn with it too.
    EXPECT_EQ(TestMaterials().NormalBorder->RenderQueue, 3100) << "shared materials stay as they are";
}

TEST_F(Visuals, NeighbouringBordersDrawInDifferentQueues)
{
    const int q1 = R(1, "Border").RenderQueue(), q2 = R(2, "Border").RenderQueue(), q3 = R(3, "Border").RenderQueue();
    EXPECT_NE(q1, q2);
    EXPECT_NE(q2, q3);
    // Pairs of region id and colour index. Regions 1, 2 and 3 get 0, 1 and 2, which keeps
    // neighbours in separate queues, while region 4 holds -1.
    EXPECT_EQ(world->Map->BorderColors(), (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {2, 1}, {3, 2}, {4, -1}}));
}

TEST_F(Visuals, SelectableRegionsAreRaisedAndLitDuringATransfer)
{
    Region(1).UnlockRegion(true);
    Region(2).UnlockRegion(true);
    // Taken before the selection starts, because the raise is relative: the border moves by -2
    // along z and must later return to exactly this value.
    const float z = V(2).Object().FindChild("Border")->Transform().LocalPosition().z;
    Region(1).Targetable().StartTargetSelection(MapObjects::MissionDirection::Push);
    EXPECT_TRUE(V(2).IsHighlighted());
    EXPECT_FALSE(V(3).IsHighlighted()) << "inactive";
    EXPECT_EQ(V(2).Object().FindChild("Border")->Transform().LocalPosition().z, z - 2);
    EXPECT_EQ(R(2, "Border").SharedMaterial->Name, "selected");
    // A property block would override the colour of the "selected" material, so highlighting has
    // to remove it and the end of the selection has to put it back.
    EXPECT_FALSE(R(2, "Border").HasPropertyBlock());
    // Returning to the map view ends the selection without a target being picked. Highlight,
    // height and property block must all be undone.
    bus.Fire(StartMapViewSignal{});
    EXPECT_FALSE(V(2).IsHighlighted());
    EXPECT_EQ(V(2).Object().FindChild("Border")->Transform().LocalPosition().z, z);
    EXPECT_TRUE(R(2, "Border").HasPropertyBlock());
}

using StrategicMapEmpty = StrategicFixture;

TEST_F(StrategicMapEmpty, AnAtlasWithoutRegions)
{
    World& w = MakeWorld(150, 0.5f, false);
    // With no regions there is nothing to wait for, so the task is complete when the call returns
    // and no frame is run.
    engine::Task<> t = w.InitializeVisualizersAsync(50);
    EXPECT_TRUE(t.IsCompletedSuccessfully());
    EXPECT_TRUE(w.Map->StrategicRegions().empty());
    EXPECT_TRUE(w.Map->BorderColors().empty());
    EXPECT_EQ(w.Map->GetStrategicRegionById(1), nullptr);
}

// The overlay's triangles survive a restart in the cache under the region's id; a changed border or a broken
// file is triangulated again and stored anew.
TEST(OverlayCache, ASecondStartReadsTheOverlayBackAndAChangedBorderOrABrokenFileIsTriangulatedAgain)
{
    qmxtest::TestFolder folder{"qmx-overlay"};
    Core::FileCacheProvider cache{folder.Path()};
    cache.Initialize();
    const auto square = [](double size) {
        return Core::Geometry::MakePolygon(
            std::vector<Core::Coord>{{0, 0}, {size, 0}, {size, size}, {0, size}, {0, 0}});
    };
    // Both squares are used under region id 7, so they share one cache key and only the tag made
    // from the border separates them.
    const Core::Geometry small = square(100), large = square(300);
    const std::string key = "strategic-overlay-7";

    const std::shared_ptr<engine::Mesh> first = StrategicOverlayMesh::Get(7, small, &cache);
    // Two empty meshes would also compare equal, so the comparisons below mean something only if
    // there are triangles.
    ASSERT_GT(first->TriangleCount(), 0U);
    ASSERT_TRUE(cache.GetBytes(key, StrategicOverlayMesh::Tag(small)).has_value()) << "stored on the first start";
    const std::shared_ptr<engine::Mesh> again = StrategicOverlayMesh::Get(7, small, &cache);
    EXPECT_EQ(again->Vertices, first->Vertices);
    EXPECT_EQ(again->Indices, first->Indices);

    EXPECT_NE(StrategicOverlayMesh::Tag(large), StrategicOverlayMesh::Tag(small));
    const std::shared_ptr<engine::Mesh> changed = StrategicOverlayMesh::Get(7, large, &cache);
    EXPECT_NE(changed->Vertices, first->Vertices) << "a changed border is not read from the old entry";
    EXPECT_TRUE(cache.GetBytes(key, StrategicOverlayMesh::Tag(large)).has_value());

    // Stored under the right key and the right tag, so the lookup succeeds and only decoding can
    // reject these three bytes.
    const std::vector<uint8_t> broken{1, 2, 3};
    cache.StoreBytes(key, StrategicOverlayMesh::Tag(large), broken);
    const std::shared_ptr<engine::Mesh> mended = StrategicOverlayMesh::Get(7, large, &cache);
    EXPECT_EQ(mended->Vertices, changed->Vertices) << "a broken file is triangulated again";
    EXPECT_NE(cache.GetBytes(key, StrategicOverlayMesh::Tag(large)), broken) << "and stored anew";

    EXPECT_EQ(StrategicOverlayMesh::Get(7, small, nullptr)->Vertices, first->Vertices) << "without a cache";
}

TEST(OverlayCache, OnlyWholeMeshesOfValidTrianglesDecode)
{
    engine::Mesh mesh;
    mesh.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.Indices = {0, 1, 2};
    const std::vector<uint8_t> whole = StrategicOverlayMesh::Encode(mesh);
    ASSERT_TRUE(StrategicOverlayMesh::Decode(whole).has_value());
    EXPECT_EQ(StrategicOverlayMesh::Decode(whole)->Indices, mesh.Indices);
    std::vector<uint8_t> cut(whole.begin(), whole.end() - 1);
    EXPECT_FALSE(StrategicOverlayMesh::Decode(cut).has_value()) << "cut short";
    // Encoding accepts a bad mesh without complaint; the checks are made on decoding. With three
    // vertices the valid indices are 0 to 2, so 9 is refused, and the index count must be a
    // multiple of three.
    mesh.Indices = {0, 1, 9};
    EXPECT_FALSE(StrategicOverlayMesh::Decode(StrategicOverlayMesh::Encode(mesh)).has_value()) << "index past the end";
    mesh.Indices = {0, 1};
    EXPECT_FALSE(StrategicOverlayMesh::Decode(StrategicOverlayMesh::Encode(mesh)).has_value()) << "half a triangle";
    EXPECT_FALSE(StrategicOverlayMesh::Decode(std::vector<uint8_t>{}).has_value()) << "empty";
}

} // namespace
} // namespace QMX::World::testing
