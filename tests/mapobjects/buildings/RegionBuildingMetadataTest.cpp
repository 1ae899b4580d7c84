// Cached counts of operating buildings: counted once, stale after a finished construction, a sale or a load.

#include <gtest/gtest.h>

#include "mapobjects/buildings/BuildingsTestKit.hpp"
#include "mapobjects/buildings/RegionBuildingMetadata.hpp"

namespace {

using namespace QMX::MapObjects;
using namespace bldtest;
namespace P = QMX::Persistence;

// Sets the cache over a counter that the test can watch. The count is taken from the buildings
// registered with the recording system, so a building matters from its registration until its
// object is gone.
struct MetadataFixture : ::testing::Test
{
    RecordingSystem system;
    qmxtest::FakeRegion region{7};
    prodtest::Kit kit;
    Definition factory{"BreadFactory"};
    // Goes up only when the cache has to ask for a fresh count, so it tells a cached answer from a
    // new one.
    int counted = 0;
    std::optional<RegionBuildingMetadata> metadata;

    MetadataFixture()
    {
        BuildingSignals::Declare(kit.bus);
        // The cache knows nothing of buildings itself; it calls this for a type whose entry is
        // absent or stale.
        metadata.emplace(kit.bus, [this](const std::string& type) {
            ++counted;
            return CountOperatingBuildings(system.Buildings, type);
        });
        metadata->Initialize();
    }

    TestBuilding& Make(const std::string& id)
    {
        auto& object = kit.world.Object(id);
        object.AddComponent<Purchasable>(kit.Services()).Initialize(factory.purchase);
        auto& b = object.AddComponent<TestBuilding>(BuildingServices{kit.Services(), &system, &region});
        b.Initialize(id, factory.building);
        return b;
    }
};

TEST_F(MetadataFixture, CountsOnceUntilAConstructionOfTheTypeFinishes)
{
    // Placed before the first query, so the first count already finds it.
    Make("a").ConstructBuildingImmediate(true, true);
    EXPECT_EQ(metadata->GetOperatingBuildingCount("BreadFactory"), 1);
    EXPECT_EQ(metadata->GetOperatingBuildingCount("BreadFactory"), 1);
    EXPECT_EQ(counted, 1);
    // A building placed at once finishes while still in construction: it does not make the entry stale.
    Make("b").ConstructBuildingImmediate(true, true);
    // Two factories operate by now, yet the answer is still the cached 1.
    EXPECT_EQ(metadata->GetOperatingBuildingCount("BreadFactory"), 1);

    kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 100;
    TestBuilding& c = Make("c");
    c.ConstructBuilding(false, false);
    // The timer has run out but the purchase awaits its claim, so no finished signal has been
    // sent.
    kit.Frame(60);
    EXPECT_EQ(metadata->GetOperatingBuildingCount("BreadFactory"), 1) << "finished but not claimed";
    c.PurchasableComponent()->ClaimPurchase();
    // The claim fires the finished signal with the building already operating, which makes the
    // entry stale. The recount then finds a, b and c, so the answer jumps from 1 to 3 with only a
    // second count.
    EXPECT_EQ(metadata->GetOperatingBuildingCount("BreadFactory"), 3);
    EXPECT_EQ(counted, 2);
    EXPECT_EQ((metadata->Entries().at("BreadFactory")), (BuildingCounterMetadata{false, 3}));
}

TEST_F(MetadataFixture, SaleAndLoadMakeTheCountStale)
{
    TestBuilding& a = Make("a");
    a.ConstructBuildingImmediate(true, true);
    EXPECT_EQ(metadata->GetOperatingBuildingCount("BreadFactory"), 1);
    a.DeconstructBuildingImmediate();
    // Lets the sold building leave the system's list before the recount walks it.
    kit.Frame(0);
    EXPECT_EQ(metadata->GetOperatingBuildingCount("BreadFactory"), 0);

    // Placing b at once leaves the entry at a fresh 0, so only the load signal below can make it
    // stale.
    Make("b").ConstructBuildingImmediate(true, true);
    kit.bus.Fire(BuildingsLoadedSignal{7});
    // The signal only marks the entry; the new count is taken when someone next asks.
    EXPECT_TRUE(metadata->Entries().at("BreadFactory").IsDirty);
    EXPECT_EQ(metadata->GetOperatingBuildingCount("BreadFactory"), 1);
}

TEST(BuildingCounterMetadata, TextAndSavedCounts)
{
    EXPECT_EQ((BuildingCounterMetadata{true, 4}).ToString(), "BuildingCounterMetadata { IsDirty = True, Count = 4 }");
    P::BuildingSystemSaveModel saved;
    // Adds one extractor record of the given type and state to the saved model.
    auto add = [&](const char* type, QMX::Core::BuildingState state) {
        P::ExtractorBuildingSaveModel record;
        record.BuildingTypeId = type;
        record.CurrentState = state;
        saved.ExtractorBuildings->push_back(P::Box<P::ExtractorBuildingSaveModel>(record));
    };
    add("Mine", QMX::Core::BuildingState::Operating);
    add("Mine", QMX::Core::BuildingState::InConstruction);
    add("Mine", QMX::Core::BuildingState::Operating);
    add("Farm", QMX::Core::BuildingState::Operating);
    // Three mines are saved and one is still in construction, which leaves 2.
    EXPECT_EQ(CountOperatingBuildings(saved, "Mine"), 2);
    // A type with no records counts as 0 and is no error.
    EXPECT_EQ(CountOperatingBuildings(saved, "Quarry"), 0);
}

} // namespace
