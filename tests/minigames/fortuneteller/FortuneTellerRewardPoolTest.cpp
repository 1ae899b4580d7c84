// The fortune teller's pool and draw: the twenty options as tabled, four distinct cards per visit picked by
// weight among those left, and the errors of a pool too small or without weight.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <set>
#include <vector>

#include "core/random/DefaultRandomnessSource.hpp"
#include "core/random/WeightedPick.hpp"
#include "core/shared/Errors.hpp"
#include "minigames/fortuneteller/FortuneTellerRewardPool.hpp"

namespace {

using QMX::Economy::WeightedChanceReward;
using QMX::Minigames::FortuneTellerRewardPool;

/// Hands out the given doubles in turn.
struct ScriptedRandom final : QMX::Core::IRandomnessSource
{
    // Must hold at least one value before the first draw, because NextDouble wraps by this
    // vector's size. A single value is repeated for every draw.
    std::vector<double> values;
    std::size_t next = 0;
    double NextDouble() override { return values[next++ % values.size()]; }
    // Integer draws give the lower bound or zero and do not advance the script, so only double and
    // float draws use up values.
    int32_t NextInt(int32_t a, int32_t) override { return a; }
    int32_t NextInt() override { return 0; }
    float NextFloat() override { return static_cast<float>(NextDouble()); }
    // Ranged draws map the scripted fraction linearly onto the range: 0.25 between 2 and 6 gives
    // 3.
    float NextFloat(float a, float b) override { return a + (b - a) * NextFloat(); }
    double NextDouble(double a, double b) override { return a + (b - a) * NextDouble(); }
    QMX::Core::CirclePoint RandomInsideUnitCircle() override { return {}; }
    std::unique_ptr<QMX::Core::IRandomnessSource> GetSeededRandomSource(int32_t) override { return nullptr; }
};

// Builds a pool in the given order with null for the second constructor argument, since these
// tests tell options apart by PickChanceWeight alone.
std::vector<WeightedChanceReward> Weights(std::initializer_list<int32_t> weights)
{
    std::vector<WeightedChanceReward> pool;
    for (int32_t w : weights)
        pool.emplace_back(w, nullptr);
    return pool;
}

TEST(FortuneTellerRewardPool, HoldsTheTwentyTabledOptions)
{
    const auto options = FortuneTellerRewardPool::Options();
    ASSERT_EQ(options.size(), 20u);
    // The sum is what each weight is measured against: the last row's 800 out of 59400 is a chance
    // of about 1.3 percent on the first card.
    const int total =
        std::accumulate(options.begin(), options.end(), 0, [](int sum, const auto& o) { return sum + o.Weight; });
    EXPECT_EQ(total, 59400);
    EXPECT_TRUE(options[0].IsStash);
    EXPECT_EQ(options[0].Stash, QMX::Core::DropStashType::ResourceCollectionCommonStash);
    EXPECT_TRUE(options[7].IsStash);
    EXPECT_EQ(options[7].Stash, QMX::Core::DropStashType::ResourceCollectionRareStash);
    // Together with the checks of rows 0 and 7, a count of two proves that no other row is a
    // stash.
    EXPECT_EQ(std::count_if(options.begin(), options.end(), [](const auto& o) { return o.IsStash; }), 2);
    // A row of each rarity as tabled.
    EXPECT_EQ(options[2].Property, QMX::Core::ApplicableGameProperty::ExtractionSpeedIncrease);
    EXPECT_FLOAT_EQ(options[2].Value, 0.35f);
    EXPECT_EQ(options[2].DurationSec, 300);
    EXPECT_EQ(options[12].Property, QMX::Core::ApplicableGameProperty::VehiclesSpeedIncrease);
    EXPECT_EQ(options[12].DurationSec, 7200);
    EXPECT_EQ(options[12].Rarity, QMX::Core::Rarity::Rare);
    EXPECT_EQ(options[19].Weight, 800);
    EXPECT_EQ(options[19].Rarity, QMX::Core::Rarity::Epic);
}

TEST(FortuneTellerRewardPool, PicksTheFirstOptionWhoseRunningWeightPassesTheRoll)
{
    struct Case
    {
        // A fraction of the total weight 4. 0.2499 lands at 0.9996, below the first sum of 1, so
        // index 0 wins. 0.25 lands exactly on 1, which the sums at indexes 0 and 1 reach but do
        // not pass, so the pick is 2 and the zero weight is skipped.
        double roll;
        std::size_t picked;
    };
    // Weights 1, 0, 3: the running sums are 1, 1, 4.
    for (const Case c : {Case{0.0, 0}, Case{0.2499, 0}, Case{0.25, 2}, Case{0.999, 2}}) {
        ScriptedRandom random;
        random.values = {c.roll};
        // Kept in a named variable because the span below only refers to its storage.
        const auto pool = Weights({1, 0, 3});
        EXPECT_EQ(QMX::Core::PickIndexByWeight(
                      std::span<const WeightedChanceReward>(pool),
                      [](const WeightedChanceReward& o) { return o.PickChanceWeight; }, random),
                  c.picked)
            << c.roll;
    }
    ScriptedRandom random;
    random.values = {0.5};
    const auto weightOf = [](const WeightedChanceReward& o) { return o.PickChanceWeight; };
    // An empty pool has no index to return, and with a zero total no running sum can pass the
    // roll. Both must throw instead of giving an index.
    const auto empty = Weights({});
    const auto zero = Weights({0, 0});
    EXPECT_THROW(QMX::Core::PickIndexByWeight(std::span<const WeightedChanceReward>(empty), weightOf, random),
                 QMX::Core::ArgumentError);
    EXPECT_THROW(QMX::Core::PickIndexByWeight(std::span<const WeightedChanceReward>(zero), weightOf, random),
                 QMX::Core::ArgumentError);
}

TEST(FortuneTellerRewardPool, DrawsDistinctCardsEachWeightedAmongThoseLeft)
{
    // The same roll each time: the heavy first option goes first, then the pick moves along what is left.
    ScriptedRandom random;
    random.values = {0.0};
    // A roll of 0 takes the first option left, out of totals 150, 100, 90 and 70. The result also
    // shows that removal keeps the order: moving the last option into the gap would make 40 the
    // second card.
    const std::vector<WeightedChanceReward> drawn =
        FortuneTellerRewardPool::Draw(Weights({50, 10, 20, 30, 40}), 4, random);
    std::vector<int32_t> weights;
    for (const auto& card : drawn)
        weights.push_back(card.PickChanceWeight);
    EXPECT_EQ(weights, (std::vector<int32_t>{50, 10, 20, 30}));

    // Over many visits of the real table's weights, the four cards are always four different options.
    QMX::Core::DefaultRandomnessSource seeded(7);
    for (int visit = 0; visit < 200; ++visit) {
        // Rebuilt for each visit because the pool is moved into Draw.
        std::vector<WeightedChanceReward> pool;
        // Multiplying by 100 leaves the last two digits for the row index, so rows of equal weight
        // still get different numbers: row 19 becomes 80019. The chances barely change, and the
        // total of about 5.9 million fits in 32 bits.
        for (std::size_t i = 0; i < FortuneTellerRewardPool::Options().size(); ++i)
            pool.emplace_back(FortuneTellerRewardPool::Options()[i].Weight * 100 + static_cast<int32_t>(i), nullptr);
        // A set drops repeats, so a card drawn twice would leave fewer than four entries.
        std::set<int32_t> seen;
        for (const auto& card : FortuneTellerRewardPool::Draw(std::move(pool), 4, seeded))
            seen.insert(card.PickChanceWeight);
        ASSERT_EQ(seen.size(), 4u);
    }

    // Three options cannot fill four cards. This is a different error type from the one a pick
    // without weight throws.
    EXPECT_THROW(FortuneTellerRewardPool::Draw(Weights({1, 2, 3}), 4, random), QMX::Core::InvalidOperationError);
}

} // namespace
