/*
 * Drives the regions of a small fixture world from closed through opening to playable and frozen,
 * and then through saving and loading. The lifecycle tests record state changes as they happen and
 * compare whole sequences, so a skipped or extra step fails even when the end state is right. A
 * later region opens either by force in one call, or by meeting the unlock requirements, receiving
 * its needs and running a frame. The save tests load hand-made or captured models into untouched
 * regions, where whatever appears must come from the model.
 */
#include "world/strategic/StrategicRegion.hpp"

#include "StrategicFixture.hpp"
#include "core/contracts/TutorialMarks.hpp"
#include "core/shared/Errors.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "persistence/encoding/SaveFormatException.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/RegionLevelingData.hpp"

namespace QMX::World::testing {
namespace {

class Lifecycle : public StrategicFixture
{
protected:
    void SetUp() override
    {
        // The world comes first, because the regions subscribed to below belong to it.
        MakeWorld();
        for (int32_t id : {1, 2, 3, 4})
            subs.push_back(Region(id).OnStateChanged.Subscribe(
                [this](const IStrategicRegion& r, Core::ValueChangedArgs<RegionState> a) {
                    // Written as "1:Inactive->Playable", so one list shows the order of changes
                    // across all four regions.
                    changes.push_back(std::to_string(r.Info().RegionId()) + ":" +
                                      std::string(RegionStateName(a.PreviousValue)) + "->" +
                                      std::string(RegionStateName(a.CurrentValue)));
                }));
        subs.push_back(
            bus.Subscribe<OnStrategicRegionStateChangedSignal>([this](const OnStrategicRegionStateChangedSignal& s) {
                signalled.push_back(s.Region->Info().RegionId());
            }));
    }

    /// Delivers a region's opening needs into its storage.
    void Deliver(int32_t id)
    {
        for (const StoredProduct& need : unlock.GetRegionOpenNeeds(*Region(id).RegionActivationOrderIndex()))
            Region(id).Components().Storage()->Deposit(need.ProductId, need.Amount);
    }

    /// Unlocks a later region the normal way: the first region's level allows it.
    void SetUpOpening(int32_t id)
    {
        Persistence::TieredExperienceLevelSaveModel m;
        m.Level = 30;
        // The experience is set to exactly what level 30 requires, so the loaded level and
        // experience agree.
        m.CurrentExperience = QMX::World::RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(30);
        Region(1).LevelInformation().OnLoadSignal(&m);
        // Not forced, so the requirements are really checked; that is why the level is loaded into
        // region 1 beforehand. The region is left in its opening process with nothing delivered.
        Region(id).UnlockRegion(false);
    }

    std::vector<std::string> changes;
    std::vector<int32_t> signalled;
    // Declared after the two lists the handlers write to, so the subscriptions are destroyed
    // before those lists are.
    std::vector<engine::Subscription> subs;
};

TEST_F(Lifecycle, TheFirstRegionOpensAtOnce)
{
    // The first region gets index 0 and skips the opening process. It needs no level and no
    // deliveries, and the single recorded change shows that no state came in between.
    Region(1).UnlockRegion(false);
    EXPECT_EQ(Region(1).State(), RegionState::Playable);
    EXPECT_EQ(Region(1).RegionActivationOrderIndex(), 0);
    EXPECT_EQ(Region(1).RegionProductionChain(), chains.GetProductionChainByTier(0));
    EXPECT_EQ(changes, (std::vector<std::string>{"1:Inactive->Playable"}));
    EXPECT_EQ(analytics.Actions(), (std::vector<std::string>{"first_pick"}));
    EXPECT_EQ(stats.global.Map->RegionsOpened, 1);
    // Stays at 0 because no opening process was started; a later region raises this count when its
    // opening begins, and the opened count when it finishes.
    EXPECT_EQ(stats.global.Map->RegionsActivated, 0);
    EXPECT_EQ(regions.log, (std::vector<std::string>{"fresh 1"}));
    EXPECT_EQ(Region(1).Components().RegionExtractor()->CurrentState(), Persistence::ProductExtractorState::TurnedOff);
    EXPECT_EQ(signalled, (std::vector<int32_t>{1}));
    EXPECT_TRUE(log->Contains("Region: 1 transitioned: Inactive -> Playable via Activate ()"));
}

TEST_F(Lifecycle, ALaterRegionOpensOnceItsNeedsAreDeliveredOnTheStrategicMap)
{
    Region(1).UnlockRegion(false);
    // The global view makes the difference at the end: no region is being viewed, so the finished
    // opening leads to Frozen. The forced unlock further down stays in the starting view and ends
    // in Playable.
    world->TransitionToView(MapViewState::Global);
    SetUpOpening(2);
    EXPECT_EQ(Region(2).State(), RegionState::InOpeningProcess);
    EXPECT_EQ(analytics.Actions(), (std::vector<std::string>{"first_pick", "start_expansion"}));
    EXPECT_EQ(stats.global.Map->RegionsActivated, 1);
    ASSERT_NE(Region(2).OpeningTracker(), nullptr);
    // A frame with empty storage must change nothing, which shows that the deliveries and not the
    // passing of time complete the opening.
    Frame();
    EXPECT_EQ(Region(2).State(), RegionState::InOpeningProcess) << "nothing delivered yet";
    Deliver(2);
    Frame();
    EXPECT_EQ(Region(2).State(), RegionState::Frozen) << "opened, and not the current region";
    // The region went from opening straight to frozen and never had a map, so there is nothing to
    // keep. Freezing a playable region does leave a snapshot, and code reading this data must cope
    // with both.
    EXPECT_EQ(Region(2).FrozenRegionData(), nullptr) << "frozen without a snapshot";
    EXPECT_EQ(analytics.Actions().back(), "finish_expansion");
    EXPECT_EQ(stats.global.Map->RegionsOpened, 2);
    EXPECT_EQ(Region(2).Components().Storage()->GetStoredProducts().size(), 0u) << "the needs were consumed";
    for (const StoredProduct& need : unlock.GetRegionOpenNeeds(*Region(2).RegionActivationOrderIndex()))
        EXPECT_EQ((*stats.regional[0].Products)[need.ProductId].RegionConsumedAmount, need.Amount)
            << need.ProductId << ": the statistics count what the opening took";
}

TEST_F(Lifecycle, TheLessonsPointAtTheFirstTwoRegionsOpenedOnTheirMiddles)
{
    Region(1).UnlockRegion(false);
    world->TransitionToView(MapViewState::Global);
    // Starts the opening without delivering anything, so the second mark must be in place as soon
    // as the opening begins, not when it ends.
    SetUpOpening(2);
    const std::vector<std::pair<int32_t, Core::PointableObjectId>> marks{{1, Core::PointableObjectId::MainRegion},
                                                                         {2, Core::PointableObjectId::SecondRegion}};
    for (const auto& [id, mark] : marks) {
        const std::vector<Core::PointableObject*> found = Core::FindPointables(Region(id).Object(), mark);
        ASSERT_EQ(found.size(), 1u) << id;
        const engine::Vec3 at = found.front()->Object().Transform().Position();
        const engine::Vec3 middle = Region(id).Centroid();
        EXPECT_NEAR(at.x, middle.x, 1e-3) << id;
        EXPECT_NEAR(at.y, middle.y, 1e-3) << id;
    }
    // Both marks are looked for on both remaining regions, so a mark put on every region would be
    // caught.
    for (const int32_t id : {3, 4})
        for (const auto& [_, mark] : marks)
            EXPECT_TRUE(Core::FindPointables(Region(id).Object(), mark).empty()) << id << " was not opened";
}

TEST_F(Lifecycle, ForcedUnlockPassesThroughOpeningInOneCall)
{
    Region(1).UnlockRegion(true);
    // No frame and no delivery is needed: both state changes happen inside this call, and no
    // tracker is left behind.
    Region(3).UnlockRegion(true);
    EXPECT_EQ(Region(3).State(), RegionState::Playable);
    EXPECT_EQ(Region(3).OpeningTracker(), nullptr);
    // Region 1 was forced as well and adds no "first_pick", so both entries come from region 3.
    EXPECT_EQ(analytics.Actions(), (std::vector<std::string>{"start_expansion", "finish_expansion"}));
    EXPECT_EQ(changes, (std::vector<std::string>{"1:Inactive->Playable", "3:Inactive->InOpeningProcess",
                                                 "3:InOpeningProcess->Playable"}));
}

TEST_F(Lifecycle, RefusalsLeaveTheStateAsItWas)
{
    struct Case
    {
        const char* name;
        std::function<void()> act;
        const char* message;
    } const cases[] = {
        {"freeze inactive", [this] { Region(2).FreezeRegion(); },
         "Tried to freeze a non eligible region (no child Region was loaded)."},
        {"unfreeze inactive", [this] { Region(2).UnfreezeRegion(); },
         "Tried to unfreeze a region that was not frozen previously."},
        {"unlock twice", [this] { Region(1).UnlockRegion(true); },
         "Tried to unlock a region that is not in inactive state. It was unlocked previously."},
        {"not allowed", [this] { Region(2).UnlockRegion(false); },
         "Tried to activate a region without meeting the unlock requirements."},
    };
    // Comes after the table is built but before any case runs, since the lambdas act only when
    // called. Region 1 has to be open for the second unlock to be refused, while region 2 stays
    // inactive and region 1's level is too low to allow it.
    Region(1).UnlockRegion(false);
    for (const Case& c : cases) {
        // Both states are compared, since the cases act on either region and a refused call must
        // not disturb the other one.
        const auto before = std::make_pair(Region(1).State(), Region(2).State());
        try {
            c.act();
            ADD_FAILURE() << c.name << " did not throw";
        } catch (const Core::InvalidOperationError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
        EXPECT_EQ(std::make_pair(Region(1).State(), Region(2).State()), before) << c.name;
    }
}

TEST_F(Lifecycle, FreezingKeepsTheMapForTheNextUnfreeze)
{
    Region(1).UnlockRegion(false);
    // Freezing takes the snapshot and destroys the map, so the region holds one or the other: the
    // frozen data is set and the child region is null.
    Region(1).FreezeRegion();
    ASSERT_NE(Region(1).FrozenRegionData(), nullptr);
    EXPECT_EQ(Region(1).ChildRegion(), nullptr);
    EXPECT_EQ(Region(1).FrozenRegionData()->FreezeTimeServerUtc,
              Persistence::DateTimeOffset::FromUnixSeconds(1'700'000'000));
    Region(1).UnfreezeRegion();
    // The second map is built from the kept snapshot. A second "fresh 1" here would mean that the
    // player's map was lost by freezing.
    EXPECT_EQ(regions.log, (std::vector<std::string>{"fresh 1", "destroy 1", "snapshot 1 gen1"}));
    EXPECT_EQ(Region(1).State(), RegionState::Playable);
}

TEST_F(Lifecycle, TheTransitionTable)
{
    // From each state, each trigger either lands where the table says or is refused by the operations.
    Region(1).UnlockRegion(false); // Inactive -Activate(index 0)-> Playable
    Region(2).UnlockRegion(true);  // Inactive -> InOpeningProcess -> Playable
    Region(2).FreezeRegion();      // Playable -Freeze-> Frozen
    Region(2).UnfreezeRegion();    // Frozen -Activate-> Playable
    // Region 3 is the third one to open, hence index 2. Raising region 1's level for this adds no
    // entry to the recorded changes.
    SetUpOpening(3);               // Inactive -Activate(index 2)-> InOpeningProcess
    Deliver(3);
    // The view may change after the opening has begun; what counts is that it is global when the
    // next frame completes the opening.
    world->TransitionToView(MapViewState::Global);
    Frame(); // InOpeningProcess -Freeze-> Frozen (not current)
    EXPECT_EQ(changes,
              (std::vector<std::string>{"1:Inactive->Playable", "2:Inactive->InOpeningProcess",
                                        "2:InOpeningProcess->Playable", "2:Playable->Frozen", "2:Frozen->Playable",
                                        "3:Inactive->InOpeningProcess", "3:InOpeningProcess->Frozen"}));
}

} // namespace
} // namespace QMX::World::testing

namespace QMX::World::testing {
namespace {

class RegionSave : public StrategicFixture
{
protected:
    void SetUp() override { MakeWorld(); }

    // The index and the tier are optional so that a test can leave out either one. The id, such as
    // "002x" for region 2, differs from the region's own, and level 7 differs from the starting
    // level 0, so a test can tell whether the load took them over.
    Persistence::StrategicRegionSaveModel Saved(int32_t id, RegionState state, std::optional<int32_t> index,
                                                std::optional<int32_t> tier)
    {
        Persistence::StrategicRegionSaveModel m(id, tier);
        m.Id = "00" + std::to_string(id) + "x";
        m.MainRegionAccessBuildingId = "HQHQHQHQHQHQHQHQ";
        m.RegionState = state;
        m.RegionActivationOrderIndex = index;
        m.LevelData.Emplace().Level = 7;
        m.LevelData->CurrentExperience = 500;
        return m;
    }
    int signalsBefore = 0;
};

TEST_F(RegionSave, ASnapshotRoundTripsWithoutEntryActions)
{
    Region(1).UnlockRegion(false);
    Region(1).Components().Storage()->Deposit("Final0", 12);
    Region(1).LevelInformation().AddExperience(120);
    const Persistence::StrategicRegionSaveModel snapshot = Region(1).GetSaveSnapshot();
    EXPECT_EQ(snapshot.Id, "0001");
    EXPECT_EQ(snapshot.RegionState, RegionState::Playable);
    EXPECT_EQ(snapshot.ProductionChainTier, 0);
    EXPECT_EQ(snapshot.RegionActivationOrderIndex, 0);
    ASSERT_TRUE(snapshot.FrozenRegionSaveModel) << "a playable region with a map saves a fresh snapshot";
    // An empty list is not the same as none: here the tracker exists and has nothing left to ask
    // for.
    ASSERT_TRUE(snapshot.ProductsNeededToUnlock) << "the tracker stays after the opening";
    EXPECT_TRUE(snapshot.ProductsNeededToUnlock->empty());

    const size_t actions = analytics.states.size();
    signalsBefore = 0;
    // Subscribed after region 1 was unlocked, so the count covers the load alone.
    engine::Subscription s = bus.Subscribe<OnStrategicRegionStateChangedSignal>(
        [this](const OnStrategicRegionStateChangedSignal&) { ++signalsBefore; });
    // Region 1's snapshot goes into region 3, which has not been touched. Its state, id, level 3
    // from the 120 experience and 12 stored products can therefore only come from the snapshot.
    Region(3).LoadSignal(snapshot);
    EXPECT_EQ(Region(3).State(), RegionState::Playable);
    EXPECT_EQ(Region(3).Id(), "0001");
    EXPECT_EQ(Region(3).LevelInformation().Level(), 3);
    EXPECT_EQ(Region(3).Components().Storage()->GetStoredProducts().front()->Amount(), 12);
    EXPECT_EQ(analytics.states.size(), actions) << "loading runs no entry action";
    EXPECT_EQ(signalsBefore, 0);
    EXPECT_EQ(regions.log.back(), "snapshot 3 gen1");
}

TEST_F(RegionSave, AnOpenedRegionWithoutItsChainTakesTheChainOfItsIndex)
{
    // The chain tier is missing but the index is 3, so the chain of tier 3 is used.
    Region(2).LoadSignal(Saved(2, RegionState::Frozen, 3, std::nullopt));
    EXPECT_EQ(Region(2).RegionProductionChain(), chains.GetProductionChainByTier(3));
    EXPECT_EQ(Region(2).State(), RegionState::Frozen);
    EXPECT_EQ(Region(2).LevelInformation().Level(), 7);
}

TEST_F(RegionSave, AnOpenedRegionWithNeitherChainNorIndexFailsNamingIt)
{
    // Remembered so that the end of the test can show that the load failed before it wrote
    // anything, the id included.
    const std::string before = Region(2).Id();
    try {
        Region(2).LoadSignal(Saved(2, RegionState::Playable, std::nullopt, std::nullopt));
        FAIL() << "loaded";
    } catch (const Persistence::SaveFormatException& e) {
        EXPECT_NE(std::string(e.what()).find("region 2"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Region(2).State(), RegionState::Inactive) << "nothing changed";
    EXPECT_EQ(Region(2).Id(), before);
}

TEST_F(RegionSave, AnInactiveRegionKeepsItsLevelAndAnOpeningOneItsNeeds)
{
    // The saved level 7 is dropped, because an inactive region ignores its level data.
    Region(2).LoadSignal(Saved(2, RegionState::Inactive, std::nullopt, std::nullopt));
    EXPECT_EQ(Region(2).LevelInformation().Level(), 0) << "level data is not restored for an inactive region";
    auto opening = Saved(3, RegionState::InOpeningProcess, 1, 1);
    // The list is optional and has to be created before a need can be added.
    opening.ProductsNeededToUnlock.emplace();
    Persistence::ProductSaveModel need;
    need.ProductId = "Final0";
    need.ProductAmount = 15;
    opening.ProductsNeededToUnlock->push_back(Persistence::Box<Persistence::ProductSaveModel>::Make(need));
    Region(3).LoadSignal(opening);
    ASSERT_NE(Region(3).OpeningTracker(), nullptr);
    EXPECT_EQ(Region(3).OpeningTracker()->Needs().front().Amount, 15);
    // Saving again gives back the same 15, so an opening interrupted by a save keeps what it still
    // needs.
    EXPECT_EQ(Region(3).GetSaveSnapshot().ProductsNeededToUnlock->front()->ProductAmount, 15);
}

TEST_F(RegionSave, AnUnknownStateIsRefused)
{
    // The index and tier are given, so the state value 9 is the only thing wrong, and the refusal
    // cannot come from a missing chain.
    auto bad = Saved(2, static_cast<RegionState>(9), 1, 1);
    EXPECT_THROW(Region(2).LoadSignal(bad), Core::ArgumentOutOfRangeError);
    EXPECT_EQ(Region(2).State(), RegionState::Inactive);
}

} // namespace
} // namespace QMX::World::testing
