/*
 * Checks the storage end that stands at a region's biggest city: where it is, what it offers or
 * takes, and how it hands a transfer on to its region. Region 1 supplies 50 of Final0 and region 2
 * needs 20, so both directions have an exact answer. The drop test then follows a delivery through
 * to the end of region 2's opening.
 */
#include "world/strategic/RegionStorageTargetable.hpp"

#include "StrategicFixture.hpp"
#include "mapobjects/components/Storage.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/RegionLevelingData.hpp"
#include "world/strategic/StrategicRegionTargetable.hpp"

namespace QMX::World::testing {
namespace {

/// Region 1 playable and holding Final0, region 2 opening and needing 20 of it.
class RegionStorageEnd : public StrategicFixture
{
protected:
    void SetUp() override
    {
        MakeWorld();
        Region(1).UnlockRegion(false);
        Persistence::TieredExperienceLevelSaveModel m;
        m.Level = 30;
        m.CurrentExperience = QMX::World::RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(30);
        Region(1).LevelInformation().OnLoadSignal(&m);
        Region(2).UnlockRegion(false);
        Region(1).Components().Storage()->Deposit("Final0", 50);
    }
    // Needs the component to exist; the first test asserts that for regions 1 to 3.
    RegionStorageTargetable& End(int32_t id) { return *Region(id).Object().GetComponent<RegionStorageTargetable>(); }
};

TEST_F(RegionStorageEnd, EveryRegionStandsAtItsBiggestCityForItsStorage)
{
    for (int32_t id : {1, 2, 3}) {
        RegionStorageTargetable* end = Region(id).Object().GetComponent<RegionStorageTargetable>();
        ASSERT_NE(end, nullptr) << id;
        EXPECT_EQ(end->RelatedObjectId(), Region(id).Id()) << "missions find it by the region's id";
        EXPECT_EQ(end->AttachedStorage(), Region(id).Components().Storage());
        EXPECT_EQ(end->EntrancePosition(), Region(id).Targetable().EntrancePosition());
        EXPECT_EQ(end->AnalyticalType(), "strategic_region." + std::to_string(id));
    }
}

TEST_F(RegionStorageEnd, ItOffersTheStockAndAnOpeningRegionTakesWhatItStillNeeds)
{
    using Transfers = std::vector<MapObjects::ProductTransfer>;
    EXPECT_EQ(End(1).GetMovedProducts(MapObjects::MissionDirection::Push), (Transfers{{"Final0", 50}}));
    EXPECT_EQ(End(2).GetMovedProducts(MapObjects::MissionDirection::Pull), (Transfers{{"Final0", 20}}));

    // A plane's drop goes into the region's storage, where the opening takes it.
    world->TransitionToView(MapViewState::Global);
    // Exactly the 20 still needed, so the opening has nothing left to wait for; the state is read
    // after a frame.
    End(2).DropProducts(Transfers{{"Final0", 20}});
    Frame();
    EXPECT_NE(Region(2).State(), RegionState::InOpeningProcess) << "its needs arrived";
}

TEST_F(RegionStorageEnd, StartingFromItStartsThePlaneTransferOfItsRegion)
{
    StrategicRegionTargetable* started = nullptr;
    engine::Subscription s = bus.Subscribe<InterRegionProductTransferTargetSelectionStartedSignal>(
        [&](const InterRegionProductTransferTargetSelectionStartedSignal& e) { started = e.Targetable; });
    End(1).StartTargetSelection(MapObjects::MissionDirection::Pull);
    // The signal carries the region's own targetable, not the storage end the call was made on.
    EXPECT_EQ(started, &Region(1).Targetable());
}

TEST_F(RegionStorageEnd, ALoadedRegionsEndCarriesItsSavedId)
{
    const Persistence::StrategicRegionSaveModel snapshot = Region(1).GetSaveSnapshot();
    // Region 1's snapshot goes into region 3, so the id expected afterwards differs from the one
    // region 3 started with.
    Region(3).LoadSignal(snapshot);
    EXPECT_EQ(End(3).RelatedObjectId(), snapshot.Id) << "a plane's saved mission finds its end after a restart";
}

} // namespace
} // namespace QMX::World::testing
