/*
 * Covers the steps that decide where ground decor stands, which model it gets and when its chunks
 * are rebuilt. Spawn spots are thinned into sparser copies, an arbiter refuses circles that
 * collide with earlier ones or with buildings, a model set draws a weighted template, and a
 * scheduler hands out regeneration work frame by frame. Most cases use plain values; those that
 * need colliders or components build a small scene. Several tests depend on the order of their
 * calls, because reserving a circle or asking for a task changes the state the next call sees.
 */
#include <gtest/gtest.h>

#include "core/random/DefaultRandomnessSource.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "world/decor/DecorChunks.hpp"
#include "world/decor/DecorLibrary.hpp"
#include "world/decor/GroundDecorSystem.hpp"
#include "world/decor/ReservationArbiters.hpp"
#include "world/decor/SpawnLocations.hpp"
#include "world/regional/Layers.hpp"

namespace QMX::World {
namespace {

DecorSpawnLocation At(float x, float y)
{
    return {{x, y, 0}, {}};
}

TEST(DecorSpawnLocationSet, ThinnedCopiesKeepTheirSpacingAndTheFirstSpotEntersThemAll)
{
    // With a spacing of 1, the copies keep 2, 4 and 16 between their spots. The 32 spots at x = 0
    // to 31 leave 0, 2, ... 30 in the half set (16) and only 0 and 16 in the sixteenth set (2).
    DecorSpawnLocationSet set(1);
    set.NewRow(0);
    for (int x = 0; x < 32; ++x)
        set.Add(At(static_cast<float>(x), 0));
    EXPECT_EQ(set.Count(), 32u);
    EXPECT_EQ(set.EnumerateSub2().size(), 16u);
    EXPECT_EQ(set.EnumerateSub16().size(), 2u);

    // A row closer than a copy's spacing to its last spot adds nothing to it.
    set.NewRow(3);
    for (int x = 0; x < 32; ++x)
        set.Add(At(static_cast<float>(x), 3));
    EXPECT_EQ(set.EnumerateSub2().size(), 32u) << "3 km on is beyond the half set's 2 km";
    // The 8 spots all come from the first row, at x = 0, 4, ... 28.
    EXPECT_EQ(set.EnumerateSub4().size(), 8u) << "the quarter set skips the row 3 km on";
}

TEST(SpawnCircle, TouchingCirclesDoNotIntersect)
{
    // The radii add up to 2: centres exactly 2 apart only touch, while 1.99 apart overlap.
    const SpawnCircle a{{0, 0}, 1}, b{{2, 0}, 1}, c{{1.99f, 0}, 1};
    EXPECT_FALSE(a.IntersectsWith(b));
    EXPECT_TRUE(a.IntersectsWith(c));
}

TEST(GridDecorReservationArbiter, RecordsForcedCirclesAndLooksOnlyInTheCentresCell)
{
    // The second argument is the clearance to colliders; at 0 this test is about recorded circles
    // alone.
    GridDecorReservationArbiter arbiter({0, 0, 100, 100}, 0);
    EXPECT_TRUE(arbiter.Reserve({{10.2f, 10.2f}, 2}, false));
    // The centres are about 0.54 apart, far less than the radii's sum of 4, and both lie in the
    // cell from 10 to 11 on each axis.
    EXPECT_FALSE(arbiter.Reserve({{10.7f, 10.4f}, 2}, false)) << "overlaps the first, in its cell";
    EXPECT_TRUE(arbiter.Reserve({{10.7f, 10.4f}, 2}, true)) << "forced, it is recorded anyway";
    // Cells are 1 km wide: a circle reaching over the border from the next cell is not seen.
    EXPECT_TRUE(arbiter.Reserve({{20.9f, 50}, 2}, false));
    // Only 0.2 from the previous centre, yet accepted, since 20.9 and 21.1 fall into different
    // cells.
    EXPECT_TRUE(arbiter.Reserve({{21.1f, 50}, 2}, false));
    // Outside the bounds, the edge cells record and answer.
    EXPECT_TRUE(arbiter.Reserve({{-50, -50}, 1}, false));
    // Both centres are clamped to the same edge cell, so the overlap is still found there.
    EXPECT_FALSE(arbiter.Reserve({{-50.5f, -50}, 1}, false));
    arbiter.Reset();
    EXPECT_TRUE(arbiter.Reserve({{10.7f, 10.4f}, 2}, false)) << "a reset forgets every circle";
}

TEST(GroundDecorSystem, ARegionTakesTheQualityTheSettingsHoldWhenItIsBuilt)
{
    // The region factory's services are put together once; a region built after a change in the settings
    // must be decorated at the new quality, not at the one of the game's start.
    Core::QmxVideoQuality settings = Core::QmxVideoQuality::VeryLow;
    GroundDecorServices services;
    // Captures by reference, so each call answers with the setting of that moment. A captured copy
    // would keep VeryLow and hide the change below.
    services.Quality = [&settings] { return settings; };
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Main");
    auto& early = scene.CreateObject("Decor").AddComponent<GroundDecorSystem>(services);
    settings = Core::QmxVideoQuality::High;
    auto& later = scene.CreateObject("Decor").AddComponent<GroundDecorSystem>(services);
    // The earlier system keeps its quality although the setting has changed since: it is taken at
    // creation, not on each query.
    EXPECT_EQ(early.Quality(), Core::QmxVideoQuality::VeryLow);
    EXPECT_EQ(later.Quality(), Core::QmxVideoQuality::High);
    EXPECT_EQ(scene.CreateObject("Decor").AddComponent<GroundDecorSystem>(GroundDecorServices{}).Quality(),
              Core::QmxVideoQuality::High)
        << "without settings";
}

TEST(GridDecorReservationArbiter, KeepsClearOfBuildingsAndRoadsByTheClearance)
{
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Main");
    engine::SceneObject& building = scene.CreateObject("Building");
    building.SetLayer(Layers::Buildings);
    building.AddComponent<engine::CircleCollider2D>().SetRadius(1);
    building.Transform().SetPosition({50, 50, 0});
    engine::SceneObject& trigger = scene.CreateObject("Entrance");
    trigger.SetLayer(Layers::Buildings);
    auto& tap = trigger.AddComponent<engine::CircleCollider2D>();
    tap.SetRadius(5);
    // Turns the collider into a trigger on the same layer as the building, so being a trigger is
    // all that can exempt it.
    tap.SetTrigger(true);
    trigger.Transform().SetPosition({20, 20, 0});
    // Both objects were moved after their colliders were added, so the physics has to take over
    // the new positions before the arbiter queries it.
    engine::Physics2D::SyncTransforms();

    GridDecorReservationArbiter arbiter({0, 0, 100, 100}, 1.5f);
    // Building radius 1, circle radius 1 and clearance 1.5 reach 3.5 together: a centre 3 away is
    // blocked, one 4 away is free.
    EXPECT_TRUE(arbiter.IsReserved({{53, 50}, 1})) << "within the radius and the clearance of the building";
    EXPECT_FALSE(arbiter.IsReserved({{54, 50}, 1}));
    EXPECT_FALSE(arbiter.IsReserved({{20, 20}, 1})) << "a tap target does not block";
}

TEST(ModelSet, WeightsPickByTheSecondDraw)
{
    // Draws of a fixed source: the density draw, then the weighted one.
    struct Listed final : Core::IRandomnessSource
    {
        std::vector<double> values;
        size_t next = 0;
        // Does not check the end of the list, so the code under test may draw no more doubles than
        // values holds, here two per case.
        double NextDouble() override { return values[next++]; }
        int32_t NextInt(int32_t a, int32_t) override { return a; }
        int32_t NextInt() override { return 0; }
        float NextFloat() override { return 0; }
        float NextFloat(float a, float) override { return a; }
        double NextDouble(double a, double) override { return a; }
        Core::CirclePoint RandomInsideUnitCircle() override { return {}; }
        std::unique_ptr<IRandomnessSource> GetSeededRandomSource(int32_t) override { return nullptr; }
    };
    const DecorTemplate first{"first", {}}, second{"second", {}};
    // Weights 1 and 3 split the second draw at 1 / 4: 0.2 picks the first model, 0.3 the second.
    // The neighbour list is shorter than the model list on purpose; a model without an entry
    // requires 0. The last argument is the density, so a first draw of 0.6 gives no decor.
    const ModelSet set{{&first, &second}, {1, 3}, {4}, 0.5f};
    struct Case
    {
        double density, pick;
        const DecorTemplate* expected;
        int32_t neighbours;
    };
    for (const Case c : {Case{0.1, 0.2, &first, 4}, Case{0.1, 0.3, &second, 0}, Case{0.6, 0.0, nullptr, 0}}) {
        Listed source;
        source.values = {c.density, c.pick};
        const auto pick = set.GetRandomWeightedDecor(source);
        EXPECT_EQ(pick ? pick->Model : nullptr, c.expected) << c.density << ", " << c.pick;
        if (pick) {
            EXPECT_EQ(pick->RequiredNearbyDecor, c.neighbours);
        }
    }
}

TEST(PositionSeed, SignedZerosAgreeAndPlacesRepeatTheirPick)
{
    // 0.0 and -0.0 compare equal but differ in their bits, so a seed made from the raw bits would
    // give one place two different picks.
    EXPECT_EQ(PositionSeed(0.0f, 1.5f, 0.0f), PositionSeed(-0.0f, 1.5f, -0.0f));
    // Swapped coordinates must not share a seed, so the order of the axes has to count.
    EXPECT_NE(PositionSeed(1.0f, 2.0f, 0.0f), PositionSeed(2.0f, 1.0f, 0.0f));
}

TEST(DecorTemplate, FewerLevelsFillTheThreeVariants)
{
    const auto a = std::make_shared<const engine::Mesh>(), b = std::make_shared<const engine::Mesh>();
    EXPECT_EQ((DecorTemplate{"one", {a}}.LodMeshes()), (std::array<std::shared_ptr<const engine::Mesh>, 3>{a, a, a}));
    // With two meshes the first fills both nearer variants and the second is kept for the last.
    EXPECT_EQ((DecorTemplate{"two", {a, b}}.LodMeshes()),
              (std::array<std::shared_ptr<const engine::Mesh>, 3>{a, a, b}));
    EXPECT_THROW(BuildDecorLevels("Bicycle", 1, {}, {}), std::invalid_argument);
}

TEST(DecorRegenScheduler, QueuedChunksWaitForTheHeadAndTheBudget)
{
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Main");
    // One row of three columns, so each chunk gets a third of the envelope's width. The grid holds
    // plain pointers; the scene objects own the chunks.
    GridWrapper<DecorChunk*> grid({0, 0, 30, 10}, 1, 3);
    DecorRegenScheduler scheduler;
    std::vector<DecorChunk*> chunks;
    for (int col = 0; col < 3; ++col) {
        auto& chunk = scene.CreateObject("chunk").AddComponent<DecorChunk>();
        DecorChunkSettings settings;
        settings.Envelope = grid.GetEnvelope(0, col);
        settings.Scheduler = &scheduler;
        chunk.Init(settings);
        grid.Set(0, col, &chunk);
        chunks.push_back(&chunk);
    }
    EXPECT_EQ(scheduler.GetTaskForChunk(*chunks[0]), RegenTask::NoOp) << "nothing scheduled";
    // No camera is given, and the queue then starts with chunk 0, followed by 1 and 2.
    scheduler.ScheduleFullReconfigureCameraPrioritized(grid, nullptr);
    EXPECT_EQ(scheduler.GetTaskForChunk(*chunks[1]), RegenTask::NoOp) << "not the head of the queue";
    // Asking is not a plain query: an answer with work takes the chunk off the queue and spends
    // budget. That is why chunk 1, refused a moment ago, is served next, and why these lines
    // cannot be reordered.
    EXPECT_EQ(scheduler.GetTaskForChunk(*chunks[0]), RegenTask::Reconfigure);
    EXPECT_EQ(scheduler.GetTaskForChunk(*chunks[1]), RegenTask::Reconfigure);
    scheduler.ScheduleImmediateRegen(*chunks[0]);
    EXPECT_EQ(scheduler.GetTaskForChunk(*chunks[2]), RegenTask::NoOp) << "the frame's budget of two is spent";
    EXPECT_EQ(scheduler.GetTaskForChunk(*chunks[0]), RegenTask::Regen) << "immediate work ignores the budget";
    // Ends the frame and renews the budget, so chunk 2, now at the head, gets its turn.
    scheduler.EndOfFrame();
    EXPECT_EQ(scheduler.GetTaskForChunk(*chunks[2]), RegenTask::Reconfigure);
    scheduler.EndOfFrame();
    EXPECT_TRUE(scheduler.QueuesSurelyEmpty());
    EXPECT_EQ(DecorChunk::QualityIntervalFactor(Core::QmxVideoQuality::VeryLow), 5);
}

} // namespace
} // namespace QMX::World
