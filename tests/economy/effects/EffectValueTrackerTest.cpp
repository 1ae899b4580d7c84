/*
 * Checks how the tracker combines a base value with the sums an effect system reports, and when it
 * recomputes its cached value. Each test fills a table of sums, calls Initialize with a base, the
 * tracked properties and an optional object id, and then reads GetValue or RealTimeValue. The
 * tracker works on the same table and clocks that the test holds, so sums changed after Initialize
 * show up in later reads.
 */
#include "economy/effects/EffectValueTracker.hpp"

#include <map>
#include <tuple>

#include <gtest/gtest.h>

#include "economy/effects/EffectDescriptionOverride.hpp"
#include "economy/effects/EffectSignals.hpp"
#include "economy/effects/EffectTestClocks.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/effects/IEffectSystem.hpp"

namespace QMX::Economy {
namespace {

using P = ApplicableGameProperty;
using V = EffectValueType;

/// Sums set by hand per (property, value type, object id or "-" for global).
class TableEffects final : public IEffectSystem
{
public:
    std::map<std::tuple<P, V, std::string>, float> Sums;
    mutable int Queries = 0;

    std::optional<std::vector<EffectPtr>> GetOwnedEffects(std::string_view) const override { return std::nullopt; }
    std::vector<EffectPtr> GetActiveExpirableEffects() const override { return {}; }
    float GetValueForEffect(P property, V type, std::optional<std::string_view> id, double) const override
    {
        // The global sum counts for every query and the object's own sum is added on top, so a
        // query without an id never sees object effects.
        ++Queries;
        float sum = Lookup(property, type, "-");
        if (id) sum += Lookup(property, type, std::string(*id));
        return sum;
    }
    void RegisterEffect(const EffectPtr&) override {}
    void UnregisterEffect(const IEffect&) override {}
    void UnregisterEffect(std::string_view) override {}
    EffectChangeTimeline GetEffectChangeTimeline(const ApplicableGamePropertySet&, double, double) const override
    {
        return EffectChangeTimeline(0, {});
    }

private:
    float Lookup(P p, V v, const std::string& id) const
    {
        // Uses find because operator[] is not available on a const map and would insert entries; a
        // key that was not set counts as 0.
        auto it = Sums.find({p, v, id});
        return it == Sums.end() ? 0.0f : it->second;
    }
};

struct Fixture
{
    TableEffects effects;
    Testing::StepClocks clocks;
    // Built from the two members above it, so it must stay declared after them.
    EffectValueTracker tracker{effects, clocks.Time, clocks.Frame};
};

TEST(EffectValueTracker, PercentagesAddBeforeTheyMultiply)
{
    Fixture f;
    f.effects.Sums[{P::VehiclesSpeedIncrease, V::Percentage, "-"}] = 0.2f;
    f.effects.Sums[{P::CarVehiclesSpeedIncrease, V::Percentage, "-"}] = 0.1f;
    f.effects.Sums[{P::CarVehiclesSpeedIncrease, V::Flat, "-"}] = 2.0f;
    const P tracked[] = {P::VehiclesSpeedIncrease, P::CarVehiclesSpeedIncrease};
    f.tracker.Initialize(10.0f, tracked, std::nullopt);
    // The flat 2 joins the base first and the percentages of both properties are summed: (10 + 2)
    // * (1 + 0.2 + 0.1) = 15.6. Multiplying them one after the other would give 12 * 1.2 * 1.1 =
    // 15.84.
    EXPECT_FLOAT_EQ(f.tracker.GetValue(), 15.6f);
    EXPECT_TRUE(f.tracker.TrackedPropertiesHashSet().Contains(P::CarVehiclesSpeedIncrease));
    EXPECT_FALSE(f.tracker.TrackedPropertiesHashSet().Contains(P::PlaneVehiclesSpeedIncrease));
    EXPECT_EQ(f.tracker.ToString(), "EffectValueTracker: VehiclesSpeedIncrease CarVehiclesSpeedIncrease Obj ID: ");
}

TEST(EffectValueTracker, ObjectEffectsOnlyWithAnObjectId)
{
    Fixture f;
    f.effects.Sums[{P::ExtractionSpeedIncrease, V::Percentage, "Mine"}] = 1.0f;
    const P tracked[] = {P::ExtractionSpeedIncrease};
    f.tracker.Initialize(2.0f, tracked, std::nullopt);
    EXPECT_FLOAT_EQ(f.tracker.GetValue(), 2.0f);
    // A second Initialize replaces the missing id with "Mine", so the object's 100% now counts: 2
    // * (1 + 1) = 4.
    f.tracker.Initialize(2.0f, tracked, "Mine");
    EXPECT_FLOAT_EQ(f.tracker.GetValue(), 4.0f);
    EXPECT_EQ(f.tracker.ToString(), "EffectValueTracker: ExtractionSpeedIncrease Obj ID: Mine");
}

TEST(EffectValueTracker, CurrentValueRefreshesEveryHalfSecondOfEngineTime)
{
    Fixture f;
    const P tracked[] = {P::ProductionSpeedIncrease};
    f.clocks.Frame.Advance(0.2); // engine time 0.2: a tracker made now
    f.tracker.Initialize(1.0f, tracked, std::nullopt);
    EXPECT_FLOAT_EQ(f.tracker.RealTimeValue(), 1.0f);

    f.effects.Sums[{P::ProductionSpeedIncrease, V::Percentage, "-"}] = 0.5f;
    EXPECT_FLOAT_EQ(f.tracker.RealTimeValue(), 1.0f); // the check time starts at 0: not due before 0.5 s
    f.clocks.Frame.Advance(0.3);
    EXPECT_FLOAT_EQ(f.tracker.RealTimeValue(), 1.5f); // engine time 0.5
    f.effects.Sums[{P::ProductionSpeedIncrease, V::Percentage, "-"}] = 1.0f;
    // Engine time is now 0.99, which is 0.49 after the refresh at 0.5.
    f.clocks.Frame.Advance(0.49);
    EXPECT_FLOAT_EQ(f.tracker.RealTimeValue(), 1.5f); // within half a second: cached
    EXPECT_FLOAT_EQ(f.tracker.GetValue(), 2.0f);      // fresh
    // Engine time 1.01 is 0.51 after the last refresh, so the value is computed again.
    f.clocks.Frame.Advance(0.02);
    EXPECT_FLOAT_EQ(f.tracker.RealTimeValue(), 2.0f);
    // A game-time skip does not refresh it: the throttle runs on engine time.
    f.effects.Sums[{P::ProductionSpeedIncrease, V::Percentage, "-"}] = 3.0f;
    f.clocks.Time.Now = 1e6;
    EXPECT_FLOAT_EQ(f.tracker.RealTimeValue(), 2.0f);
}

TEST(EffectValueTracker, NoEffectsGiveTheBase)
{
    Fixture f;
    const P tracked[] = {P::PlaneVehiclesSpeedIncrease};
    f.tracker.Initialize(7.5f, tracked, "x");
    // The table ignores the time argument, so both ends of the range must return the base
    // unchanged, even with an object id set.
    EXPECT_FLOAT_EQ(f.tracker.GetValue(0), 7.5f);
    EXPECT_FLOAT_EQ(f.tracker.GetValue(1e9), 7.5f);
}

} // namespace
} // namespace QMX::Economy
