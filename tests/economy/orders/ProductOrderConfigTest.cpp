/*
 * Pins the numbers the order configurations yield per category: spawn limits, amounts asked for,
 * money, experience and boxes. The tests feed hand-made inputs straight into the rule formulas, so
 * no order or order system takes part. Amounts also depend on a random draw, which Strategy()
 * fixes, while the valuation fake and the region's chain and level settle the rest. Unless a test
 * changes them, a product is valued at 10 s and 1 money per unit, and the region sits on chain 0
 * at level 10.
 */
#include "economy/orders/ProductOrderConfig.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "OrderFakes.hpp"
#include "core/shared/Errors.hpp"
#include "economy/orders/ProductOrderNeedsGenerator.hpp"
#include "economy/orders/ProductOrderNeedsStrategy.hpp"
#include "economy/products/Product.hpp"
#include "engine/log/MemorySink.hpp"

namespace {

using namespace ordertest;
using QMX::Core::ProductOrderCategory;

struct OrderConfigFixture : ::testing::Test
{
    ChainWorld world;
    FakeChainConfig chainConfig;
    RegionUnlockProgress unlocks;
    FakeValuation values;
    ProductOrderNeedsGenerator generator{chainConfig, world.Library, unlocks, std::make_unique<ScriptedRandom>()};
    ProductOrderConfigDatabase database{values, generator};
    FakeRegion region;
    // Owns the stacks that Rewards() hands out as raw pointers, so its inputs stay valid until the
    // test ends. Each stack has its own allocation and does not move when the vector grows.
    std::vector<std::unique_ptr<Product>> stacks;

    OrderConfigFixture() { world.PlaceRegion(region, 0, 10); }

    ProductOrderNeedsInputData Needs(int power) { return {power, &region, {}}; }
    // Replaces the random source in the database's own rules, so the draw also holds for
    // references taken earlier, until the next call for that category. A fraction of 0 gives the
    // lowest noise, 0.5 none and 0.999 nearly the highest.
    BaseProductOrderNeedsStrategy& Strategy(ProductOrderCategory c, float fraction = 0.5f)
    {
        auto& s = *database.GetConfig(c).OrderNeedRules;
        s.SetRandomnessSource(std::make_unique<ScriptedRandom>(fraction));
        return s;
    }
    ProductOrderRewardsInputData Rewards(int power, std::vector<std::pair<std::string, int64_t>> needs)
    {
        ProductOrderRewardsInputData data{power, {}, &region, {}};
        for (auto& [id, n] : needs) {
            stacks.push_back(std::make_unique<Product>(world.P(id), n));
            data.NeededProducts.push_back(stacks.back().get());
        }
        return data;
    }
    const ProductOrderRewardRules& RewardRules(ProductOrderCategory c)
    {
        return *database.GetConfig(c).OrderRewardRules;
    }
};

TEST_F(OrderConfigFixture, OneConfigurationPerGeneratedCategoryAndNoneForCustom)
{
    // Compares addresses: a category has one configuration object. Strategy() relies on this,
    // since a random source set on a fresh copy would be lost.
    EXPECT_EQ(&database.GetConfig(ProductOrderCategory::Standard), &database.GetConfig(ProductOrderCategory::Standard));
    try {
        database.GetConfig(ProductOrderCategory::Custom);
        // Reached only if GetConfig returns for Custom, which has no generated rules; the failure
        // is then reported here.
        FAIL();
    } catch (const QMX::Core::ArgumentError& e) {
        EXPECT_STREQ(e.what(), "There is no config defined for specified ProductOrder category: Custom");
    }
    struct Case
    {
        ProductOrderCategory category;
        float cooldown;
        int max, minPower;
    } const cases[] = {{ProductOrderCategory::Filler, 10, 2, 0},
                       {ProductOrderCategory::Standard, 30, 1, 2},
                       {ProductOrderCategory::Greater, 360, 1, 5}};
    for (const auto& c : cases) {
        const auto& rules = *database.GetConfig(c.category).OrderSpawningRules;
        EXPECT_EQ(rules.SpawnCooldownSec, c.cooldown);
        EXPECT_EQ(rules.MaxSimultaneous, c.max);
        EXPECT_EQ(rules.MinRequestedOrderPowerToSpawn, c.minPower);
    }
    // The base pointer does not show which strategy a category uses, so the cast checks the
    // concrete type.
    EXPECT_NE(
        dynamic_cast<FillerOrderNeedsStrategy*>(database.GetConfig(ProductOrderCategory::Filler).OrderNeedRules.get()),
        nullptr);
    EXPECT_NE(dynamic_cast<GreaterOrderNeedsStrategy*>(
                  database.GetConfig(ProductOrderCategory::Greater).OrderNeedRules.get()),
              nullptr);
}

TEST(ProductOrderConfigBuilder, NamesTheFirstMissingRuleSet)
{
    // Takes the builder by value, so a prepared one has to be moved in. An empty result means that
    // GetConfig did not throw.
    auto message = [](ProductOrderConfigBuilder b) {
        try {
            b.GetConfig();
        } catch (const QMX::Core::InvalidOperationError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    // This builder lacks every rule set, yet the message names the spawn rules, so they are
    // checked first. With those present, the needs rules are next.
    EXPECT_EQ(message(ProductOrderConfigBuilder()),
              "No defined spawn rules in order config. Call CreateSpawnRules() in the builder.");
    ProductOrderConfigBuilder withSpawn;
    withSpawn.CreateSpawnRules(1, 1, 1);
    EXPECT_EQ(message(std::move(withSpawn)),
              "No defined needs rules in order config. Call CreateOrderNeedsRules() in the builder.");
}

TEST_F(OrderConfigFixture, FillerAtPowerZeroSizesFromTheTimeValuationAlone)
{
    // A product valued at 10 s: d = ceil(0.01 x 10) = 1, noise within +-0.1, so 1 or 2 units.
    region.Progress.States["c0t0"] = ProductionChainNodeState::UnlockedCanProduce;
    // The noisy amount is rounded up: the lowest draw gives 0.9 and so 1 unit, while 0.99 gives
    // about 1.098 and so 2.
    EXPECT_EQ(Strategy(ProductOrderCategory::Filler, 0.0f).NeedAmountFormula(Needs(0), world.P("c0t0")), 1);
    EXPECT_EQ(Strategy(ProductOrderCategory::Filler, 0.99f).NeedAmountFormula(Needs(0), world.P("c0t0")), 2);
}

TEST_F(OrderConfigFixture, FillerAtPowerThree)
{
    // base = 9 x 23 / 10 = 20.7, b = 21, d = ceil(0.6 x 21) = 13; noise +-1.3 gives 12 to 15.
    EXPECT_EQ(Strategy(ProductOrderCategory::Filler, 0.5f).NeedAmountFormula(Needs(3), world.P("c0t0")), 13);
    EXPECT_EQ(Strategy(ProductOrderCategory::Filler, 0.0f).NeedAmountFormula(Needs(3), world.P("c0t0")), 12);
    EXPECT_EQ(Strategy(ProductOrderCategory::Filler, 0.999f).NeedAmountFormula(Needs(3), world.P("c0t0")), 15);
    // Money valuation 1: units + 65.
    EXPECT_EQ(RewardRules(ProductOrderCategory::Filler).StandardCurrencyRewardFormula(Rewards(3, {{"c0t0", 13}})), 78);
    // A filler gives no boxes: the formula returns an empty value rather than a count of zero.
    EXPECT_FALSE(RewardRules(ProductOrderCategory::Filler).DropStashRewardFormula(Rewards(3, {{"c0t0", 13}})));
}

TEST_F(OrderConfigFixture, StandardAtPowerTenByTierAndImport)
{
    auto& s = Strategy(ProductOrderCategory::Standard);
    EXPECT_NEAR(s.CalculateDifficultyFactor(Needs(10), world.P("c0t0"), 20, 45), 21.67f, 0.01f);
    EXPECT_NEAR(s.CalculateDifficultyFactor(Needs(10), world.P("c0t4"), 20, 45), 28.33f, 0.01f);
    // Power squared times the factor, over the 10 s valuation, rounded up: 100 x 21.67 / 10 =
    // 216.7 gives 217, and for tier 4 100 x 28.33 / 10 = 283.3 gives 284.
    EXPECT_EQ(s.NeedAmountFormula(Needs(10), world.P("c0t0")), 217);
    EXPECT_EQ(s.NeedAmountFormula(Needs(10), world.P("c0t4")), 284);
    // Noise is a tenth of the amount either way, rounded up again: 217 - 21.7 = 195.3 gives 196,
    // and 217 + 21.66 = 238.66 gives 239.
    EXPECT_EQ(Strategy(ProductOrderCategory::Standard, 0.0f).NeedAmountFormula(Needs(10), world.P("c0t0")), 196);
    EXPECT_EQ(Strategy(ProductOrderCategory::Standard, 0.999f).NeedAmountFormula(Needs(10), world.P("c0t0")), 239);
    // The tier-0 product of another chain is imported: ceil(217 x 0.25) = 55, and its money counts ten times.
    EXPECT_EQ(Strategy(ProductOrderCategory::Standard).NeedAmountFormula(Needs(10), world.P("c1t0")), 55);
    EXPECT_EQ(database.GetStandardCurrencyValueFromProducts(Rewards(10, {{"c1t0", 55}})), 550);
    EXPECT_EQ(database.GetStandardCurrencyValueFromProducts(Rewards(10, {{"c0t0", 55}})), 55);
}

// The region is on chain 0, so c0 products are local and the others come from elsewhere. Two local
// needs give 15 experience and one box; two foreign ones raise that to 23 and two. The Greater
// case has three foreign needs, yet still two boxes, of its own type.
TEST_F(OrderConfigFixture, ExperienceAndBoxesFollowImportedNeeds)
{
    struct Case
    {
        ProductOrderCategory category;
        std::vector<std::pair<std::string, int64_t>> needs;
        float experience;
        int boxes;
        QMX::Core::DropStashType type;
    } const cases[] = {
        {ProductOrderCategory::Standard,
         {{"c0t0", 5}, {"c0t1", 5}},
         15,
         1,
         QMX::Core::DropStashType::StandardProductOrderStash},
        {ProductOrderCategory::Standard,
         {{"c1t0", 5}, {"c2t0", 5}},
         23,
         2,
         QMX::Core::DropStashType::StandardProductOrderStash},
        {ProductOrderCategory::Greater,
         {{"final1", 5}, {"c1t0", 5}, {"c2t0", 5}},
         53,
         2,
         QMX::Core::DropStashType::GreaterProductOrderStash},
    };
    for (const auto& c : cases) {
        const auto data = Rewards(12, c.needs);
        EXPECT_EQ(RewardRules(c.category).ExperienceRewardFormula(data), c.experience);
        const auto box = RewardRules(c.category).DropStashRewardFormula(data);
        // Stops the test before an empty result is dereferenced below.
        ASSERT_TRUE(box);
        EXPECT_EQ(box->first, c.type);
        EXPECT_EQ(box->second, c.boxes);
    }
}

// Each category has its own floor, and two powers beyond it show that the money stays flat:
// Standard pays 600 at both 25 and 40, Greater 375 at both 30 and 45.
TEST_F(OrderConfigFixture, MoneyFallsWithPowerToItsFloor)
{
    // V = 1000 (valuation 1, 1000 local units).
    struct Case
    {
        ProductOrderCategory category;
        int power;
        float money;
    } const cases[] = {
        {ProductOrderCategory::Standard, 10, 1100}, {ProductOrderCategory::Standard, 25, 600},
        {ProductOrderCategory::Standard, 40, 600},  {ProductOrderCategory::Greater, 10, 1215},
        {ProductOrderCategory::Greater, 30, 375},   {ProductOrderCategory::Greater, 45, 375},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RewardRules(c.category).StandardCurrencyRewardFormula(Rewards(c.power, {{"c0t0", 1000}})), c.money)
            << c.power;

    // Opened after the loop, so the message can only come from the call at power 60. That power is
    // logged but still pays the floor of 600 instead of failing.
    engine::ScopedMemorySink log;
    EXPECT_EQ(RewardRules(ProductOrderCategory::Standard).StandardCurrencyRewardFormula(Rewards(60, {{"c0t0", 1000}})),
              600);
    EXPECT_TRUE(log.Sink().Contains("in GetConfig at ProductOrderConfigDatabase:96"));
}

TEST_F(OrderConfigFixture, MacroProductIsAskedForMoreAndPaysHalf)
{
    // Moves the region from chain 0 to chain 1, which turns final0 into an import.
    world.PlaceRegion(region, 1, 15);
    auto& greater = Strategy(ProductOrderCategory::Greater);
    // The factor is taken from the strategy itself, so this test checks what is done with it and
    // not its value. The default draw of 0.5 adds no noise, which is why the expected amount has
    // no noise term.
    const float macroFactor = greater.CalculateDifficultyFactor(Needs(15), world.P("final0"), 30, 55);
    const auto macro = greater.NeedAmountFormula(Needs(15), world.P("final0"));
    // Imported into chain 1, so a quarter of ceil(ceil(225 x f x 3.8 / 10) x 1.5).
    const float b = std::ceil(225.0f * macroFactor * 3.8f / 10.0f);
    // Each step rounds up: a b of 11 would become 16.5 and so 17, then 4.25 and so 5.
    EXPECT_EQ(macro, static_cast<int64_t>(std::ceil(std::ceil(b * 1.5f) * 0.25f)));
    // Imported (x10) and macro (x0.5): 5 units valued 1 give 25.
    EXPECT_EQ(database.GetStandardCurrencyValueFromProducts(Rewards(15, {{"final0", 5}})), 25);
}

// Experience is 10 up to power 5, then falls to 2 at power 14 and stays there; powers 9 and 10
// both give 6. The rule is compared with the static helper too, so the two cannot drift apart.
TEST_F(OrderConfigFixture, FillerExperienceByPower)
{
    const int expected[] = {10, 10, 10, 10, 10, 10, 9, 8, 7, 6, 6, 5, 4, 3, 2, 2, 2, 2, 2, 2};
    for (int p = 0; p < 20; ++p) {
        EXPECT_EQ(ProductOrderConfigDatabase::FillerExperienceBase(p), expected[p]) << p;
        EXPECT_EQ(RewardRules(ProductOrderCategory::Filler).ExperienceRewardFormula(Rewards(p, {{"c0t0", 1}})),
                  static_cast<float>(expected[p]));
    }
}

TEST_F(OrderConfigFixture, AmountsNeverFallBelowOneNorOverflow)
{
    values.Time["c0t0"] = 1e9;
    // The quotient is far below one and the draw is the lowest, but rounding up still leaves one
    // unit.
    EXPECT_EQ(Strategy(ProductOrderCategory::Standard, 0.0f).NeedAmountFormula(Needs(2), world.P("c0t0")), 1);
    // A valuation of almost nothing sends the amount past 2^63: held at the largest 64-bit value.
    values.Time["c0t0"] = 1e-30;
    // Converting a float beyond the 64-bit range to an integer is undefined in C++, so the limit
    // has to apply before the conversion. Here 2500 / 1e-30 is already 2.5e33, against a maximum
    // of about 9.2e18.
    EXPECT_EQ(Strategy(ProductOrderCategory::Standard).NeedAmountFormula(Needs(50), world.P("c0t0")),
              std::numeric_limits<int64_t>::max());
}

} // namespace
