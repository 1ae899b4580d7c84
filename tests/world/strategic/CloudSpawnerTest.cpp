// The strategic sky: clouds scattered over the world's border and kept apart, shown only on the strategic map,
// turned off and on by the console, drifting on their headings and turning back at the edges.

#include "world/strategic/CloudSpawner.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "core/geometry/sampling/RandomGenerator.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/render/Material.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/camera/WorldFakes.hpp"

namespace {

using namespace QMX::World;

// An atlas with a border and no regions. Lookups answer null, but GetRegionData returns a
// reference and has no null to give, so it throws.
class SquareWorldAtlas final : public IAtlas
{
public:
    const std::vector<const IRegionInformation*>& Regions() const override { return none_; }
    const IRegionInformation* Region(int32_t) const override { return nullptr; }
    const AtlasRegion& GetRegionData(int32_t) override { throw std::out_of_range("no regions here"); }
    QMX::Core::GeometryView WorldBorder() const override { return border_; }
    void Load(std::string_view) override {}
    void ClearCache() override {}
    const IRegionInformation* FindRegionByPosition(double, double) const override { return nullptr; }

private:
    // Regions hands out a reference, so the empty list has to be a member that outlives the call.
    std::vector<const IRegionInformation*> none_;
    // The ring repeats its first point at the end, as a closed polygon ring must. The sides of
    // 4000 and 3000 are the limits the position checks use.
    QMX::Core::Geometry border_ = QMX::Core::Geometry::MakePolygon(
        std::vector<QMX::Core::Coord>{{0, 0}, {4000, 0}, {4000, 3000}, {0, 3000}, {0, 0}});
};

// A scene with one spawner over the square world. The spawner is given references to the atlas,
// world, bus, console and frame clock, so those members are declared before it and must stay so.
struct Sky : ::testing::Test
{
    engine::SceneManager scenes;
    engine::FrameClock frames;
    engine::SignalBus bus;
    engine::ConsoleRegistry console;
    SquareWorldAtlas atlas;
    Testing::FakeWorld world{bus};
    engine::SceneObject& object = scenes.CreateScene("Main").CreateObject("StrategicClouds");
    CloudSpawner& clouds = object.AddComponent<CloudSpawner>(atlas, world, &bus, &console, frames);

    Sky()
    {
        bus.Declare<QMX::Core::MapViewChanged>(true);
        // The global generator is seeded before the first update, so random draws from here on
        // repeat from run to run.
        QMX::Core::RandomGenerator::Global().Seed(7);
        clouds.cloudsMaterial = std::make_shared<engine::Material>();
        Frame();
    }
    // Members are destroyed in reverse order, which would leave the scenes, declared first, until
    // last. Unloading here ends the spawner while the bus, console and atlas it was given still
    // exist.
    ~Sky() override { scenes.UnloadAll(); }
    void Frame()
    {
        frames.Advance(1.0 / 60);
        scenes.Update();
    }
};

TEST_F(Sky, CloudsCoverTheWorldApartAndShowOnlyOnTheStrategicMap)
{
    // An assertion, not an expectation: the code below indexes cloud 0, and the distance check
    // needs several clouds to mean anything.
    ASSERT_GT(clouds.Clouds().size(), 3u);
    for (std::size_t i = 0; i < clouds.Clouds().size(); ++i) {
        const engine::Vec3 p = clouds.Clouds()[i]->Transform().Position();
        EXPECT_EQ(clouds.Clouds()[i]->Name(), "StrategicCloud" + std::to_string(i));
        EXPECT_TRUE(p.x >= 0 && p.x <= 4000 && p.y >= 0 && p.y <= 3000) << "over the world";
        EXPECT_FLOAT_EQ(p.z, -clouds.height) << "above the map";
        EXPECT_FLOAT_EQ(clouds.Directions()[i].z, 0);
        // With j below i each pair is measured once, and only across the map, since the height is
        // the same for all. One unit less than minimalDistance is still accepted.
        for (std::size_t j = 0; j < i; ++j) {
            const engine::Vec3 q = clouds.Clouds()[j]->Transform().Position();
            EXPECT_GE(std::hypot(p.x - q.x, p.y - q.y), clouds.minimalDistance - 1) << i << " and " << j;
        }
    }
    EXPECT_TRUE(object.ActiveSelf()) << "the world starts on the strategic map";
    const engine::Vec3 before = clouds.Clouds()[0]->Transform().Position();
    Frame();
    EXPECT_NE(clouds.Clouds()[0]->Transform().Position(), before) << "they drift";

    world.TransitionToView(MapViewState::Local);
    EXPECT_FALSE(object.ActiveSelf()) << "none over a region";
    // Read after the switch to the local view, so the comparison covers only the frame run while
    // hidden.
    const engine::Vec3 parked = clouds.Clouds()[0]->Transform().Position();
    Frame();
    EXPECT_EQ(clouds.Clouds()[0]->Transform().Position(), parked) << "hidden, they stand still";
    world.TransitionToView(MapViewState::Global);
    EXPECT_TRUE(object.ActiveSelf());

    // "clouds 0" hides them until "clouds 1", or until the strategic map is shown again.
    EXPECT_TRUE(console.Execute("clouds 0").Ok);
    EXPECT_FALSE(object.ActiveSelf());
    EXPECT_TRUE(console.Execute("clouds 1").Ok);
    EXPECT_TRUE(object.ActiveSelf());
    EXPECT_TRUE(console.Execute("clouds 0").Ok);
    // The trip through the local view is needed because the clouds come back on a change to the
    // global view, and the world is already in that view here.
    world.TransitionToView(MapViewState::Local);
    world.TransitionToView(MapViewState::Global);
    EXPECT_TRUE(object.ActiveSelf());
}

TEST(CloudDrift, ACloudPastTheRightEdgeTurnsBackKeepingItsYHeading)
{
    // The z range runs from -150 to 150, so clouds at -150 lie on its edge and must not have their
    // z heading turned.
    const CloudSpawner::Bounds bounds{{0, 0, -150}, {100, 100, 150}};
    struct Case
    {
        engine::Vec3 at, heading, headingAfter;
    } const cases[] = {{{99.5f, 50, -150}, {1, 0.5f, 0}, {-1, 0.5f, 0}},
                       {{50, 0.2f, -150}, {0.3f, -1, 0}, {0.3f, 1, 0}},
                       {{50, 50, -150}, {1, 1, 0}, {1, 1, 0}},
                       {{99.8f, 99.8f, -150}, {1, 1, 0}, {-1, -1, 0}}};
    // With a step of 1, the first case goes from x 99.5 to 100.5, past 100, so x turns to -1 while
    // y keeps 0.5. The second goes from y 0.2 to -0.8 and turns y only. The last passes both upper
    // edges and turns both. The position is not pulled back inside: 100.5 stays.
    for (const Case& c : cases) {
        engine::Vec3 at = c.at, heading = c.heading;
        CloudSpawner::Drift(at, heading, 1, bounds);
        EXPECT_EQ(heading, c.headingAfter);
        EXPECT_EQ(at, c.at + c.heading) << "it moves before it turns";
    }
}

TEST(CloudOutline, AClosedRingAroundItsRadiusAndWarningsOutOfRange)
{
    QMX::Core::RandomGenerator random(3);
    for (const int n : {7, 14}) {
        const auto ring = CloudSpawner::Outline(60, 0.8f, 0.1f, n, random);
        // The first point is repeated to close the ring, so 7 corners give 8 points.
        ASSERT_EQ(ring.size(), static_cast<std::size_t>(n + 1));
        EXPECT_EQ(ring.front(), ring.back());
        for (const engine::Vec2 p : ring)
            EXPECT_LE(p.Length(), 120 + 1e-3) << "within twice the radius";
    }
    engine::ScopedMemorySink log(engine::LogLevel::Warning);
    // One call breaks both ranges, 1.5 being above 1 and -0.2 below 0, so a warning about the
    // first must not stop the second.
    CloudSpawner::Outline(60, 1.5f, -0.2f, 8, random);
    EXPECT_TRUE(log->Contains("Irregularity must be between 0 and 1"));
    EXPECT_TRUE(log->Contains("Spikiness must be between 0 and 1"));
}

} // namespace
