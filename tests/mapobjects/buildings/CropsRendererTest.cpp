// The crop field the map's crop farms grow: blades laid out over the field by its density, standing as tall as
// the field is grown, redrawn only when the growth passes the next step.

#include "mapobjects/buildings/CropsRenderer.hpp"

#include <gtest/gtest.h>

#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"

namespace QMX::MapObjects {
namespace {

struct Field : ::testing::Test
{
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Field");
    CropsRenderer& crops = scene.CreateObject("CropField").AddComponent<CropsRenderer>();

    /// The highest blade tip above its root.
    float TallestBlade()
    {
        const engine::WorldGeometry& g = crops.Geometry();
        float tallest = 0;
        for (std::size_t i = 0; i + 2 < g.Positions.size(); i += 3)
            tallest = std::max(tallest, g.Positions[i + 2].y - g.Positions[i].y);
        return tallest;
    }
};

TEST_F(Field, BladesFollowTheDensityAndTheMargin)
{
    struct Case
    {
        engine::Vec2 size;
        float density, margin;
        std::size_t blades;
    } const cases[] = {{{1, 1}, 10, 0, 100}, {{2, 0.5f}, 10, 0, 100}, {{1, 1}, 10, 0.2f, 36}, {{1, 1}, 0, 0, 0}};
    for (const Case& c : cases) {
        crops.FieldSize = c.size;
        crops.Density = c.density;
        crops.FieldMargin = c.margin;
        crops.RegenerateMesh();
        EXPECT_EQ(crops.BladeCount(), c.blades) << c.size.x << "x" << c.size.y << " margin " << c.margin;
    }
}

TEST_F(Field, BladesStandAsTallAsTheFieldIsGrownInSteps)
{
    crops.GrassHeightVariance = 0;
    crops.RegenerateMesh();
    struct Case
    {
        float progress, shown, tallest;
    } const cases[] = {{0, 0, 0},     {-1, 0, 0},   {0.5f, 0.5f, 0.07f}, {0.501f, 0.501f, 0.07f},
                       {1, 1, 0.14f}, {3, 1, 0.14f}};
    for (const Case& c : cases) {
        crops.SetGrowProgress(c.progress);
        EXPECT_FLOAT_EQ(crops.GrowProgress(), c.shown) << c.progress;
        EXPECT_NEAR(TallestBlade(), c.tallest, 1e-5) << c.progress;
        EXPECT_EQ(crops.Geometry().Indices.size(), c.tallest > 0 ? crops.BladeCount() * 3 : 0u) << c.progress;
    }
    // A change inside one step draws nothing new.
    crops.SetGrowProgress(0.5f);
    const std::uint64_t drawn = crops.Geometry().Version;
    crops.SetGrowProgress(0.505f);
    EXPECT_EQ(crops.Geometry().Version, drawn);
    crops.SetGrowProgress(0.52f);
    EXPECT_NE(crops.Geometry().Version, drawn);
}

} // namespace
} // namespace QMX::MapObjects
