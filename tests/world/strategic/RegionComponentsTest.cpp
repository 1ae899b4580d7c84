/*
 * Checks what strategic regions may send and receive, and how a region's extractor fills its
 * global buffer and survives a save. Transfers opens region 1 at level 30 and leaves region 2
 * waiting for 20 of Final0, so the pair serve as sender and receiver. Transfer tests change
 * storages and read the answer at once, while extractor tests move gameClock and then step a
 * frame, which is where production catches up.
 */
#include "world/strategic/StrategicRegionTargetable.hpp"

#include "StrategicFixture.hpp"
#include "core/shared/Errors.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "world/strategic/RegionComponentData.hpp"

namespace QMX::World::testing {
namespace {

class Transfers : public StrategicFixture
{
protected:
    void SetUp() override
    {
        MakeWorld();
        Region(1).UnlockRegion(false);
        Persistence::TieredExperienceLevelSaveModel m;
        // Loaded rather than earned, together with the matching experience so that level and total
        // agree; 30 is well above the 10 that a second region asks for.
        m.Level = 30;
        m.CurrentExperience = QMX::World::RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(30);
        Region(1).LevelInformation().OnLoadSignal(&m);
        Region(2).UnlockRegion(false); // index 1: needs 20 of Final0
    }
    StrategicRegionTargetable& T(int32_t id) { return Region(id).Targetable(); }
};

TEST_F(Transfers, WhatARegionInOpeningTakesAndOffers)
{
    EXPECT_TRUE(T(1).GetMovedProducts(MapObjects::MissionDirection::Push).empty()) << "an empty storage offers nothing";
    EXPECT_EQ(T(2).GetMovedProducts(MapObjects::MissionDirection::Pull),
              (std::vector<MapObjects::ProductTransfer>{{"Final0", 20}}));
    EXPECT_EQ(T(2).GetStillNeededForFulfillment(), (std::vector<MapObjects::ProductTransfer>{{"Final0", 20}}));
    // Locking marks the 20 as under way: 20 needed less 20 locked leaves nothing to pull, though
    // no product has arrived yet.
    Region(2).Components().Storage()->LockProductDelivery("Final0", 20);
    EXPECT_TRUE(T(2).GetMovedProducts(MapObjects::MissionDirection::Pull).empty()) << "all of it is on its way";
    // Region 1 now holds what region 2 was asking for, so the refusal below comes from the lock,
    // not from an empty sender.
    Region(1).Components().Storage()->Deposit("Final0", 5);
    EXPECT_FALSE(T(2).CanReceiveFrom(T(1))) << "nothing is still needed";
    try {
        T(1).GetStillNeededForFulfillment();
        FAIL();
    } catch (const Core::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "Cannot get needed for fulfillment for region that is not in the opening state.");
    }
    EXPECT_EQ(T(1).GetMovedProducts(MapObjects::MissionDirection::Push),
              (std::vector<MapObjects::ProductTransfer>{{"Final0", 5}}));
    EXPECT_EQ(T(1).AnalyticalType(), "strategic_region.1");
    // Region 1's square runs from 0 to 10 on both axes, which puts its city at (5, 5).
    EXPECT_EQ(T(1).EntrancePosition(), (engine::Vec3{5, 5, 0})) << "planes land at the biggest city";
}

TEST_F(Transfers, WhoMayReceiveATransfer)
{
    // 3: inactive; 2: in opening, needs Final0; 1: playable; 4: frozen.
    Region(4).UnlockRegion(true);
    Region(4).FreezeRegion();
    struct Case
    {
        int32_t receiver, sender;
        // In these rows the stock decides when the receiver is in opening: 1 takes from 4 with
        // none held, while 2 refuses 1 until it has Final0.
        bool senderHoldsFinal0, may;
    } const cases[] = {
        {1, 1, false, false}, {3, 1, true, false},  {1, 4, false, true},
        {4, 1, false, true},  {2, 1, false, false}, {2, 1, true, true},
    };
    for (const Case& c : cases) {
        // SetAmount overwrites the stock, so no row depends on what an earlier one left.
        Region(c.sender).Components().Storage()->GetStoredProduct("Final0").SetAmount(c.senderHoldsFinal0 ? 3 : 0);
        EXPECT_EQ(T(c.receiver).CanReceiveFrom(T(c.sender)), c.may) << c.receiver << " from " << c.sender;
    }
}

TEST_F(Transfers, SelectionIsDecidedOnTheSignalAndClearedOnReturnToTheMap)
{
    Region(1).Components().Storage()->Deposit("Final0", 3);
    T(1).StartTargetSelection(MapObjects::MissionDirection::Push);
    EXPECT_TRUE(T(2).CanBeSelected());
    EXPECT_FALSE(T(1).CanBeSelected());
    EXPECT_FALSE(T(3).CanBeSelected());
    bus.Fire(StartMapViewSignal{});
    for (int32_t id : {1, 2, 3, 4})
        EXPECT_FALSE(T(id).CanBeSelected()) << id;
}

TEST_F(Transfers, PullingFromAnOpenRegionTakesEveryProduct)
{
    // Built straight from the template on region 4's atlas entry, outside the map. The six
    // products expected below are those of the fixture's six chains, and the maximum amount means
    // no limit per product.
    StrategicRegion& extra = StrategicRegionTemplate::Create(scene, *atlas.order[3], Services(), TestMaterials(), {});
    extra.Initialize();
    extra.UnlockRegion(true);
    const auto pulled = extra.Targetable().GetMovedProducts(MapObjects::MissionDirection::Pull);
    ASSERT_EQ(pulled.size(), 6u);
    EXPECT_EQ(pulled.front().Amount, std::numeric_limits<int64_t>::max());
}

// Adds up the stacks of one product, since the buffer may hold it in several; 0 when there is
// none.
int64_t Buffered(const MapObjects::StorageBuffer& buffer, const std::string& product)
{
    int64_t n = 0;
    for (const auto& stack : buffer.CollectedProducts())
        if (stack->ProductDefinition().ProductId() == product) n += stack->Amount();
    return n;
}

TEST_F(Transfers, OnlyItsOwnUnlockSwitchesTheExtractorOnWhichThenFillsTheGlobalBuffer)
{
    MapObjects::ProductExtractor& extractor = *Region(1).Components().RegionExtractor();
    MapObjects::StorageBuffer& buffer = *Region(1).Components().GlobalStorageBuffer;
    EXPECT_EQ(buffer.BaseBufferSize(), 80);
    ASSERT_NE(extractor.ProductionData(), nullptr);
    EXPECT_EQ(extractor.ProductionData()->ProducedProduct(), chains.GetProductionChainByTier(0)->FinalProduct());
    EXPECT_EQ(extractor.ProductionData()->ProductionAmount(), 20);
    EXPECT_FLOAT_EQ(extractor.ProductionData()->ProductionTime(), 14400);

    // The event names region 2, so region 1 must ignore it even after the time of a full cycle.
    bus.Fire(Economy::ProgressChangedEvent{Core::ProgressUnlockType::RegionGlobalExtractor, 2, true});
    gameClock.Now += 14400;
    Frame();
    EXPECT_FALSE(extractor.TurnOnSwitch());
    EXPECT_TRUE(buffer.IsEmpty()) << "switched off, it makes nothing";

    bus.Fire(Economy::ProgressChangedEvent{Core::ProgressUnlockType::RegionGlobalExtractor, 1, true});
    // This frame starts the cycle, so the waits below count from here: 14399 is one second short,
    // and 2 more pass the end.
    Frame();
    EXPECT_TRUE(extractor.TurnOnSwitch());
    EXPECT_EQ(extractor.CurrentState(), Persistence::ProductExtractorState::TurnedOn);
    gameClock.Now += 14399;
    Frame();
    EXPECT_TRUE(buffer.IsEmpty()) << "a cycle takes four hours";
    gameClock.Now += 2;
    Frame();
    EXPECT_EQ(Buffered(buffer, "Final0"), 20);
    // Four more cycles fill the buffer; a full buffer stops it.
    gameClock.Now += 5 * 14400;
    // One frame catches up on all the time passed. Five cycles would add 100 to the 20 held, but
    // the count stops at the buffer's 80.
    Frame();
    EXPECT_EQ(Buffered(buffer, "Final0"), 80);
    EXPECT_EQ(extractor.CurrentState(), Persistence::ProductExtractorState::TurnedOff);
}

TEST_F(Transfers, TheExtractorItsSwitchAndItsWorkComeBackWithTheRegion)
{
    MapObjects::ProductExtractor& extractor = *Region(1).Components().RegionExtractor();
    MapObjects::StorageBuffer& buffer = *Region(1).Components().GlobalStorageBuffer;
    bus.Fire(Economy::ProgressChangedEvent{Core::ProgressUnlockType::RegionGlobalExtractor, 1, true});
    Frame();
    // One and a half cycles: 20 are delivered and the second batch is half done when the snapshot
    // is taken.
    gameClock.Now += 14400 + 7200;
    Frame();
    ASSERT_EQ(Buffered(buffer, "Final0"), 20);
    const Persistence::StrategicRegionSaveModel saved = Region(1).GetSaveSnapshot();
    ASSERT_TRUE(saved.ProductExtractor);
    EXPECT_TRUE(saved.ProductExtractor->TurnOnSwitch);
    EXPECT_EQ(saved.ProductExtractor->AttachedToObjectId, Region(1).Id());
    ASSERT_TRUE(saved.ProductExtractor->WorkUnit) << "the cycle under way is saved";

    // Collected and switched off since; the save brings back the buffer, the switch and the half-done cycle.
    buffer.Transfer({{"Final0", 20}});
    extractor.TurnOnOff(false);
    Frame();
    // The clock has not moved since the snapshot, so the restored cycle still has 7200 seconds to
    // run; the 7202 below just pass its end and bring 20 + 20 = 40.
    Region(1).LoadSignal(saved);
    EXPECT_EQ(Buffered(buffer, "Final0"), 20);
    EXPECT_TRUE(extractor.TurnOnSwitch());
    EXPECT_EQ(extractor.ProductionData()->ProducedProduct(), chains.GetProductionChainByTier(0)->FinalProduct())
        << "loading keeps the producer of the region's chain";
    gameClock.Now += 7202;
    Frame();
    EXPECT_EQ(Buffered(buffer, "Final0"), 40) << "the saved cycle ends when it would have";
}

TEST_F(Transfers, ARegionNeverOpenedSavesAnExtractorThatWasNeverStarted)
{
    const Persistence::StrategicRegionSaveModel saved = Region(3).GetSaveSnapshot();
    ASSERT_TRUE(saved.ProductExtractor);
    EXPECT_EQ(saved.ProductExtractor->ExtractorState, Persistence::ProductExtractorState::NotInitialized);
    EXPECT_FALSE(saved.ProductExtractor->Id);
    Frame(3); // its frame step stays off until it has a producer
}

TEST_F(Transfers, ARegionWithoutItsChainCannotStartItsExtractor)
{
    try {
        // Region 3 was never unlocked and so has no chain; calling the step directly reaches the
        // check, whose message must name the region.
        Region(3).Components().PostActivationInitialization(Region(3));
        FAIL();
    } catch (const Core::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "Tried to initialize RegionComponentData without prior initialization of "
                               "RegionProductionChain for StrategicRegion with RegionId: 3");
    }
}

} // namespace
} // namespace QMX::World::testing
