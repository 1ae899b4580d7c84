/*
 * Checks which products an order asks for, and in what order, given the region's chain, level,
 * production states and a blacklist. Each test places the region, marks products as produced and
 * compares the ids that Generate() returns. A list is filled with a macro product first, then
 * products of other regions, then local ones. The scripted draw makes the choice repeatable, so
 * most tests can compare whole lists.
 */
#include "economy/orders/ProductOrderNeedsGenerator.hpp"

#include <gtest/gtest.h>

#include <set>

#include "OrderFakes.hpp"
#include "core/shared/Errors.hpp"
#include "engine/log/MemorySink.hpp"

namespace {

using namespace ordertest;

struct NeedsGeneratorFixture : ::testing::Test
{
    ChainWorld world;
    FakeChainConfig chainConfig;
    RegionUnlockProgress unlocks;
    FakeRegion region;

    /// r: the draw that decides how many other-region products are wanted (below 0.5: one, below 0.65: two).
    std::vector<std::string> Generate(int power, ProductChainScope scope, int count, bool macro, bool other,
                                      std::vector<std::string> blacklist = {}, float r = 0.9f)
    {
        // A fresh generator for each call starts from the same draw, so one call cannot influence
        // the next. The ids keep the generator's order, which the tests compare.
        ProductOrderNeedsGenerator generator{chainConfig, world.Library, unlocks, std::make_unique<ScriptedRandom>(r)};
        std::vector<std::string> ids;
        for (auto* p : generator.GetValidDefinitions({power, &region, std::move(blacklist)}, scope, 0, count, count,
                                                     macro, other))
            ids.push_back(p->ProductId());
        return ids;
    }
    // Adds to the states already set and does not clear earlier ones.
    void Produce(std::initializer_list<const char*> ids)
    {
        for (auto* id : ids)
            region.Progress.States[id] = ProductionChainNodeState::UnlockedCanProduce;
    }
};

TEST_F(NeedsGeneratorFixture, FillerWithNothingProducedAsksForTheFirstTierZeroProduct)
{
    world.PlaceRegion(region, 0, 3);
    EXPECT_EQ(Generate(3, ProductChainScope::ProducedByPlayer, 1, false, false), std::vector<std::string>{"c0t0"});
    // Unlocked but not produced is not enough for the ProducedByPlayer scope, so the fallback to
    // c0t0 still applies.
    region.Progress.States["c0t1"] = ProductionChainNodeState::UnlockedNoProduction;
    EXPECT_EQ(Generate(3, ProductChainScope::ProducedByPlayer, 1, false, false), std::vector<std::string>{"c0t0"});
}

TEST_F(NeedsGeneratorFixture, BlacklistedOnlyProductIsAskedForAnywayWithAWarning)
{
    world.PlaceRegion(region, 0, 3);
    Produce({"c0t1"});
    engine::ScopedMemorySink log;
    // c0t1 is the only produced product. With it and c0t0 both blacklisted nothing is left to
    // choose, and the fallback returns c0t0 in spite of the blacklist.
    EXPECT_EQ(Generate(3, ProductChainScope::ProducedByPlayer, 1, false, false, {"c0t1", "c0t0"}),
              std::vector<std::string>{"c0t0"});
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "Product order could not generate any needs based on its "
                                                         "rules and current player region state."));
    // Empties the log, so the count of zero below speaks for the second call alone.
    log->Clear();
    EXPECT_EQ(Generate(3, ProductChainScope::ProducedByPlayer, 1, false, false), std::vector<std::string>{"c0t1"});
    EXPECT_EQ(log->Count(), 0u);
}

TEST_F(NeedsGeneratorFixture, MacroProductFromLevelTenOn)
{
    world.PlaceRegion(region, 0, 9);
    Produce({"c0t0", "c0t1", "c0t2"});
    // At level 9 the request for a macro product has no effect, and the three places go to local
    // products, highest tier first.
    EXPECT_EQ(Generate(9, ProductChainScope::AvailableToPlayer, 3, true, false),
              (std::vector<std::string>{"c0t2", "c0t1", "c0t0"}));
    world.PlaceRegion(region, 0, 10);
    // The list still has three places, so final0 at the front pushes out c0t0, the lowest tier.
    EXPECT_EQ(Generate(10, ProductChainScope::AvailableToPlayer, 3, true, false),
              (std::vector<std::string>{"final0", "c0t2", "c0t1"}));
    // A blacklisted macro product gives its place back to the local ones.
    EXPECT_EQ(Generate(10, ProductChainScope::AvailableToPlayer, 3, true, false, {"final0"}),
              (std::vector<std::string>{"c0t2", "c0t1", "c0t0"}));
}

TEST_F(NeedsGeneratorFixture, OtherChainsByTheLevelTheirRegionOpensAt)
{
    world.PlaceRegion(region, 0, 12);
    Produce({"c0t0"});
    // Two wanted from other chains: tier-1 chain opens at 10, margin 2, products up to tier 2; tier-2 opens at 15.
    const auto ids = Generate(12, ProductChainScope::AvailableToPlayer, 2, false, true, {}, 0.5f);
    EXPECT_EQ(ids, (std::vector<std::string>{"c1t2", "c1t1"}));
    std::set<std::string> seen;
    for (int i = 0; i < 5; ++i)
        for (auto& id : Generate(12, ProductChainScope::AvailableToPlayer, 2, false, true, {"c1t2"}, 0.5f))
            seen.insert(id);
    EXPECT_EQ(seen, (std::set<std::string>{"c1t1", "c1t0"}));
    // Lowering the highest tier to 1 removes c1t2 without any blacklist, so the pair moves down by
    // one.
    chainConfig.Highest = 1;
    EXPECT_EQ(Generate(12, ProductChainScope::AvailableToPlayer, 2, false, true, {}, 0.5f),
              (std::vector<std::string>{"c1t1", "c1t0"}));
}

TEST_F(NeedsGeneratorFixture, OwnFinalProductNeverComesFromTheLocalScan)
{
    world.PlaceRegion(region, 0, 20);
    // With everything producible, the production state cannot be what keeps final0 out; no macro
    // product is requested either.
    for (auto& p : world.Products)
        region.Progress.States[p->Id] = ProductionChainNodeState::UnlockedCanProduce;
    for (auto scope : {ProductChainScope::AvailableToPlayer, ProductChainScope::ProducedByPlayer})
        for (auto& id : Generate(20, scope, 6, false, false))
            EXPECT_NE(id, "final0");
}

TEST_F(NeedsGeneratorFixture, MacroThenOtherRegionsThenLocalWithoutDuplicates)
{
    // Region on chain 1 at level 20: macro candidates are the finals of chains 0 and 1 (tiers below 4 - 1 = 3).
    world.PlaceRegion(region, 1, 20);
    Produce({"c1t0", "c1t1"});
    // The draw of 0.3 asks for one foreign product, so the three places go to one of each kind.
    const auto ids = Generate(20, ProductChainScope::AvailableToPlayer, 3, true, true, {}, 0.3f);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], "final0");
    // Only the chain prefix is compared; which tier is drawn is left open.
    EXPECT_EQ(ids[1].substr(0, 2), "c0");
    EXPECT_EQ(ids[2].substr(0, 2), "c1");
    EXPECT_EQ(
        ProductOrderNeedsGenerator::RemoveDuplicates({&world.P("c0t0"), &world.P("c1t0"), &world.P("c0t0")}).size(),
        2u);
}

TEST_F(NeedsGeneratorFixture, FewerCandidatesGiveAShorterListAndABadScopeThrows)
{
    world.PlaceRegion(region, 0, 2);
    Produce({"c0t0"});
    // One foreign product is wanted, but the tier-1 chain opens at level 10 and the region is at
    // 2. The place stays empty instead of being filled with a repeat of c0t0.
    EXPECT_EQ(Generate(2, ProductChainScope::AvailableToPlayer, 2, false, true, {}, 0.3f),
              std::vector<std::string>{"c0t0"});
    // 7 is no enumerator of the scope, and the generator must reject it rather than return an
    // empty list.
    EXPECT_THROW(Generate(2, static_cast<ProductChainScope>(7), 1, false, false), QMX::Core::ArgumentOutOfRangeError);
}

} // namespace
