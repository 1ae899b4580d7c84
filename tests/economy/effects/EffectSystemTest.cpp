/*
 * Runs the effect system through its queries, merging, expiry, signals, ownership and timelines,
 * each test once per store kind. Effects are made by the fixture's factory and count only once
 * registered; sums are then asked for at a chosen game time. Changes to effects show at once in
 * the next query, but their signals wait for a tick. Expiry follows two clocks: engine time
 * decides when a pass runs, and game time decides which effects have ended.
 */
#include "economy/effects/EffectSystem.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "economy/effects/EffectSystemFixture.hpp"
#include "engine/log/MemorySink.hpp"

namespace QMX::Economy {
namespace {

using P = ApplicableGameProperty;
using V = EffectValueType;
using Testing::EffectWorld;

/// Every behaviour holds for both stores: the indexed one must answer as the plain list does.
class EffectSystemTest : public ::testing::TestWithParam<EffectStoreKind>
{
protected:
    // GoogleTest builds a new fixture object for each test and parameter, so no effect or signal
    // carries over from one test to another.
    EffectWorld w{GetParam()};

    // Asks at the current game time and without an object id, so effects aimed at an object are
    // left out.
    float Global(P p, V v = V::Percentage) { return w.system.GetValueForEffect(p, v, std::nullopt, w.clocks.Time.Now); }
    // Percentage sum at a chosen game time, which may lie in the past or the future. With an id,
    // the effects aimed at that object are added to the global ones.
    float At(P p, double t, std::optional<std::string_view> id = std::nullopt)
    {
        return w.system.GetValueForEffect(p, V::Percentage, id, t);
    }
};

TEST_P(EffectSystemTest, SumsCountAtInclusiveEndsAndObjectsOnlyWithAnId)
{
    w.clocks.Time.Now = 100;
    w.Make(P::ExtractionSpeedIncrease, V::Percentage, 0.1f)->MakeExpirable(50).RegisterEffect(false);
    w.Make(P::ExtractionSpeedIncrease, V::Percentage, 0.2f)->RegisterEffect(false);
    w.Make(P::ExtractionSpeedIncrease, V::Percentage, 1.0f, "Up", "Mine")->RegisterEffect(false);
    w.Make(P::ExtractionSpeedIncrease, V::Flat, 5.0f)->RegisterEffect(false);

    // 0.1 + 0.2 from the two global percentages. The flat 5 is a separate sum, and the 1.0 for
    // Mine needs its id.
    EXPECT_FLOAT_EQ(At(P::ExtractionSpeedIncrease, 100), 0.3f);
    EXPECT_FLOAT_EQ(At(P::ExtractionSpeedIncrease, 150), 0.3f); // the end is included
    EXPECT_FLOAT_EQ(At(P::ExtractionSpeedIncrease, 150.001), 0.2f);
    EXPECT_FLOAT_EQ(At(P::ExtractionSpeedIncrease, 99), 0.0f); // before every start
    // The object's own effect comes on top of the global ones: 0.3 + 1.0.
    EXPECT_FLOAT_EQ(At(P::ExtractionSpeedIncrease, 120, "Mine"), 1.3f);
    EXPECT_FLOAT_EQ(At(P::ExtractionSpeedIncrease, 120, "Other"), 0.3f);
    EXPECT_FLOAT_EQ(w.system.GetValueForEffect(P::ExtractionSpeedIncrease, V::Flat, std::nullopt, 120), 5.0f);
    EXPECT_FLOAT_EQ(At(P::ProductionSpeedIncrease, 120, "Mine"), 0.0f); // no store at all
}

TEST_P(EffectSystemTest, IdenticalTimedEffectsMergeIntoOneLonger)
{
    w.clocks.Time.Now = 100;
    EffectPtr first = w.Make(P::CarVehiclesSpeedIncrease, V::Percentage, 0.25f, "Ads");
    first->MakeExpirable(30).RegisterEffect(false);
    // Now is 110 and the first effect runs until 130, so it is still active when its twin arrives.
    w.Step(10);
    // The values differ by 0.00005 and still count as identical: the comparison has a tolerance,
    // so tiny float differences do not prevent a merge.
    EffectPtr second = w.Make(P::CarVehiclesSpeedIncrease, V::Percentage, 0.25f + 0.00005f, "Ads");
    second->MakeExpirable(30).RegisterEffect(true);

    ASSERT_EQ(w.system.RegisteredEffectsList().size(), 1u);
    // The object registered first survives, so a caller holding it keeps a live effect.
    EXPECT_EQ(w.system.RegisteredEffectsList()[0], first);
    EXPECT_EQ(first->StartTime(), 100);
    // The durations add up, 30 + 30 = 60, from the unchanged start at 100. The end is therefore
    // 160, not the 140 the second effect would have had alone.
    EXPECT_EQ(first->Duration(), 60);
    EXPECT_EQ(first->EndTime(), 160);
    EXPECT_FLOAT_EQ(At(P::CarVehiclesSpeedIncrease, 155), 0.25f); // the merged end counts, not a stronger value
    w.system.UnregisterEffect(std::string_view(second->Id()));
    EXPECT_EQ(w.system.RegisteredEffectsList().size(), 1u); // the merged object was never registered

    // The step above has already fired the registration pair of the first effect. Clearing it
    // leaves just the pair caused by the merge.
    w.fired.clear();
    w.system.Tick();
    EXPECT_EQ(w.fired, (std::vector<std::string>{"changed:" + first->Id(), "late:" + first->Id()}));
}

TEST_P(EffectSystemTest, DifferentOwnersOrValuesStayApartAndAdd)
{
    // Each case changes a single thing against the first effect, either the owner or the value, so
    // each is shown to be enough to prevent a merge.
    struct Case
    {
        const char* name;
        std::string owner2;
        float value2;
    } const cases[] = {{"other owner", "B", 0.1f}, {"other value", "A", 0.2f}};
    for (const Case& c : cases) {
        // A fresh world per case, as effects left from the first case would add to the sum of the
        // second.
        EffectWorld world(GetParam());
        world.clocks.Time.Now = 100;
        world.Make(P::CarVehiclesSpeedIncrease, V::Percentage, 0.1f, "A")->MakeExpirable(30).RegisterEffect(false);
        world.Step(10);
        world.Make(P::CarVehiclesSpeedIncrease, V::Percentage, c.value2, c.owner2)
            ->MakeExpirable(30)
            .RegisterEffect(false);
        EXPECT_EQ(world.system.RegisteredEffectsList().size(), 2u) << c.name;
        // At 115 both effects run, 100 to 130 and 110 to 140, so their values add: 0.1 + 0.1 in
        // the first case and 0.1 + 0.2 in the second.
        EXPECT_FLOAT_EQ(world.system.GetValueForEffect(P::CarVehiclesSpeedIncrease, V::Percentage, std::nullopt, 115),
                        0.1f + c.value2)
            << c.name;
    }
}

TEST_P(EffectSystemTest, PermanentAndEndedEffectsNeverMerge)
{
    w.clocks.Time.Now = 100;
    w.Make(P::VehiclesSpeedIncrease, V::Percentage, 0.5f)->RegisterEffect(false);
    w.Make(P::VehiclesSpeedIncrease, V::Percentage, 0.5f)->RegisterEffect(false);
    EffectPtr shortOne = w.Make(P::VehiclesSpeedIncrease, V::Percentage, 0.3f);
    shortOne->MakeExpirable(5).RegisterEffect(false);
    w.Step(10); // ended; the expiry pass has not run yet, but the query at now no longer sees it
    w.Make(P::VehiclesSpeedIncrease, V::Percentage, 0.3f)->MakeExpirable(5).RegisterEffect(true);
    // Two equal permanent effects, the one that ended at 105 and its new twin started at 110 all
    // stay separate entries.
    EXPECT_EQ(w.system.RegisteredEffectsList().size(), 4u);
}

TEST_P(EffectSystemTest, ExpiryPassMarksEndedEffectsAndDropsThemAfterAWeek)
{
    w.clocks.Time.Now = 1000;
    EffectPtr e = w.Make(P::ExtractionSpeedIncrease, V::Percentage, 1.0f);
    e->MakeExpirable(10).RegisterEffect(false);
    // Flushes the registration signals. Engine time reaches only 0.1, too little for an expiry
    // pass.
    w.Step(0.1);
    w.fired.clear();

    w.clocks.Time.Now = 1010; // ended exactly now: not expired before a pass
    w.system.Tick();
    EXPECT_FALSE(e->IsExpired());
    // Game time moves to 1010.5, past the end at 1010, in the same tick that makes the pass due.
    w.Step(0.5); // engine time 0.6: the pass runs (no spreading offset in this world)
    EXPECT_TRUE(e->IsExpired());
    EXPECT_TRUE(w.system.GetActiveExpirableEffects().empty());
    // Expiry does not take the effect out of its store: a query at 1005, when it was running,
    // still counts it.
    EXPECT_FLOAT_EQ(At(P::ExtractionSpeedIncrease, 1005), 1.0f); // the past still sees it
    w.system.Tick();
    EXPECT_EQ(w.fired, (std::vector<std::string>{"changed:" + e->Id(), "late:" + e->Id()}));

    // With the half second of the step this is 0.5 s short of the history limit, so the pass keeps
    // the effect. The next step lands 0.5 s beyond the limit and the pass drops it.
    w.clocks.Time.Now = 1010 + EffectSystem::PastHistoryDistanceSec - 1;
    w.Step(0.5);
    EXPECT_EQ(w.system.RegisteredEffectsList().size(), 1u);
    w.clocks.Time.Now = 1010 + EffectSystem::PastHistoryDistanceSec;
    w.Step(0.5);
    EXPECT_TRUE(w.system.RegisteredEffectsList().empty());
    // Dropping changes answers about the past: the same query gave 1.0 before.
    EXPECT_FLOAT_EQ(At(P::ExtractionSpeedIncrease, 1005), 0.0f);
}

TEST_P(EffectSystemTest, ExpiryPassIsThrottledToHalfASecondOfEngineTime)
{
    EffectWorld spread(GetParam(), 0.5f); // the first pass waits 0.5 s plus a 0.25 s offset
    spread.clocks.Time.Now = 10;
    EffectPtr e = spread.Make(P::ExtractionSpeedIncrease, V::Percentage, 1.0f);
    e->MakeExpirable(1).RegisterEffect(false);
    // Game time is far past the end at 11, so the throttle alone keeps the effect from being
    // marked.
    spread.clocks.Time.Now = 20;
    spread.clocks.Frame.Advance(0.7);
    spread.system.Tick();
    EXPECT_FALSE(e->IsExpired());
    // Engine time goes from 0.7 to 0.75, which is exactly 0.5 + 0.25, and the pass becomes due.
    spread.clocks.Frame.Advance(0.05);
    spread.system.Tick();
    EXPECT_TRUE(e->IsExpired());
}

TEST_P(EffectSystemTest, SignalsWaitForTheNextTickInPairs)
{
    EffectPtr a = w.Make(P::ExtractionSpeedIncrease, V::Percentage, 1.0f);
    a->RegisterEffect(false);
    a->SetEffectValue(2.0f);
    a->UnregisterEffect();
    // Registering, changing the value and unregistering each queue a pair, but nothing is sent
    // from inside those calls.
    EXPECT_TRUE(w.fired.empty());
    w.system.Tick();
    const std::string c = "changed:" + a->Id(), l = "late:" + a->Id();
    // The three changes stay three pairs instead of being joined into one, and each late signal
    // directly follows its changed signal.
    EXPECT_EQ(w.fired, (std::vector<std::string>{c, l, c, l, c, l}));
    w.fired.clear();
    w.system.Tick();
    EXPECT_TRUE(w.fired.empty());
}

TEST_P(EffectSystemTest, EffectsChangedWhileFiringAreAnnouncedOnTheNextTick)
{
    EffectPtr trigger = w.Make(P::ExtractionSpeedIncrease, V::Percentage, 1.0f);
    EffectPtr follower = w.Make(P::ProductionSpeedIncrease, V::Percentage, 1.0f);
    // The handler registers another effect while the system is sending signals, so the queue grows
    // in the middle of a tick.
    auto sub = w.bus.Subscribe<OnLateEffectChangedSignal>([&](const OnLateEffectChangedSignal& s) {
        if (s.Effect == trigger) follower->RegisterEffect(false);
    });
    trigger->RegisterEffect(false);
    w.system.Tick();
    EXPECT_EQ(w.fired, (std::vector<std::string>{"changed:" + trigger->Id(), "late:" + trigger->Id()}));
    // One changed and one late signal for the follower are waiting. Sending them in the same tick
    // could keep it running without end if handlers went on changing effects.
    EXPECT_EQ(w.system.QueuedSignalCount(), 2u);
    w.fired.clear();
    w.system.Tick();
    EXPECT_EQ(w.fired, (std::vector<std::string>{"changed:" + follower->Id(), "late:" + follower->Id()}));
}

TEST_P(EffectSystemTest, ValueChangesShowInTheNextQuery)
{
    EffectPtr e = w.Make(P::ExtractionSpeedIncrease, V::Percentage, 0.5f);
    e->RegisterEffect(false);
    EXPECT_FLOAT_EQ(Global(P::ExtractionSpeedIncrease), 0.5f);
    // No tick lies between this change and the query, so a store that keeps sums must update them
    // as soon as the value changes.
    e->SetEffectValue(0.75f);
    EXPECT_FLOAT_EQ(Global(P::ExtractionSpeedIncrease), 0.75f);
}

TEST_P(EffectSystemTest, OwnedEffectsAreACopyAndNoneOnceEmpty)
{
    // An owner without effects gives no value rather than an empty list, so callers must test the
    // result before using it.
    EXPECT_FALSE(w.system.GetOwnedEffects("Up").has_value());
    EffectPtr a = w.Make(P::ExtractionSpeedIncrease, V::Percentage, 0.1f, "Up", "Mine");
    EffectPtr b = w.Make(P::StorageBufferSize, V::Flat, 2.0f, "Up", "Mine");
    a->RegisterEffect(false);
    b->RegisterEffect(false);
    w.Make(P::StorageBufferSize, V::Flat, 2.0f)->RegisterEffect(false); // ownerless: kept nowhere by owner

    auto owned = w.system.GetOwnedEffects("Up");
    ASSERT_TRUE(owned);
    ASSERT_EQ(owned->size(), 2u);
    for (const EffectPtr& effect : *owned)
        effect->UnregisterEffect(); // walking the copy while the owner's list empties
    // After the last effect of the owner is gone, the answer is the same as for an owner that
    // never had one.
    EXPECT_FALSE(w.system.GetOwnedEffects("Up").has_value());
    EXPECT_FALSE(w.system.GetOwnedEffects("").has_value());
    EXPECT_EQ(w.system.RegisteredEffectsList().size(), 1u);
}

TEST_P(EffectSystemTest, DuplicateOwnershipIsReportedAndCountsTwice)
{
    EffectPtr e = w.Make(P::ExtractionSpeedIncrease, V::Percentage, 0.1f, "Up");
    e->RegisterEffect(false);
    // The sink starts after the first registration, so the warning it holds comes from the second.
    engine::ScopedMemorySink log;
    e->RegisterEffect(false);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning,
                              "EffectSystem registered effect ownership twice for effect: " + e->Id()));
    // The effect is in the store twice, and its 0.1 is added twice.
    EXPECT_FLOAT_EQ(Global(P::ExtractionSpeedIncrease), 0.2f);
    EXPECT_EQ(w.system.GetOwnedEffects("Up")->size(), 2u);
}

TEST_P(EffectSystemTest, UnknownIdsAndStorelessEffectsChangeNothing)
{
    w.Make(P::ExtractionSpeedIncrease, V::Percentage, 0.1f)->RegisterEffect(false);
    w.system.UnregisterEffect(std::string_view("NoSuchEffectId00"));
    EffectPtr loose = w.Make(P::PlaneVehiclesSpeedIncrease, V::Percentage, 0.1f);
    // This effect was never registered and no other effect uses its property, so there is no store
    // to remove it from. The call must cope with that and queue no signal.
    w.system.UnregisterEffect(*loose);
    EXPECT_EQ(w.system.RegisteredEffectsList().size(), 1u);
    w.system.Tick();
    EXPECT_EQ(w.fired.size(), 2u); // only the registration
}

TEST_P(EffectSystemTest, ClearLeavesOwnedEffects)
{
    w.Make(P::ExtractionSpeedIncrease, V::Percentage, 0.1f)->RegisterEffect(false);
    w.Make(P::ExtractionSpeedIncrease, V::Percentage, 0.2f)->MakeExpirable(10).RegisterEffect(false);
    EffectPtr owned = w.Make(P::ExtractionSpeedIncrease, V::Percentage, 0.4f, "Region");
    owned->RegisterEffect(false);
    // Clears the effects without an owner, whether permanent or timed; the one owned by Region
    // stays and still counts.
    w.system.ClearEffectList();
    ASSERT_EQ(w.system.RegisteredEffectsList().size(), 1u);
    EXPECT_EQ(w.system.RegisteredEffectsList()[0], owned);
    EXPECT_FLOAT_EQ(Global(P::ExtractionSpeedIncrease), 0.4f);
}

TEST_P(EffectSystemTest, AStartAfterTheEndIsRefused)
{
    EffectPtr e = w.Make(P::ExtractionSpeedIncrease, V::Percentage, 0.1f);
    // A negative duration puts the end 5 s before the start. This call accepts it, and the error
    // comes only when the effect is registered.
    e->MakeExpirable(-5);
    try {
        e->RegisterEffect(false);
        FAIL() << "registered";
    } catch (const std::exception& ex) {
        EXPECT_STREQ(ex.what(), "Start cannot be larger than End of interval");
    }
}

TEST_P(EffectSystemTest, TimelineOfAQuietWindowIsOneStep)
{
    w.clocks.Time.Now = 0;
    // Its end at 50 lies inside the window from 10 to 110, so it would add a step if the timeline
    // did not filter by property.
    w.Make(P::ProductionSpeedIncrease, V::Percentage, 1)->MakeExpirable(50).RegisterEffect(false); // other property
    w.Make(P::ExtractionSpeedIncrease, V::Percentage, 1)->RegisterEffect(false); // permanent: outside every window
    EffectChangeTimeline t = w.system.GetEffectChangeTimeline({P::ExtractionSpeedIncrease}, 10, 110);
    EXPECT_EQ(std::vector<double>(t.Timestamps().begin(), t.Timestamps().end()), (std::vector<double>{10, 110}));
    auto step = t.MoveToNextStep();
    ASSERT_TRUE(step);
    // The position lies just behind the timestamp, by 0.01 held as a float and widened to double,
    // which explains the long digits. The step is shortened by the same amount: 110 - 10.01 is
    // about 99.99.
    EXPECT_DOUBLE_EQ(step->TimelinePosition, 10 + 0.009999999776482582);
    EXPECT_DOUBLE_EQ(step->TimeStep, 100 - 0.009999999776482582);
    EXPECT_FALSE(t.MoveToNextStep());
}

TEST_P(EffectSystemTest, TimelineKeepsTheFirstCollectedMomentOfEachSecond)
{
    w.clocks.Time.Now = 30.4;
    w.Make(P::ExtractionSpeedIncrease, V::Percentage, 1)->MakeExpirable(20).RegisterEffect(false); // 30.4 .. 50.4
    w.clocks.Time.Now = 29.6;
    w.Make(P::CarVehiclesSpeedIncrease, V::Percentage, 1)->MakeExpirable(40.1).RegisterEffect(false); // 29.6 .. 69.7
    w.clocks.Time.Now = 12.5;
    w.Make(P::ExtractionSpeedIncrease, V::Percentage, 2)->MakeExpirable(1).RegisterEffect(false); // 12.5 .. 13.5

    // The result is sorted by time although the effect from 12.5 was registered last. The end at
    // 69.7 lies outside the window and is left out.
    EffectChangeTimeline t =
        w.system.GetEffectChangeTimeline({P::ExtractionSpeedIncrease, P::CarVehiclesSpeedIncrease}, 0, 60);
    // 30.4 and 29.6 both round to 30: the first collected (30.4) stays; 12.5 rounds to 12 and 13.5 to 14.
    EXPECT_EQ(std::vector<double>(t.Timestamps().begin(), t.Timestamps().end()),
              (std::vector<double>{0, 12.5, 13.5, 30.4, 50.4, 60}));
}

TEST_P(EffectSystemTest, TimelineChangeAtTheStartGivesANegativeFirstStep)
{
    w.clocks.Time.Now = 100;
    w.Make(P::ExtractionSpeedIncrease, V::Percentage, 1)->MakeExpirable(30).RegisterEffect(false);
    // The effect starts exactly where the window does, so 100 appears twice: once as the window's
    // start and once as a change.
    EffectChangeTimeline t = w.system.GetEffectChangeTimeline({P::ExtractionSpeedIncrease}, 100, 200);
    EXPECT_EQ(std::vector<double>(t.Timestamps().begin(), t.Timestamps().end()),
              (std::vector<double>{100, 100, 130, 200}));
    // The first step goes from 100.01 to the second 100, hence -0.01, so code that uses the steps
    // must accept a negative length. The next ones are 130 - 100.01 and 200 - 130.01.
    EXPECT_NEAR(t.MoveToNextStep()->TimeStep, -0.01, 1e-6);
    EXPECT_NEAR(t.MoveToNextStep()->TimeStep, 30 - 0.01, 1e-6);
    EXPECT_NEAR(t.MoveToNextStep()->TimeStep, 70 - 0.01, 1e-6);
    EXPECT_FALSE(t.MoveToNextStep());
    // Asking again after the end keeps giving nothing; the timeline does not start over.
    EXPECT_FALSE(t.MoveToNextStep());
}

// Runs the whole suite for both stores, and the name function makes a failing test show which
// store it ran with.
INSTANTIATE_TEST_SUITE_P(Stores, EffectSystemTest, ::testing::Values(EffectStoreKind::Linear, EffectStoreKind::Indexed),
                         [](const auto& info) { return info.param == EffectStoreKind::Linear ? "Linear" : "Indexed"; });

} // namespace
} // namespace QMX::Economy
