/*
 * Holds two effect stores to identical answers: a random run feeds the same additions, removals
 * and value changes to the plain list and to the indexed store, and compares counts, queries and
 * sums after each step. A second test puts both kinds through the edge cases of the shared
 * interface. The last one moves up to the effect system and checks that a timeline asked for again
 * follows every change made in between.
 */
#include "economy/effects/EffectStore.hpp"

#include <random>

#include <gtest/gtest.h>

#include "economy/effects/EffectSystemFixture.hpp"

namespace QMX::Economy {
namespace {

using P = ApplicableGameProperty;
using V = EffectValueType;

// Ids are kept in the order the store returned them, so comparing two of these lists also compares
// the order.
std::vector<std::string> Ids(const IEffectStore& store, double point)
{
    std::vector<EffectPtr> out;
    store.Query(point, out);
    std::vector<std::string> ids;
    for (const EffectPtr& e : out)
        ids.push_back(e->Id());
    return ids;
}

TEST(EffectStore, IndexedAnswersAsThePlainListThroughAddsRemovalsAndValueChanges)
{
    Testing::EffectWorld w;
    LinearEffectStore linear;
    IndexedEffectStore indexed;
    // The fixed seed makes a failing round come back on the next run with the same standard
    // library.
    std::mt19937 random(17);
    std::uniform_real_distribution<double> at(0, 1000);
    std::uniform_real_distribution<double> length(0, 200);
    std::vector<EffectPtr> held;
    for (int round = 0; round < 400; ++round) {
        // A long run of additions first, so queries also meet a tail of adds the tree has not taken in.
        const int action = round < 150 ? 3 + round % 3 : static_cast<int>(random() % 10);
        // The first 150 rounds use actions 3 to 5 only, which are plain additions. After that six
        // in ten add, three remove and one changes a value. With nothing held, any action becomes
        // an addition.
        if (action < 6 || held.empty()) {
            const double start = at(random);
            // Some effects share a start, some are points, some are permanent.
            const double end = action == 0 ? start : action == 1 ? IEffect::MaxEffectTime : start + length(random);
            EffectPtr e = w.Make(P::ExtractionSpeedIncrease, V::Percentage, static_cast<float>(random() % 100) / 100);
            linear.Add(start, end, e);
            indexed.Add(start, end, e);
            held.push_back(e);
            // `held` gets the effect only once, so it is later removed with one call, and both
            // stores must agree on how many copies that takes out.
            if (action == 2) { // the same effect twice
                linear.Add(start, end, e);
                indexed.Add(start, end, e);
            }
        } else if (action < 9) {
            const size_t victim = random() % held.size();
            linear.Remove(*held[victim]);
            indexed.Remove(*held[victim]);
            held.erase(held.begin() + static_cast<long>(victim));
        } else {
            EffectPtr e = held[random() % held.size()];
            // The effect is shared by both stores and changes behind their backs, so each has to
            // be told before it is asked for a sum again.
            e->SetEffectValue(e->EffectValue() + 0.5f);
            linear.OnValueChanged();
            indexed.OnValueChanged();
        }
        ASSERT_EQ(linear.Count(), indexed.Count());
        for (int probe = 0; probe < 5; ++probe) {
            // Asking for 500 in every round would expose an answer remembered from before the last
            // change.
            const double point = probe == 0 ? 500.0 : at(random); // one point asked again and again
            ASSERT_EQ(Ids(linear, point), Ids(indexed, point)) << "round " << round << " at " << point;
            // Exact equality on purpose: float sums depend on the order of addition, so the stores
            // have to add in the same order.
            ASSERT_EQ(linear.SumAt(point), indexed.SumAt(point)) << "round " << round << " at " << point;
        }
    }
}

TEST(EffectStore, BothRefuseAStartAfterTheEndAndIgnoreUnknownRemovals)
{
    Testing::EffectWorld w;
    EffectPtr e = w.Make(P::ExtractionSpeedIncrease, V::Percentage, 1);
    for (auto kind : {EffectStoreKind::Linear, EffectStoreKind::Indexed}) {
        auto store = IEffectStore::Make(kind);
        EXPECT_THROW(store->Add(10, 5, e), Core::ArgumentError);
        store->Remove(*e);
        EXPECT_EQ(store->Count(), 0u);
        store->Add(5, 10, e);
        // NaN lies in no interval, so the sum is zero and nothing is thrown.
        EXPECT_EQ(store->SumAt(std::numeric_limits<double>::quiet_NaN()), 0.0f);
        // The end belongs to the interval: an effect from 5 to 10 still counts at 10.
        EXPECT_EQ(store->SumAt(10), 1.0f);
    }
}

TEST(EffectSystemTimeline, ANewEffectShowsInTheNextTimelineOfTheSameWindow)
{
    Testing::EffectWorld w;
    const ApplicableGamePropertySet speed{P::ExtractionSpeedIncrease};
    // With no effects the timeline holds just the two ends of the window.
    EXPECT_EQ(w.system.GetEffectChangeTimeline(speed, 0, 100).Timestamps().size(), 2u);
    w.clocks.Time.Now = 40;
    EffectPtr e = w.Make(P::ExtractionSpeedIncrease, V::Percentage, 1);
    // Running from 40 to 50, it adds two change points to the window's ends, which makes four.
    e->MakeExpirable(10).RegisterEffect(false);
    EXPECT_EQ(w.system.GetEffectChangeTimeline(speed, 0, 100).Timestamps().size(), 4u);
    w.clocks.Time.Now = 45;
    w.Make(P::ExtractionSpeedIncrease, V::Percentage, 1)->MakeExpirable(10).RegisterEffect(false); // merges: ends 60
    // The second effect lengthens the running one from 50 to 60, so neither 45 nor 50 shows up as
    // a change.
    const auto merged = w.system.GetEffectChangeTimeline(speed, 0, 100);
    EXPECT_EQ(std::vector<double>(merged.Timestamps().begin(), merged.Timestamps().end()),
              (std::vector<double>{0, 40, 60, 100}));
    // Unregistering also takes back the stretch from 40 to 45 that has already passed, leaving the
    // ends of the window alone.
    e->UnregisterEffect();
    EXPECT_EQ(w.system.GetEffectChangeTimeline(speed, 0, 100).Timestamps().size(), 2u);
}

} // namespace
} // namespace QMX::Economy
