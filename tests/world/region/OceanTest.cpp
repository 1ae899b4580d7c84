// The ocean's console switch, the quality keyword on watched materials, the pieces' colliders and the
// engine's mesh splitter.

#include <gtest/gtest.h>

#include "engine/console/ConsoleRegistry.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/MeshSplitter.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/region/HiddenArea.hpp"
#include "world/region/Ocean.hpp"

namespace QMX::World {
namespace {

/// An atlas without a world border: the ocean then meshes nothing.
class EmptyAtlas final : public IAtlas
{
public:
    const std::vector<const IRegionInformation*>& Regions() const override { return none_; }
    const IRegionInformation* Region(int32_t) const override { return nullptr; }
    // Throws where Region returns null, because a reference has no empty value to hand back.
    const AtlasRegion& GetRegionData(int32_t) override { throw std::logic_error("no regions"); }
    Core::GeometryView WorldBorder() const override { return {}; }
    void Load(std::string_view) override {}
    void ClearCache() override {}
    const IRegionInformation* FindRegionByPosition(double, double) const override { return nullptr; }

private:
    // Regions returns a reference, so the empty list has to live as long as the atlas.
    std::vector<const IRegionInformation*> none_;
};

// Builds n by n unit cells from (n + 1) squared shared vertices, stored row by row, with two
// triangles per cell. Grid(2) has 9 vertices and 8 triangles, Grid(8) has 81 and 128; the tests
// below count on these numbers.
std::shared_ptr<engine::Mesh> Grid(int n)
{
    auto mesh = std::make_shared<engine::Mesh>();
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            mesh->Vertices.push_back({float(x), float(y), 0});
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // i is the cell's lower left vertex and up the one directly above it. For n = 2 the
            // cell at (1, 1) has i = 4 and up = 7, which gives the triangles 4, 7, 8 and 4, 8, 5.
            const auto i = static_cast<uint32_t>(y * (n + 1) + x), up = i + static_cast<uint32_t>(n + 1);
            mesh->Indices.insert(mesh->Indices.end(), {i, up, up + 1, i, up + 1, i + 1});
        }
    return mesh;
}

TEST(Ocean, WaterCommand)
{
    // The console outlives the scene, as in the game.
    engine::ConsoleRegistry console;
    EmptyAtlas atlas;
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Main");
    engine::SceneObject& object = scene.CreateObject("Ocean");
    object.AddComponent<engine::MeshFilter>();
    object.AddComponent<engine::MeshRenderer>();
    auto& fog = object.AddComponent<HiddenArea>(HiddenAreaServices{}, false);
    auto& ocean = object.AddComponent<Ocean>(atlas, &console);
    // Set before the first Update, so the ocean already has its border when that frame runs.
    ocean.border = &fog;
    scenes.Update();
    struct Case
    {
        int value;
        bool active;
    } const cases[] = {{0, false}, {1, true}, {2, false}, {1, true}};
    // Only 1 switches the ocean on; 2 hides it just as 0 does. Each 1 follows a value that
    // deactivated the object, so the command must keep working while its object is inactive.
    for (const Case& c : cases) {
        ASSERT_TRUE(console.Execute("water " + std::to_string(c.value)).Ok);
        EXPECT_EQ(object.ActiveSelf(), c.active) << c.value;
    }
}

TEST(MaterialQualityHandler, KeywordFollowsQuality)
{
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Main");
    auto& handler = scene.CreateObject("Quality").AddComponent<MaterialQualityHandler>();
    auto a = std::make_shared<engine::Material>(), b = std::make_shared<engine::Material>();
    // Two materials, so that a handler which updates just the first of its list fails.
    handler.watchedMaterials = {a, b};
    using Q = Core::QmxVideoQuality;
    struct Case
    {
        Q quality;
        bool low;
    } const cases[] = {{Q::Low, true}, {Q::Medium, false}, {Q::Low, true}, {Q::VeryLow, true}, {Q::VeryHigh, false}};
    // The sequence goes from low to medium and back, which shows that the keyword is removed as
    // well as set. Both Low and VeryLow count as low quality.
    for (const Case& c : cases) {
        handler.ApplyQuality(c.quality);
        EXPECT_EQ(a->IsKeywordEnabled("_LOWQUALITY"), c.low) << int(c.quality);
        EXPECT_EQ(b->IsKeywordEnabled("_LOWQUALITY"), c.low) << int(c.quality);
    }
}

TEST(OceanColliderFixup, CreateCollidersTwiceAddsNoSecond)
{
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Main");
    engine::SceneObject& object = scene.CreateObject("Ocean");
    auto& fixup = object.AddComponent<OceanColliderFixup>();
    // The mesh sits on a child, as a split ocean's pieces do, and the collider is expected on that
    // child.
    object.AddChild("Piece").AddComponent<engine::MeshFilter>().Mesh = Grid(2);
    fixup.CreateColliders();
    fixup.CreateColliders();
    const engine::SceneObject& piece = object.Child(0);
    EXPECT_EQ(piece.GetComponents<engine::PolygonCollider2D>().size(), 1u);
    const auto* collider = piece.GetComponent<engine::PolygonCollider2D>();
    // One path for each triangle: Grid(2) has 2 * 2 * 2 = 8 triangles, each a path of three
    // points.
    ASSERT_EQ(collider->PathCount(), 8);
    EXPECT_EQ(collider->GetPath(0).size(), 3u);
}

TEST(MeshSplitter, SplitsByTriangleCentroidKeepingEveryTriangle)
{
    const auto mesh = Grid(8);
    // Four tiles per axis cut the grid at 2, 4 and 6. Centroids lie a third or two thirds into a
    // cell, so none falls on a cut and each of the 16 pieces gets exactly 8 triangles.
    const auto pieces = engine::MeshSplitter::Split(*mesh, 4);
    ASSERT_EQ(pieces.size(), 16u);
    std::size_t triangles = 0;
    for (const auto& piece : pieces) {
        triangles += piece->Indices.size() / 3;
        // Indices must be renumbered for the piece's own vertex list; those of the source mesh
        // would run past its end.
        for (const uint32_t i : piece->Indices)
            ASSERT_LT(i, piece->Vertices.size());
        EXPECT_EQ(piece->Indices.size() / 3, 8u); // two by two cells of two triangles each
    }
    EXPECT_EQ(triangles, mesh->Indices.size() / 3);
    EXPECT_TRUE(engine::MeshSplitter::Split(engine::Mesh{}, 4).empty());
}

} // namespace
} // namespace QMX::World
