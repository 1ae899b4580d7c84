/*
 * Exercises RegionProgressSystem on a small production chain, with fakes standing in for the
 * region and the unlock flags. Tests alter the fakes, trigger an evaluation through Start, a
 * ProgressChangedEvent on the bus or the region's construction event, and then read the node
 * states. Those states are results of the last evaluation, so changing a fake has no visible
 * effect until one of these triggers runs. Flags decide whether a tier is open, Built decides
 * whether an open tier can produce, and the region's tier decides the final product.
 */
#include "economy/chainprogress/RegionProgressSystem.hpp"

#include <gtest/gtest.h>

#include "core/shared/Errors.hpp"
#include "economy/fakes/EconomyFakes.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "support/fakes/FakeProgress.hpp"

namespace {

using namespace econtest;
using QMX::Core::ProgressUnlockType;
using State = ProductionChainNodeState;

struct FakeRegion final : IChainProgressRegion
{
    int32_t Id = 5;
    int32_t Tier = 0;
    const IProductionChainDefinition* Chain = nullptr;
    std::vector<const IProductDefinition*> Built;
    int32_t RegionId() const override { return Id; }
    int32_t RegionTier() const override { return Tier; }
    const IProductionChainDefinition* ProductionChain() const override { return Chain; }
    std::vector<const IProductDefinition*> ProductsOfPurchasedProducers() const override { return Built; }
};

/// A region with ore (tier 0) -> plates (tier 1) -> frames (tier 2) and the final product engines.
class ChainProgress : public ::testing::Test
{
protected:
    // The body runs after progress has been constructed, so the system first sees a region whose
    // Chain is null and may read the chain only from Start onwards. GameStarted goes into the
    // flags under scope 0 with no event, as if it had been held before the system existed.
    ChainProgress()
    {
        chain.Extractors = {&oreMine};
        // Listed out of tier order, 2 before 1, so the tests also show that the chain data need
        // not be sorted.
        chain.Processors = {&frameShop, &plateMill};
        region.Chain = &chain;
        flags.Held.insert({ProgressUnlockType::GameStarted, 0});
    }
    // Stores the flag before firing, so a listener that reads the flags during the event finds the
    // new value.
    void Flag(ProgressUnlockType t, int32_t scope)
    {
        flags.SetUnlocked(t, scope, true);
        bus.Fire(ProgressChangedEvent{t, scope, true});
    }

    Bus<ProgressChangedEvent> bus;
    qmxtest::FakeProgress flags;
    // Engines sit at tier 20, far above the chain's own tiers 0 to 2, and are addressed by that
    // number too.
    FakeProduct ore{"Ore", 0}, plates{"Plates", 1}, frames{"Frames", 2}, engines{"Engines", 20};
    FakeRecipe plateRecipe{"r1", {{&ore, 1}}, {&plates, 1}}, frameRecipe{"r2", {{&plates, 1}}, {&frames, 1}};
    FakeExtractor oreMine{"OreMine", 1, 1, &ore};
    FakeProcessor plateMill{"PlateMill", 1, 1, &plateRecipe}, frameShop{"FrameShop", 1, 1, &frameRecipe};
    FakeChain chain{"Chain", 0, &engines};
    FakeRegion region;
    RegionProgressSystem progress{region, flags, bus};
};

TEST_F(ChainProgress, TierZeroIsOpenAtStartAndProducedOnceAnExtractorIsBuilt)
{
    EXPECT_FALSE(progress.IsReady());
    progress.Start();
    EXPECT_TRUE(progress.IsReady());
    EXPECT_EQ(progress.GetProductTierState(0), State::UnlockedNoProduction);
    EXPECT_EQ(progress.GetProductState("Ore"), State::UnlockedNoProduction);
    EXPECT_EQ(progress.GetProductTierState(1), State::Unavailable);
    EXPECT_EQ(progress.GetProductState("Engines"), State::Unavailable);

    region.Built = {&ore};
    region.OnBuildingConstructionFinished.Invoke();
    EXPECT_EQ(progress.GetProductState("Ore"), State::UnlockedCanProduce);
}

TEST_F(ChainProgress, RegionalFlagsOpenTheirTierOnlyInTheirRegion)
{
    // Shares the chain, flags and bus with the fixture's region, so only the region id, 6 against
    // 5, can account for different results.
    FakeRegion other;
    other.Id = 6;
    other.Chain = &chain;
    RegionProgressSystem otherProgress{other, flags, bus};
    progress.Start();
    otherProgress.Start();
    // Tier 2 opens although tier 1 is still closed: a tier looks at its own flag and does not wait
    // for the one below.
    Flag(ProgressUnlockType::T2Buildings, 5);
    EXPECT_EQ(progress.GetProductTierState(2), State::UnlockedNoProduction);
    EXPECT_EQ(otherProgress.GetProductTierState(2), State::Unavailable);
    Flag(ProgressUnlockType::T1Buildings, 0); // global: both regions
    EXPECT_EQ(progress.GetProductTierState(1), State::UnlockedNoProduction);
    EXPECT_EQ(otherProgress.GetProductTierState(1), State::UnlockedNoProduction);
}

// The final product needs no entry in Built: region tier 0 leaves it Unavailable, and tier 1 takes
// it straight to UnlockedCanProduce.
TEST_F(ChainProgress, TheFinalProductFollowsTheTierAtTheNextEvaluation)
{
    region.Tier = 0;
    progress.Start();
    region.Tier = 1; // level 5 reached: nothing re-evaluates on a level change alone
    EXPECT_EQ(progress.GetProductState("Engines"), State::Unavailable);
    Flag(ProgressUnlockType::CameraZoom, 0); // any flag change re-evaluates
    EXPECT_EQ(progress.GetProductState("Engines"), State::UnlockedCanProduce);
    EXPECT_EQ(progress.GetProductTierState(20), State::UnlockedCanProduce);
}

TEST_F(ChainProgress, OnlyFinishedBuildingsCountAndSalesCatchUpLater)
{
    progress.Start();
    Flag(ProgressUnlockType::T1Buildings, 5);
    // The plate mill is placed but still under construction: it is not among the purchased producers.
    EXPECT_EQ(progress.GetProductTierState(1), State::UnlockedNoProduction);
    region.Built = {&plates};
    region.OnBuildingConstructionFinished.Invoke();
    EXPECT_EQ(progress.GetProductTierState(1), State::UnlockedCanProduce);
    region.Built.clear(); // sold: no re-evaluation by itself
    EXPECT_EQ(progress.GetProductTierState(1), State::UnlockedCanProduce);
    // The chain has no tier 3, so this flag opens nothing here and serves purely as the trigger
    // that makes the emptied Built list count.
    Flag(ProgressUnlockType::T3Buildings, 5);
    EXPECT_EQ(progress.GetProductTierState(1), State::UnlockedNoProduction);
}

TEST_F(ChainProgress, UnknownNodesAndTiersAreRefused)
{
    progress.Start();
    EXPECT_THROW(progress.GetProductState("Nothing"), QMX::Core::ArgumentError);
    // The nodes occupy tiers 0, 1, 2 and 20; a number in the gap is an error, not an Unavailable
    // state.
    EXPECT_THROW(progress.GetProductTierState(5), QMX::Core::ArgumentError);
    EXPECT_EQ(RegionProgressSystem::ProductTierToUnlockType(0), ProgressUnlockType::GameStarted);
    EXPECT_EQ(RegionProgressSystem::ProductTierToUnlockType(6), ProgressUnlockType::T6Buildings);
    EXPECT_EQ(RegionProgressSystem::UnlockTypeToProductTier(ProgressUnlockType::T3Buildings), 3);
    EXPECT_THROW(RegionProgressSystem::ProductTierToUnlockType(7), QMX::Core::ArgumentOutOfRangeError);
    EXPECT_THROW(RegionProgressSystem::UnlockTypeToProductTier(ProgressUnlockType::FuelStations),
                 QMX::Core::ArgumentOutOfRangeError);
}

TEST_F(ChainProgress, AChainThatSkipsATierIsBadData)
{
    FakeProduct gears{"Gears", 3};
    FakeRecipe gearRecipe{"r3", {{&ore, 1}}, {&gears, 1}};
    FakeProcessor gearShop{"GearShop", 1, 1, &gearRecipe};
    // Gears are made straight from ore, so each recipe can be supplied, yet the gap in tier
    // numbers alone makes Start throw. The chain is swapped before Start because that is where it
    // is checked.
    chain.Processors = {&gearShop, &plateMill}; // tiers 3, 1, 0: tier 2 missing
    EXPECT_THROW(progress.Start(), QMX::Core::InvalidOperationError);
}

} // namespace
