// Ground blockers on placeholder plots: the model a plot's id selects, the fit to the plot, and trait areas.

#include <gtest/gtest.h>

#include "engine/log/MemorySink.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "world/region/GroundBlockers.hpp"
#include "world/regional/Layers.hpp"

namespace QMX::World {
namespace {

// Only the final character counts, so 13 gives 3 and not 13. An id without a final digit falls
// back to 0, and so does the single character 7.
TEST(GroundBlockingSystem, TemplateIndexIsTheLastDigit)
{
    engine::ScopedMemorySink logs;
    struct Case
    {
        const char* id;
        int index;
    } const cases[] = {{"placeholder3", 3}, {"placeholder13", 3}, {"placeholder12", 2}, {"placeholder", 0}, {"7", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GroundBlockingSystem::TemplateIndex(c.id), c.index) << c.id;
    int errors = 0;
    for (const auto& m : logs.Sink().Messages())
        errors += m.find("Failed to parse reservation id to select decor template: ") != std::string::npos ? 1 : 0;
    // The two ids that fell back to 0 each logged an error; the three parsed ones logged none.
    EXPECT_EQ(errors, 2);

    const auto& models = FutureReservationBlockers();
    ASSERT_EQ(models.size(), 3u);
    // The index wraps round the three models: 3 % 3 = 0 and 4 % 3 = 1.
    EXPECT_EQ(&GetFutureReservationBlocker(3), &models[0]);
    EXPECT_EQ(&GetFutureReservationBlocker(GroundBlockingSystem::TemplateIndex("placeholder13")),
              &GetFutureReservationBlocker(GroundBlockingSystem::TemplateIndex("placeholder3")));
    EXPECT_EQ(&GetFutureReservationBlocker(4), &models[1]);
    // An empty list has nothing to wrap round, so it must throw rather than divide by zero.
    EXPECT_THROW(GetFutureReservationBlocker(0, {}), std::out_of_range);
    for (const auto& model : models) {
        ASSERT_NE(model.Mesh, nullptr);
        EXPECT_FALSE(model.Mesh->Indices.empty());
    }
}

TEST(GroundBlocker, FitsTheCircleToThePlot)
{
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Main");
    engine::SceneObject& parent = scene.CreateObject("Blocking");
    engine::SceneObject& object = parent.AddChild("Blocker");
    object.AddComponent<engine::MeshFilter>().Mesh = FutureReservationBlockers()[0].Mesh;
    auto& circle = object.AddComponent<engine::CircleCollider2D>();
    // The plot is a square of 30 by 30, so the circle that fits inside it has a radius of 15.
    ReservedGeometry plot{
        "placeholder4", std::nullopt,
        LocalizedGeometry(Core::Geometry::ReadWkt("POLYGON((100 200, 100 230, 130 230, 130 200, 100 200))"))};
    auto& blocker = object.AddComponent<GroundBlocker>(std::move(plot), FutureReservationBlockers()[0]);
    blocker.Init(parent, 90);
    EXPECT_FLOAT_EQ(blocker.Radius(), 15);
    const engine::Vec3 scale = object.Transform().LocalScale();
    // The collider's radius is in the object's own units and is multiplied by the larger scale
    // axis. Dividing by that axis keeps the circle at 15 in the world.
    EXPECT_NEAR(circle.Radius(), 15 / std::max(scale.x, scale.y), 1e-4);
    EXPECT_EQ(object.Name(), "placeholder4");
    // The layer is checked only after an update has run on the blocker.
    scenes.Update();
    EXPECT_EQ(object.Layer(), Layers::Collidables);
}

TEST(TraitArea, HasTraitsAndItsLayer)
{
    // Traits are bits, so 1 | 2 = 3 stands for both. HasTraits asks for all the bits given: an
    // area with 1 fails against 3, and a request for 0 is met by any area.
    constexpr int32_t CityArea = 1, Resources = 2;
    const TraitArea city(CityArea), both(CityArea | Resources);
    EXPECT_FALSE(city.HasTraits(CityArea | Resources));
    EXPECT_TRUE(both.HasTraits(CityArea | Resources));
    EXPECT_TRUE(city.HasTraits(0));

    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Main");
    engine::SceneObject& object = scene.CreateObject("Area");
    auto& area = object.AddComponent<TraitArea>(CityArea);
    // Start is called directly, and the error is caught by hand so that its text, which names the
    // object, can be compared.
    try {
        area.Start();
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "TraitArea on Area doesn't belong to expected layer.");
    }
    // The same component passes once its object is on the expected layer, so Start reads the layer
    // at the time of the call.
    object.SetLayer(Layers::TraitArea);
    EXPECT_NO_THROW(area.Start());
}

} // namespace
} // namespace QMX::World
