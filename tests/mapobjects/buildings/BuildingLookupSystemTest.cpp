// Questions about buildings across the world: counts summed over live and frozen regions, a building's region, the
// player's records, and the switch to a region whose chain lists a type.

#include <gtest/gtest.h>

#include "engine/log/MemorySink.hpp"
#include "mapobjects/buildings/BuildingLookupSystem.hpp"
#include "mapobjects/buildings/BuildingsTestKit.hpp"
#include "mapobjects/buildings/RegionBuildingRegistry.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"

namespace {

using namespace QMX::MapObjects;
using namespace bldtest;
namespace P = QMX::Persistence;
namespace W = QMX::World;

// Region information reduced to an id. The name, country and biggest city getters share one Text,
// and the border and bounds come back empty, so a lookup can tell two of these apart by Id or by
// address alone.
struct RegionFacts final : W::IRegionInformation
{
    int32_t Id = 0;
    std::string Text = "Region";
    // ConnectedRegions hands out a reference, so the empty list has to be a member rather than a
    // temporary.
    std::vector<int32_t> None;
    int32_t RegionId() const override { return Id; }
    const std::string& Country() const override { return Text; }
    QMX::Core::Envelope Bounds() const override { return {}; }
    QMX::Core::GeometryView Border() const override { return {}; }
    const std::string& BiggestCity() const override { return Text; }
    QMX::Core::Coord BiggestCityPosition() const override { return {}; }
    const std::string& RegionName() const override { return Text; }
    const std::vector<int32_t>& ConnectedRegions() const override { return None; }
    // Compares addresses, so two facts with the same Id are still unequal.
    bool Equals(const W::IRegionInformation* other) const override { return other == this; }
    int32_t GetHashCode() const override { return Id; }
    std::string ToString() const override { return Text; }
};

/// A strategic region of a state, an activation index, a chain and, when frozen, its saved buildings.
struct Strategic final : W::IStrategicRegion
{
    RegionFacts info;
    W::RegionState state = W::RegionState::Inactive;
    // Left empty for a region outside the activation order. An empty optional compares unequal to
    // every integer, so such a region is not found by index.
    std::optional<int32_t> activation;
    const QMX::Economy::IProductionChainDefinition* chain = nullptr;
    std::optional<P::FrozenRegionSaveModel> frozen;
    // Parts of the interface these tests do not model end here, so reaching them fails loudly
    // instead of returning made-up data. Because it is marked noreturn, the overrides that return
    // references need no return statement.
    [[noreturn]] static void No() { throw std::logic_error("not in this fake"); }

    std::string Id() const override { return std::to_string(info.Id); }
    std::string ObjectName() const override { return Id(); }
    std::string AnalyticalType() const override { return "region"; }
    W::RegionState State() const override { return state; }
    const W::IRegionInformation& Info() const override { return info; }
    W::IRegion* ChildRegion() const override { return nullptr; }
    std::optional<int32_t> RegionActivationOrderIndex() const override { return activation; }
    const QMX::Economy::IProductionChainDefinition* RegionProductionChain() const override { return chain; }
    W::RegionComponentData& Components() const override { No(); }
    W::RegionLevelingData& LevelInformation() const override { No(); }
    engine::Vec3 Centroid() const override { return {}; }
    const W::RegionOpeningTracker* OpeningTracker() const override { return nullptr; }
    void UnlockRegion(bool) override {}
    void UnfreezeRegion() override {}
    void FreezeRegion() override {}
    // Looks at the stored data and not at the state, so a region whose state is set back after
    // Freeze still hands out its records. The pointer goes into the optional and is stale once
    // Freeze runs again.
    const P::FrozenRegionSaveModel* FrozenRegionData() const override { return frozen ? &*frozen : nullptr; }
    // The snapshot carries the region's id and, when there is one, a copy of its frozen data; the
    // second constructor argument stays empty.
    P::StrategicRegionSaveModel GetSaveSnapshot() const override
    {
        P::StrategicRegionSaveModel save(info.Id, std::nullopt);
        if (frozen) save.FrozenRegionSaveModel = P::Box<P::FrozenRegionSaveModel>(*frozen);
        return save;
    }
    void LoadSignal(const P::StrategicRegionSaveModel&) override {}
    W::StrategicRegionVisualizer* InitializeVisualizer() override { return nullptr; }

    /// Frozen with these operating (or not) records of the type.
    void Freeze(std::vector<std::pair<std::string, QMX::Core::BuildingState>> records)
    {
        // State and data are set together here, but a test may change the state afterwards to get
        // a region that has records without being frozen.
        state = W::RegionState::Frozen;
        P::BuildingSystemSaveModel buildings;
        int n = 0;
        for (const auto& [type, s] : records) {
            P::ExtractorBuildingSaveModel record;
            // Ids follow the order of the list: region 8 with two records gives "8-0" and "8-1".
            // The tests search for these strings.
            record.Id = Id() + "-" + std::to_string(n++);
            record.BuildingTypeId = type;
            record.CurrentState = s;
            // Records go into the extractor list whatever their type name, so "Bakery" and "Mill"
            // are told apart by BuildingTypeId alone.
            buildings.ExtractorBuildings->push_back(P::Box<P::ExtractorBuildingSaveModel>(record));
        }
        // The save model is nested, so it is built from the inside out: buildings into the
        // regional systems, those into the region, and that into the frozen record. Each finished
        // level is moved into the next, and the local must not be read afterwards.
        P::RegionalSystemsSaveModel systems;
        systems.Buildings = P::Box<P::BuildingSystemSaveModel>(std::move(buildings));
        P::RegionSaveModel region(info.Id);
        region.RegionalSystemsSaveModel = P::Box<P::RegionalSystemsSaveModel>(std::move(systems));
        frozen.emplace(P::DateTimeOffset{}, P::Box<P::RegionSaveModel>(std::move(region)));
    }
};

// A world over regions it does not own. It answers the lookup's questions by walking its list and
// notes the switches it is asked to make.
struct World final : W::IWorld
{
    // Order matters: searches by index and by chain take the first match. The pointers must
    // outlive the world's use of them.
    std::vector<Strategic*> regions;
    W::IStrategicRegion* current = nullptr;
    // Region ids in the order of the switches, so a test can see both where a switch went and that
    // none happened.
    std::vector<int32_t> switched;
    W::IStrategicRegion* CurrentRegion() const override { return current; }
    W::MapViewState CurrentMapViewState() const override { return W::MapViewState::Local; }
    engine::Transform* VehicleParentObject() const override { return nullptr; }
    engine::Transform* RegionAnchorTransform() const override { return nullptr; }
    W::StrategicMap& StrategicMap() const override { throw std::logic_error("no map"); }
    void TransitionToView(W::MapViewState) override {}
    // Nothing is awaited, so the region is recorded and made current without a suspension. The
    // switch test relies on this when it expects a completed task right after the call.
    engine::Task<> SetCurrentRegion(W::IStrategicRegion& region, bool) override
    {
        switched.push_back(region.Info().RegionId());
        current = &region;
        co_return;
    }
    const W::IRegionInformation* FindRegionByPosition(float, float, float) const override { return nullptr; }
    engine::Task<> InitializeVisualizersAsync(int) override { co_return; }
    // Filters on the presence of frozen data and ignores the state. A region that is Inactive but
    // still has records is therefore included, which explains why the records can outnumber the
    // buildings counted.
    std::vector<P::StrategicRegionSaveModel> GetAllPlayableRegionsData() const override
    {
        std::vector<P::StrategicRegionSaveModel> out;
        for (const Strategic* r : regions)
            if (r->frozen) out.push_back(r->GetSaveSnapshot());
        return out;
    }
    W::IStrategicRegion* GetRegionWithActivationIndex(int32_t index) override
    {
        for (Strategic* r : regions)
            if (r->activation == index) return r;
        return nullptr;
    }
};

/// A chain that lists one extractor building type.
struct Chain final : QMX::Economy::IProductionChainDefinition
{
    // The test sets Type, which serves both as the building type id and as the name.
    struct Extractor final : QMX::Economy::IProductExtractorDefinition
    {
        std::string Type, Asset = "x";
        const std::string& BuildingTypeId() const override { return Type; }
        int64_t ProductionAmount() const override { return 1; }
        float ProductionTime() const override { return 1; }
        const QMX::Economy::IProductDefinition* ProducedProduct() const override { return nullptr; }
        const std::string& ProducerAssetName() const override { return Asset; }
        std::string Name() const override { return Type; }
        const std::string& BuildingIcon() const override { return Asset; }
        QMX::Core::ProgressUnlockType UnlockedWith() const override { return {}; }
        const QMX::Economy::IResourcePatchDefinition* ValidResourcePatch() const override { return nullptr; }
    } extractor;
    std::string Asset = "chain";
    QMX::Economy::ProductionChainType ChainType() const override { return {}; }
    int32_t ChainTier() const override { return 0; }
    // The returned pointer goes into this object, so the list is usable only while the chain
    // lives.
    std::vector<const QMX::Economy::IProductExtractorDefinition*> ExtractorBuildingsList() const override
    {
        return {&extractor};
    }
    std::vector<const QMX::Economy::IProductProcessorDefinition*> ProcessorBuildingsList() const override { return {}; }
    const QMX::Economy::IProductDefinition* FinalProduct() const override { return nullptr; }
    std::vector<const QMX::Economy::IProductDefinition*> ProductsInChain() const override { return {}; }
    bool IsDefinitionValid() const override { return true; }
    int64_t ProductionAmount() const override { return 1; }
    float ProductionTime() const override { return 1; }
    const QMX::Economy::IProductDefinition* ProducedProduct() const override { return nullptr; }
    const std::string& ProducerAssetName() const override { return Asset; }
};

// Three regions under one lookup: a (id 7, index 0) is playable, current and backed by the live
// system; b (id 8, index 1) and c (id 9, no index) start inactive and become frozen only when a
// test says so.
struct LookupFixture : ::testing::Test
{
    // The live system outlives the scene, whose buildings unregister when it goes.
    RecordingSystem live;
    // Has the same id as region a, which ties the test buildings to the region the registry knows
    // as live.
    qmxtest::FakeRegion parent{7};
    prodtest::Kit kit;
    Definition bakery{"Bakery"};
    Strategic a, b, c;
    World world;
    RegionBuildingRegistry registry;
    // Built in the constructor body, because the world and the registry must be filled first.
    std::optional<BuildingLookupSystem> lookup;

    LookupFixture()
    {
        // The signals are declared before the lookup is created on the same bus.
        BuildingSignals::Declare(kit.bus);
        a.info.Id = 7;
        b.info.Id = 8;
        c.info.Id = 9;
        a.activation = 0;
        b.activation = 1;
        world.regions = {&a, &b, &c};
        a.state = W::RegionState::Playable;
        world.current = &a;
        engine::SceneObject& buildings = kit.world.Object("Buildings");
        // Connects id 7 to the live system; regions 8 and 9 get no entry and can be answered from
        // saved records alone.
        registry.Add(7, buildings, BuildingRegionParts{}, &live);
        // The list is rebuilt on each call, so it reflects world.regions at that moment. The
        // iterator pair converts the pointers to the interface type, which a plain copy of the
        // vector could not do.
        lookup.emplace(world, kit.bus, registry, [this] {
            return std::vector<W::IStrategicRegion*>(world.regions.begin(), world.regions.end());
        });
    }

    // Adds a bakery to the live region without constructing it. The purchasable is initialized
    // before the building is added to the same object, and the building is wired to the live
    // system and to region 7.
    TestBuilding& Make(const std::string& id)
    {
        auto& object = kit.world.Object("Bakery_" + id);
        object.AddComponent<Purchasable>(kit.Services()).Initialize(bakery.purchase);
        auto& building = object.AddComponent<TestBuilding>(BuildingServices{kit.Services(), &live, &parent});
        building.Initialize(id, bakery.building);
        return building;
    }
};

} // namespace

namespace {

// Index -1 asks for the sum over the regions, while another index picks one region. The first half
// uses frozen records alone; the second adds live buildings and checks when the cached count is
// renewed.
TEST_F(LookupFixture, CountsAddLiveAndFrozenRegionsAndFollowActivationIndices)
{
    b.Freeze({{"Bakery", QMX::Core::BuildingState::Operating},
              {"Bakery", QMX::Core::BuildingState::InConstruction},
              {"Mill", QMX::Core::BuildingState::Operating}});
    c.Freeze({{"Bakery", QMX::Core::BuildingState::Operating}});
    c.state = W::RegionState::Inactive; // records of a region that is not frozen do not count
    // The live region gives 0, b gives 1 because its second bakery is still in construction, and c
    // is left out by its state: 0 + 1 = 1.
    EXPECT_EQ(lookup->GetOperatingBuildingCount("Bakery", -1), 1);
    EXPECT_EQ(lookup->GetOperatingBuildingCount("Bakery", 1), 1);
    EXPECT_EQ(lookup->GetOperatingBuildingCount("Mill", 1), 1);
    EXPECT_EQ(lookup->GetOperatingBuildingCount("Bakery", 0), 0) << "the live region holds none";
    EXPECT_EQ(lookup->GetOperatingBuildingCount("Bakery", 5), 0) << "no region has index 5";
    EXPECT_EQ(lookup->BuildingMetadata(b).Entries().at("Bakery"), (BuildingCounterMetadata{false, 1}));

    // The live region counts its operating buildings; a claimed construction makes the cached count stale.
    Make("x").ConstructBuildingImmediate(true, true);
    kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 100;
    TestBuilding& bought = Make("y");
    bought.ConstructBuilding(false, false);
    // The zero was cached by the earlier query for index 0, so the bakery constructed at once does
    // not show yet.
    EXPECT_EQ(lookup->GetOperatingBuildingCount("Bakery", 0), 0) << "cached";
    kit.Frame(60);
    // Finishing the construction does not renew the cache: 0 from the live region plus 1 from b.
    EXPECT_EQ(lookup->GetOperatingBuildingCount("Bakery", -1), 1) << "finished, not claimed";
    bought.PurchasableComponent()->ClaimPurchase();
    // The claim makes the next query count again, and it now finds both x and y.
    EXPECT_EQ(lookup->GetOperatingBuildingCount("Bakery", 0), 2);
    EXPECT_EQ(lookup->GetOperatingBuildingCount("Bakery", -1), 3);
    // Three records of b, one of c and two live buildings. Region c takes part here although its
    // state kept it out of the counts.
    EXPECT_EQ(lookup->GetAllPlayerBuildingsData().size(), 6u) << "every region with frozen data";
    EXPECT_EQ(lookup->GetPlayerBuildingsDataInRegion(7).size(), 2u);
}

TEST_F(LookupFixture, RecordsOfTheCurrentAndFrozenRegionsAndTheRegionOfABuilding)
{
    b.Freeze({{"Bakery", QMX::Core::BuildingState::Operating}, {"Mill", QMX::Core::BuildingState::Operating}});
    EXPECT_EQ(lookup->GetAllPlayerBuildingsData().size(), 2u) << "no live buildings yet";
    const auto inB = lookup->GetPlayerBuildingsDataInRegion(8);
    ASSERT_EQ(inB.size(), 2u);
    EXPECT_EQ(inB[1].Id, "8-1");
    // The id exists only in b's saved records, so the region is found without a live building.
    EXPECT_EQ(lookup->GetRegionThatContainsBuildingWithSpecificId("8-1"), &b);
    EXPECT_EQ(lookup->GetRegionThatContainsBuildingWithSpecificId("nope"), nullptr);

    // Opened after the earlier queries, so the single message counted below belongs to the request
    // for region 9, which is inactive and was never frozen.
    engine::ScopedMemorySink log(engine::LogLevel::Warning);
    EXPECT_TRUE(lookup->GetPlayerBuildingsDataInRegion(9).empty());
    ASSERT_EQ(log->Count(), 1u);
    EXPECT_EQ(log->Messages()[0], "Requested building list for region that is not playable. Returning empty list.");
}

TEST_F(LookupFixture, SwitchGoesToTheFirstRegionWhoseChainListsTheTypeUnlessTheCurrentOneDoes)
{
    Chain bakeries, mills;
    bakeries.extractor.Type = "Bakery";
    mills.extractor.Type = "Mill";
    // The current region lists mills, so asking for a bakery has to look elsewhere. Both b and c
    // would do, and b wins by its place in the list.
    a.chain = &mills;
    b.chain = &bakeries;
    c.chain = &bakeries;
    engine::Task<> first = lookup->SwitchCurrentRegionToRegionWithBuildingDefinition("Bakery");
    EXPECT_TRUE(first.IsCompletedSuccessfully());
    EXPECT_EQ(world.switched, (std::vector<int32_t>{8}));
    // The first call made b current, and b lists bakeries, so this one leaves the record of
    // switches alone.
    engine::Task<> again = lookup->SwitchCurrentRegionToRegionWithBuildingDefinition("Bakery");
    engine::Task<> none = lookup->SwitchCurrentRegionToRegionWithBuildingDefinition("Quarry");
    EXPECT_EQ(world.switched, (std::vector<int32_t>{8})) << "already there; no region lists a quarry";
}

} // namespace
