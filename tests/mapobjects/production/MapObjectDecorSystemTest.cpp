// Map decor: the range plane's scale, the glob's trail by size, the road line without a path, the arc.

#include <gtest/gtest.h>

#include "engine/log/MemorySink.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/time/Clocks.hpp"
#include "core/behaviours/MovementAnimators.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"
#include "mapobjects/production/ProductionTestKit.hpp"

namespace {

using namespace QMX::MapObjects;

// Answers no request by itself. It stores the callbacks, so a test decides when a search ends and
// whether it found a path; no value means no path.
struct NoRoads final : IRoadPathSearch
{
    // Kept in request order and not removed once called, so the second request of a test is at
    // index 1.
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
    // The initialiser uses the kit, the roads and the frame clock, so this member has to stay
    // below them.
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
    // With a scale of 1 the mesh itself carries the size: 5 to either side of the centre makes 10
    // across.
    EXPECT_FLOAT_EQ(mesh.Vertices[1].x - mesh.Vertices[0].x, 10); // spans twice the range
    EXPECT_FLOAT_EQ(piece.GetComponent<engine::MeshRenderer>()->SharedMaterial->GetFloat("_AnimationEnabled"), 1);
    // The fallback of -1 tells a property that was set to 0 from one that was never set. This call
    // also shows that an indicator can be spawned without a parent.
    EXPECT_FLOAT_EQ(decor.SpawnRangeIndicator(5, nullptr, false)
                        .GetComponent<engine::MeshRenderer>()
                        ->SharedMaterial->GetFloat("_AnimationEnabled", -1),
                    0);
}

TEST(SharedExpGlob, TrailFollowsTheSize)
{
    struct Case
    {
        // The expected values fit a straight line over sizes 0 to 20, held at its ends: width from
        // 1 to 5 and time from 0.1 to 0.5. Size 10 is halfway, giving 3 and 0.3, while 35 counts
        // as 20 and -4 as 0.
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
    // The line object is returned before the search has answered; its points can only come with
    // the callback.
    ASSERT_EQ(roads.Pending.size(), 1u);
    roads.Pending[0](std::nullopt);
    EXPECT_TRUE(line.GetComponent<engine::LineRenderer>()->Positions().empty());
    EXPECT_EQ(log->Count(), 1u);

    engine::SceneObject& found = decor.SpawnRoadLineConnection({0, 0, 0}, {10, 0, 0});
    roads.Pending[1](std::vector<engine::Vec3>{{0, 0, 0}, {10, 0, 0}});
    const auto& points = found.GetComponent<engine::LineRenderer>()->Positions();
    ASSERT_EQ(points.size(), 2u);
    // The path was given at z 0, so the line is shifted to -0.3 along z when its points are set.
    EXPECT_FLOAT_EQ(points[0].z, -0.3f);
}

TEST_F(DecorFixture, TheRequestSignalFliesAGlob)
{
    kit.Frame(0); // the system subscribes when it starts
    kit.bus.Fire(ExpShareEffectEmitRequestSignal{{0, 0, 0}, {600, 0, 0}, 10});
    // Firing the signal returns nothing, so the glob has to be looked up in the scene.
    auto* glob = kit.world.scenes.FindObjectOfType<SharedExpGlob>();
    ASSERT_NE(glob, nullptr);
    EXPECT_FLOAT_EQ(glob->TrailWidth(), 3);
    EXPECT_NE(glob->GetComponent<QMX::Core::ParabolicMovementAnimator>(), nullptr) << "it flies its arc";
    // Halfway along, the arc is at its full height of 70, which counts towards negative z.
    const engine::Vec3 top = MapObjectDecorSystem::Parabola({0, 0, 0}, {600, 0, 0}, 70, 0.5f);
    EXPECT_FLOAT_EQ(top.z, -70);
    engine::SceneObject& arc = decor.SpawnParabolicTargetIndicator({0, 0, 0}, {10, 0, 0}, 5, 2, {1, 0, 0, 1});
    // 51 points make 50 segments, with both ends of the arc included.
    EXPECT_EQ(arc.GetComponent<engine::LineRenderer>()->Positions().size(), 51u);
}

TEST_F(DecorFixture, ALevelUpSparklesOverTheBuildingWithItsDustOnlyWhenAsked)
{
    engine::SceneObject& building = kit.world.Object("Building");
    building.Transform().SetPosition({40, 20, 0});
    for (const bool dust : {true, false}) {
        engine::SceneObject& effect = decor.SpawnBuildingLevelupEffect(building, {6, 4, 9}, dust);
        EXPECT_EQ(effect.Transform().Position(), (engine::Vec3{40, 20, 0}));
        auto* main = effect.GetComponent<engine::ParticleSystem>();
        ASSERT_NE(main, nullptr);
        EXPECT_TRUE(main->IsEmitting());
        EXPECT_FLOAT_EQ(main->Shape.Size.x, 6);
        EXPECT_FLOAT_EQ(main->Shape.Size.y, 4);
        // The child must be found in both passes, because without dust it is present but inactive
        // rather than left out.
        engine::SceneObject* end = effect.FindChild("EndBuildingEffect");
        ASSERT_NE(end, nullptr);
        auto* endDust = end->GetComponent<engine::ParticleSystem>();
        EXPECT_EQ(end->ActiveSelf(), dust);
        EXPECT_EQ(endDust->Count() > 0, dust) << "the dust plays with its parent only when shown";
        EXPECT_FLOAT_EQ(endDust->Shape.Size.x, 6);
        // Moving the centre by half the depth makes the box start at z 0 instead of reaching
        // equally to both sides of it.
        EXPECT_FLOAT_EQ(endDust->Shape.Centre.z, endDust->Shape.Size.z / 2);
        effect.DestroyImmediate();
    }
}

TEST_F(DecorFixture, FireworksOnePerLevelFromTheirSetsStaggeredAndClearAway)
{
    FireworksSets sets;
    auto named = [](const char* name) {
        FireworkTemplate t;
        t.Name = name;
        t.SparkColours = {{1, 0.5f, 0, 1}};
        return t;
    };
    // One template per set, so the name of a played shell tells which set it was drawn from.
    sets.standardFireworks = {named("S")};
    sets.epicFireworks = {named("E")};
    sets.additionalFireworks = {named("A")};
    engine::SceneObject& city = kit.world.Object("City");
    auto& fireworks = kit.world.Object("Fireworks").AddComponent<Fireworks>(sets, &frames);
    struct Case
    {
        int intensity;
        std::size_t shells;
        std::vector<int> additional; // the 1-based shells from the additional set
        // Intensity is held between 1 and 20 shells: 0 still fires one and 50 fires 20. Each
        // fourth shell comes from the additional set, so 8 gives shells 4 and 8. Epic ones are
        // allowed at 8 and 50 but not at 5 or below; the cases do not fix where between 5 and 8
        // that changes.
        bool epicAllowed;
    } const cases[] = {{0, 1, {}, false}, {50, 20, {4, 8, 12, 16, 20}, true}, {3, 3, {}, false},
                       {8, 8, {4, 8}, true}, {5, 5, {4}, false}, {1, 1, {}, false}};
    for (const Case& c : cases) {
        fireworks.Play(c.intensity, city);
        ASSERT_EQ(fireworks.LastPlayed().size(), c.shells) << c.intensity;
        EXPECT_EQ(fireworks.ActiveBursts(), c.shells);
        for (std::size_t i = 0; i < c.shells; ++i) {
            const bool additional = std::ranges::find(c.additional, static_cast<int>(i + 1)) != c.additional.end();
            const std::string& name = fireworks.LastPlayed()[i];
            if (additional)
                EXPECT_EQ(name, "A") << c.intensity << " shell " << i + 1;
            else
                EXPECT_TRUE(name == "S" || (c.epicAllowed && name == "E")) << c.intensity << " shell " << i + 1;
        }
        // Each shell waits 0.3 s more than the one before, then rises and bursts where it dies.
        std::vector<engine::ParticleSystem*> shells;
        // The shells are read from the city's children in launch order. Any left over from an
        // earlier case would break the count below, so each case has to end with its fireworks
        // gone.
        for (engine::SceneObject& child : city.Children())
            if (auto* p = child.GetComponent<engine::ParticleSystem>()) shells.push_back(p);
        ASSERT_EQ(shells.size(), c.shells);
        // The first shell starts at once and the twentieth waits 19 times 0.3 s, or 5.7 s.
        for (std::size_t i = 0; i < shells.size(); ++i)
            EXPECT_FLOAT_EQ(shells[i]->StartDelay, 0.3f * static_cast<float>(i));
        if (c.shells > 1) {
            // 0.1 s is short of the 0.3 s delay; the next step brings the total to 0.35 s and
            // passes it. A single shell has no second one to test.
            shells[1]->Step(0.1f);
            EXPECT_EQ(shells[1]->Count(), 0u) << "the second shell still waits";
            shells[1]->Step(0.25f);
            EXPECT_EQ(shells[1]->Count(), 1u) << "then rises";
        }
        // 200 steps of 0.1 s make 20 s, well beyond the longest delay of 5.7 s. The systems are
        // looked up again at each step so that bursts created on the way are stepped too.
        for (int step = 0; step < 200; ++step)
            for (engine::ParticleSystem* p : kit.world.scenes.FindObjectsOfType<engine::ParticleSystem>())
                p->Step(0.1f);
        // Stepping the particles by hand does not run the scene's own update, so a zero-length
        // frame follows before the active bursts are counted.
        kit.Frame(0);
        EXPECT_EQ(fireworks.ActiveBursts(), 0u) << "spent fireworks go";
        kit.Frame(0);
    }
}

} // namespace
