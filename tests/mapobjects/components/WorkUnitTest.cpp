/*
 * Tests a unit of work that advances by clock time and reports each finished cycle with the moment
 * it ended. The clock is moved by hand, and the unit notices only when it is told to advance, so
 * one call may have to catch up on many cycles. At the end of a cycle the abort test decides
 * whether the unit stops as completed or starts over. The other tests cover speed effects that
 * change within a gap, the price for finishing early, pausing, repair of saved values and the
 * events for each frame.
 */
#include "mapobjects/components/WorkUnit.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/shared/Errors.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "mapobjects/components/MapObjectsTestKit.hpp"
#include "persistence/records/LoadRepairs.hpp"

namespace {

using namespace QMX::MapObjects;
using motest::ApplicableGameProperty;
using motest::EffectValueType;
using QMX::Core::ProgressionStatus;

// The callbacks store times relative to the start, so the expected values read as seconds since
// the unit was made. The abort answer is a member that a test can switch between two advances.
struct WorkFixture : ::testing::Test
{
    motest::World world;
    WorkUnitFactory factory{WorkUnitServices{&world.effectFactory, &world.effects, &world.clock}};
    engine::SceneObject& owner = world.Object("Extractor_1");
    std::vector<double> completions, repeats;
    bool abort = false;
    double start = 0;

    // Also resets the start time, so it has to be called before the clock is moved.
    WorkUnit& Make(float work)
    {
        start = world.clock.Now;
        WorkUnit& unit = factory.CreateNew(owner, 1, work);
        return unit;
    }
    void Advance(WorkUnit& unit)
    {
        unit.AdvanceToNow([this] { return abort; }, [this](double t) { repeats.push_back(t - start); },
                          [this](double t) { completions.push_back(t - start); });
    }
};

// With 10 units of work at normal speed, 35 seconds hold three full cycles and leave 5 units in
// the fourth. The callbacks get the end of each cycle and not the time of the call, which would be
// 35 for all three.
TEST_F(WorkFixture, ALongGapReportsEveryCycleAtTheMomentItFinished)
{
    WorkUnit& unit = Make(10);
    // A new unit does not run by itself; it waits for Restart.
    EXPECT_EQ(unit.ProgressStatus(), ProgressionStatus::Paused);
    unit.Restart();
    world.clock.Now += 35;
    Advance(unit);
    EXPECT_EQ(completions, (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(repeats, (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(unit.ProgressStatus(), ProgressionStatus::Progressing);
    EXPECT_FLOAT_EQ(unit.WorkDone(), 5);
}

TEST_F(WorkFixture, AnAbortTestThatAnswersTrueDropsTheRest)
{
    WorkUnit& unit = Make(10);
    unit.Restart();
    abort = true;
    world.clock.Now += 35;
    Advance(unit);
    // Only the first cycle is reported. The 25 seconds after it are dropped, the repeat callback
    // is not called, and the work stays at the full 10 instead of going back to 0.
    EXPECT_EQ(completions, (std::vector<double>{10}));
    EXPECT_TRUE(repeats.empty());
    EXPECT_EQ(unit.ProgressStatus(), ProgressionStatus::Completed);
    EXPECT_FLOAT_EQ(unit.WorkDone(), 10);
}

TEST_F(WorkFixture, CatchUpSplitsWhereASpeedEffectEnds)
{
    WorkUnit& unit = Make(100);
    const std::vector<ApplicableGameProperty> speed{ApplicableGameProperty::ExtractionSpeedIncrease};
    unit.AffectByEffectSystem(speed, std::string("Extractor_1"));
    // The fake effect doubles the speed until 30 seconds after the start. The boundary list has to
    // name the same moment, since that is where the fake tells the unit to split the gap.
    world.effects.Entries = {
        {ApplicableGameProperty::ExtractionSpeedIncrease, EffectValueType::Percentage, 1.0f, -1e300, start + 30}};
    world.effects.Boundaries = {start + 30};
    unit.Restart();
    abort = true;
    world.clock.Now += 100;
    Advance(unit);
    ASSERT_EQ(completions.size(), 1u);
    // 30 seconds at double speed do 60 units, and the remaining 40 take about 40 seconds more.
    EXPECT_NEAR(completions[0], 70.03, 1e-3);
    // The timeline is fetched once for the whole catch-up, not once for each part.
    EXPECT_EQ(world.effects.TimelinesAsked, 1);
}

TEST_F(WorkFixture, AGapUnderOneSecondIsOneStepAtTheSpeedOfItsStart)
{
    WorkUnit& unit = Make(100);
    const std::vector<ApplicableGameProperty> speed{ApplicableGameProperty::ExtractionSpeedIncrease};
    unit.AffectByEffectSystem(speed, std::nullopt);
    world.effects.Entries = {
        {ApplicableGameProperty::ExtractionSpeedIncrease, EffectValueType::Percentage, 1.0f, -1e300, start + 0.5}};
    unit.Restart();
    world.clock.Now += 0.9;
    Advance(unit);
    // The speed at the start holds for the whole gap: 0.9 x 2 = 1.8. Splitting where the effect
    // ends would give 0.5 x 2 + 0.4 = 1.4.
    EXPECT_NEAR(unit.WorkDone(), 1.8, 1e-5);
    // A gap this short does not ask for the timeline at all.
    EXPECT_EQ(world.effects.TimelinesAsked, 0);
}

TEST_F(WorkFixture, AtSpeedZeroNothingFinishesAndTheBoostCostsTheMost)
{
    WorkUnit& unit = Make(10);
    const std::vector<ApplicableGameProperty> speed{ApplicableGameProperty::ExtractionSpeedIncrease};
    unit.AffectByEffectSystem(speed, std::nullopt);
    // Minus 100 percent brings the speed to 0.
    world.effects.Entries = {{ApplicableGameProperty::ExtractionSpeedIncrease, EffectValueType::Percentage, -1.0f}};
    unit.Restart();
    world.clock.Now += 100000;
    Advance(unit);
    EXPECT_TRUE(completions.empty());
    // No work gets done at this speed, so the remaining time is infinite, and the price must still
    // come out as a finite number.
    EXPECT_TRUE(std::isinf(unit.RemainingProgressTime()));
    const QMX::Economy::DiamondTimeValueConversion diamonds;
    EXPECT_EQ(unit.GetBoostPrice(diamonds), 650);
}

TEST_F(WorkFixture, BoostPriceFollowsTheRemainingTime)
{
    const QMX::Economy::DiamondTimeValueConversion diamonds;
    // The units run at normal speed, so the work equals the seconds left. 240 seconds cost 2, and
    // a single second more already costs 3. Long waits are cheaper per second: at the rate of 240
    // seconds a full day would cost 720, but it costs 342.
    struct Case
    {
        float remaining;
        int32_t price;
    } const cases[] = {{240, 2}, {241, 3}, {600, 5}, {3600, 29}, {86400, 342}};
    for (const auto& c : cases) {
        WorkUnit& unit = Make(c.remaining);
        EXPECT_EQ(unit.GetBoostPrice(diamonds), c.price) << c.remaining;
    }
}

TEST_F(WorkFixture, CompletedOrPausedUnitsRefuseToAdvance)
{
    WorkUnit& unit = Make(10);
    try {
        Advance(unit);
        // Reached only if the call above did not throw, so a missing exception fails the test.
        FAIL();
    } catch (const QMX::Core::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "Tried to advance a WorkUnit that is paused. Use Continue() or Restart() first.");
    }
    unit.Restart();
    // Makes the unit stop at the end of its first cycle, which is how it gets to the completed
    // state. The message then names only Restart, because there is nothing left to continue.
    abort = true;
    world.clock.Now += 20;
    Advance(unit);
    try {
        Advance(unit);
        FAIL();
    } catch (const QMX::Core::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "Tried to advance a WorkUnit that is completed. Use Restart() first.");
    }
}

TEST_F(WorkFixture, ContinueSkipsThePausedTime)
{
    WorkUnit& unit = Make(10);
    unit.Restart();
    world.clock.Now += 4;
    // Books the first 4 seconds before the pause.
    Advance(unit);
    unit.Pause();
    world.clock.Now += 100;
    // Time is counted from here again, so the result is 4 + 1 = 5. If the 100 paused seconds
    // counted, several cycles would have finished.
    unit.Continue();
    world.clock.Now += 1;
    Advance(unit);
    EXPECT_FLOAT_EQ(unit.WorkDone(), 5);
    EXPECT_TRUE(completions.empty());
}

TEST_F(WorkFixture, FinishWorkCompletesTheCycleNowAndRepeats)
{
    WorkUnit& unit = Make(10);
    unit.Restart();
    world.clock.Now += 3;
    std::vector<ProgressionStatus> seenAtCompletion;
    // Finishes the cycle at the current time, 3 seconds in, although only 3 of 10 units could be
    // done by then. The abort test answers false, so the unit repeats.
    unit.FinishWork([] { return false; }, [this](double t) { repeats.push_back(t - start); },
                    [&](double t) {
                        completions.push_back(t - start);
                        seenAtCompletion.push_back(unit.ProgressStatus());
                    });
    EXPECT_EQ(completions, (std::vector<double>{3}));
    EXPECT_EQ(repeats, (std::vector<double>{3}));
    // The completion callback runs while the unit still counts as progressing, so code in it must
    // not expect the completed status.
    EXPECT_EQ(seenAtCompletion, (std::vector<ProgressionStatus>{ProgressionStatus::Progressing}));
    EXPECT_EQ(unit.ProgressStatus(), ProgressionStatus::Progressing);
    EXPECT_EQ(unit.WorkDone(), 0);
}

TEST_F(WorkFixture, ALoadedUnitCatchesUpTheHourAndKeepsItsSnapshot)
{
    QMX::Persistence::WorkUnitSaveModel saved;
    saved.WorkDone = 2;
    saved.ProgressStatus = ProgressionStatus::Progressing;
    saved.LastWorkTickTime = world.clock.Now - 3600;
    // Times are measured from the saved tick here, not from the moment the unit is made.
    start = saved.LastWorkTickTime;
    WorkUnit& unit = factory.CreateFromSave(owner, 1, 1000, saved);
    // Loading alone does not advance the unit: a snapshot taken now still has the saved tick, and
    // the missed hour is worked off by the next advance.
    EXPECT_EQ(unit.GetSaveSnapshot().LastWorkTickTime, saved.LastWorkTickTime);
    Advance(unit);
    // The 2 units already done shorten the first cycle to 998 seconds. After the third cycle 3600
    // - 2998 = 602 seconds are left, and they become the work done.
    EXPECT_EQ(completions, (std::vector<double>{998, 1998, 2998}));
    EXPECT_FLOAT_EQ(unit.WorkDone(), 602);
    EXPECT_EQ(unit.LastWorkTickTime(), world.clock.Now);
}

TEST_F(WorkFixture, ASavedUnitWithWorkOrATimeThatIsNoNumberIsRepairedOnLoad)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Each row breaks at most one value, and the other must come through unchanged. Bad work falls
    // back to 0, a bad tick to the current time. A row without a repair text expects no note.
    struct Case
    {
        const char* what;
        float workDone;
        double lastTick; // from now
        float workAfter;
        bool tickIsNow;
        const char* repair;
    } const cases[] = {
        {"as saved", 2, -10, 2, false, nullptr},
        {"work that is not a number", std::numeric_limits<float>::quiet_NaN(), -10, 0, false, "nan work done"},
        {"infinite work", std::numeric_limits<float>::infinity(), -10, 0, false, "inf work done"},
        {"negative work", -40, -10, 0, false, "-40.000000 work done"},
        {"a last tick that is no time", 2, inf, 2, true, "last tick at inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QMX::Persistence::WorkUnitSaveModel saved;
        saved.WorkDone = c.workDone;
        saved.ProgressStatus = ProgressionStatus::Progressing;
        saved.LastWorkTickTime = world.clock.Now + c.lastTick;
        QMX::Persistence::LoadRepairs repairs;
        WorkUnit* unit = nullptr;
        {
            QMX::Persistence::LoadRepairs::Scope collecting(repairs);
            unit = &factory.CreateFromSave(owner, 1, 1000, saved);
        }
        EXPECT_FLOAT_EQ(unit->WorkDone(), c.workAfter);
        // The clock has not moved since the load, so its current value is also the time at which
        // the repair was made.
        EXPECT_EQ(unit->LastWorkTickTime(), c.tickIsNow ? world.clock.Now : saved.LastWorkTickTime);
        ASSERT_EQ(repairs.Notes().size(), c.repair ? 1u : 0u);
        if (c.repair) {
            EXPECT_NE(repairs.Notes()[0].find(c.repair), std::string::npos) << repairs.Notes()[0];
        }
        // It works on from there, and finishes.
        world.clock.Now += 2000;
        // 2000 seconds are enough for at least one cycle of 1000 units, even from 0. A value that
        // was still not a number would never get there.
        Advance(*unit);
        EXPECT_FALSE(completions.empty());
        // These vectors belong to the fixture and would carry over into the next row.
        completions.clear();
        repeats.clear();
    }
}

TEST_F(WorkFixture, ProgressIsReportedOncePerFrameThatWorked)
{
    WorkUnit& unit = Make(10);
    int reports = 0;
    auto sub = unit.OnProgressChanged().Subscribe([&](ProgressionStatus) { ++reports; });
    std::vector<ProgressionStatus> statuses;
    auto s = unit.OnStatusChanged().Subscribe([&](ProgressionStatus p) { statuses.push_back(p); });
    unit.Restart();
    // Plays one frame: the unit advances first, then the scene runs its two update passes, and the
    // reports are counted after both.
    auto frame = [&](double dt) {
        world.clock.Now += dt;
        Advance(unit);
        world.scenes.Update();
        world.scenes.LateUpdate();
    };
    // No time passed, so no work was done and the frame stays silent, although the unit is
    // running.
    frame(0);
    EXPECT_EQ(reports, 0);
    frame(0.5);
    EXPECT_EQ(reports, 1);
    frame(0.5);
    EXPECT_EQ(reports, 2);
    // The status event came once, from Restart; advancing within a cycle raises progress reports
    // only.
    EXPECT_EQ(statuses, (std::vector<ProgressionStatus>{ProgressionStatus::Progressing}));
    EXPECT_EQ(unit.ToString(), "WorkUnit (1.00 / 10.00) - Progressing (10.00 %) on Extractor_1");
}

} // namespace
