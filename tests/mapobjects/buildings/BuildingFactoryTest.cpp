// Each kind's components in their order, new and from its record; buffer and queue sizes; records the factory
// refuses; prices of loaded buildings in their saved order.

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <typeinfo>

#include "core/shared/HudRequestSignals.hpp"
#include "core/util/TimeFormatter.hpp"
#include "economy/effects/EffectSignals.hpp"
#include "economy/products/Product.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/time/Clocks.hpp"
#include "mapobjects/buildings/BuildingFactory.hpp"
#include "mapobjects/buildings/BuildingKinds.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/buildings/BuildingsTestKit.hpp"
#include "mapobjects/buildings/CropsRenderer.hpp"
#include "mapobjects/buildings/ExtractorGrowers.hpp"
#include "mapobjects/buildings/FuelStationVisualizer.hpp"
#include "mapobjects/buildings/TargetableVisualizer.hpp"
#include "mapobjects/components/SpawnPoint.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "core/contracts/TutorialMarks.hpp"
#include "mapobjects/production/EffectScalingModelGroupApplicator.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "mapobjects/production/ProductProcessor.hpp"
#include "mapobjects/production/ProductSales.hpp"
#include "mapobjects/production/RadialSpeedBooster.hpp"
#include "mapobjects/production/Upgradable.hpp"
#include "persistence/encoding/SaveSerializer.hpp"

namespace {

using namespace QMX::MapObjects;
using namespace bldtest;
namespace P = QMX::Persistence;
namespace Core = QMX::Core;

// The least a building system needs to know of its region. Its id matches the FakeRegion of the
// fixture, its chain tier of 0 is what the in-text icon of the extractor's perk is computed from,
// and the nearest road point is the given point dropped onto the x axis, so (3, 8) gives (3, 0).
struct PlainRegion final : IBuildingRegionContext
{
    // Null until the fixture's constructor points it at the \"Buildings\" object; BuildingParent
    // dereferences it unchecked, so it must be set before anything is built.
    engine::SceneObject* Parent = nullptr;
    int32_t RegionId() const override { return 7; }
    int32_t ChainTier() const override { return 0; }
    engine::SceneObject& BuildingParent() override { return *Parent; }
    std::optional<engine::Vec2> ClosestRoadPoint(engine::Vec2 p) const override { return engine::Vec2{p.x, 0}; }
    std::optional<engine::Vec2> HqReservationCentroid() const override { return std::nullopt; }
};

/// The short names of an object's components, in order.
std::vector<std::string> Parts(const engine::SceneObject& object)
{
    // The order of the result is the order in which the components were added, which is what the
    // tables below compare.
    std::vector<std::string> out;
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        const engine::Component& c = object.ComponentAt(i);
        // Applied to a reference to a polymorphic object, typeid gives the component's real class
        // and not engine::Component.
        std::string name = typeid(c).name();
        // Mangled nested names end in the class name after its length digits, then "E".
        if (!name.empty() && name.back() == 'E') name.pop_back();
        std::size_t end = name.size() - 1;
        // Walks back from the last letter to the nearest digit:
        // \"N3QMX10MapObjects11PurchasableE\" has lost its E, and the walk stops behind the 11,
        // leaving \"Purchasable\". A class name with a digit of its own would be cut short here.
        std::size_t start = end;
        while (start > 0 && !std::isdigit(static_cast<unsigned char>(name[start - 1])))
            --start;
        // Timers belong to the purchasable and the upgradable that add them.
        if (name.substr(start) != "WorkUnit") out.push_back(name.substr(start, end - start + 1));
    }
    return out;
}

// Wires a real factory and a real building system over six hand-made definitions, so tests can
// spawn, buy, save and load without the game's data. The definitions refer to the shared values,
// products and recipe by pointer, the library to the definitions, and the factory is given the
// library; hence the order of the members, which are destroyed in reverse.
struct FactoryFixture : ::testing::Test
{
    qmxtest::FakeRegion region{7};
    PlainRegion plain;
    prodtest::Kit kit;
    // The definitions keep pointers to these, so a value has to stay in place as long as the
    // definitions are used.
    QMX::MapObjects::SharedValue sixty, thirty, thousand, hundred;
    PurchasableData purchase;
    PurchasableData stationPurchase;
    ProductDefinition ore, bread;
    ResourcePatchDefinition patch;
    CraftingRecipeDefinition recipe;
    RegionAccessBuildingDefinition hq;
    FuelStationBuildingDefinition station;
    WholesalerBuildingDefinition wholesaler;
    TradeCenterBuildingDefinition trade;
    ProductExtractorBuildingDefinition extractor;
    ProductProcessorBuildingDefinition processor;
    std::optional<BuildingLibrary> library;
    std::optional<BuildingFactory> factory;
    engine::SceneObject* regionObject = nullptr;
    Storage* regionStorage = nullptr;
    BuildingSystem* system = nullptr;
    engine::FrameClock frameClock;
    // Read through a function each time the region's cars are asked for, so a test may replace the
    // list at any moment, even with a projectile in flight.
    std::vector<ITapBoostableVehicle*> cars;
    // Empty here. The services hold its address, so a derived fixture can fill in templates after
    // this constructor and still have them used.
    BuildingViewLibrary views;
    MapObjectDecorSystem* decor = nullptr;

    FactoryFixture()
    {
        // Signals are declared before the factory and the system are made, so whatever these and
        // their buildings subscribe to or fire is known to the bus.
        BuildingSignals::Declare(kit.bus);
        kit.bus.Declare<StorageBufferDepositSignal>(true); // the functional components', which the buffers fire
        kit.bus.Declare<QMX::Economy::MapSpeedModifiedSignal>(true);
        sixty.Value = 60;
        thirty.Value = 30;
        thousand.Value = 1000;
        hundred.Value = 100;
        // Both price lists take 60 s to build and 30 s to sell; they differ in cost, 100 for most
        // kinds and 1000 for the fuel station.
        for (PurchasableData* p : {&purchase, &stationPurchase}) {
            p->PurchaseTimeValue = &sixty;
            p->SellTimeValue = &thirty;
        }
        purchase.CostValue = &hundred;
        stationPurchase.CostValue = &thousand;
        ore.SetName("A");
        bread.SetName("B");
        // Tier 3 matters to later tests: the recipe's input of 1 becomes 3 a cycle, and the
        // processor's queue shrinks to 1.
        bread.ProductTier = 3;
        patch.ExtractableProductDefinition = &ore;
        recipe.InputProducts = {ProductInspector{&ore, 1}};
        recipe.OutputProduct = ProductInspector{&bread, 1};
        // Called once the inputs, the output and the output's tier are in place, since the amounts
        // it leaves behind depend on them.
        recipe.Initialize();
        // Two per extraction makes a production amount of 10, the figure behind the buffer sizes
        // and growth numbers further down.
        extractor.ExtractionAmount = 2;
        extractor.ExtractionTime = &sixty;
        extractor.ResourcePatch = &patch;
        processor.Recipe = &recipe;
        processor.ProductionTimeValue = &sixty;
        station.SpeedIncreaseFraction = 0.25f;
        station.RadiusKm = 5;
        struct Named
        {
            BuildingDefinition* d;
            const char* name;
        } const named[] = {{&hq, "MainRegionAccessBuilding"},   {&station, "FuelStation"},
                           {&wholesaler, "WholesalerBuilding"}, {&trade, "TradeCenterBuilding"},
                           {&extractor, "OreExtractor"},        {&processor, "Bakery"}};
        // The names set here double as type ids: records are matched to definitions by them, and
        // the visual tests expect them in their logs. The station alone gets the dearer price
        // list.
        for (const Named& n : named) {
            n.d->SetName(n.name);
            n.d->Purchase = n.d == &station ? &stationPurchase : &purchase;
        }
        // This flag accounts for the SpawnPoint at the end of the headquarters' expected
        // components.
        hq.SpawnPoint = true;

        regionObject = &kit.world.Object("Region");
        plain.Parent = &regionObject->AddChild("Buildings");
        // The region's own storage sits on the region object, above the buildings' parent.
        // Deliveries to the headquarters and the processor end up in it.
        regionStorage = &regionObject->AddComponent<Storage>(kit.world.products, kit.world.factory, kit.world.ids);
        regionStorage->Initialize("region");

        BuildingFactoryServices services;
        services.Production = kit.Services();
        services.Buffers.Factory = &kit.world.factory;
        services.Buffers.Bus = &kit.bus;
        services.Buffers.Effects = &kit.world.effects;
        services.Buffers.Clock = &kit.world.clock;
        services.Buffers.Stats = &kit.stats;
        services.Products = &kit.world.products;
        services.ProductFactory = &kit.world.factory;
        // Captures the fixture and not the system, which is still null at this point. The system
        // needs the factory and the factory needs the system; reading the member when the function
        // is called breaks that circle, provided no building is made before the system is
        // assigned.
        services.RegionOf = [this](engine::SceneObject&) {
            return BuildingRegionParts{system, &region, regionStorage, {}, [this] { return cars; }};
        };
        // This clock is separate from the kit's own. A plain kit.Frame leaves it standing, so
        // tests of things that run by it must advance both.
        services.FrameClock = &frameClock;
        decor = &kit.world.Object("Decor").AddComponent<MapObjectDecorSystem>(MapObjectDecorLibrary{}, &kit.bus,
                                                                              nullptr, &frameClock);
        services.Visuals = BuildingVisualizerServices{&views, decor, nullptr, &kit.bus, nullptr};
        // The library must be filled before the factory, which receives a reference to the object
        // inside the optional; emplacing the library again later would pull it away from under the
        // factory.
        library.emplace(Library());
        factory.emplace(services, *library);

        BuildingSystemServices systemServices;
        systemServices.Factory = &*factory;
        systemServices.Bus = &kit.bus;
        systemServices.Currencies = &kit.currencies;
        systemServices.Region = &plain;
        system = &regionObject->AddComponent<BuildingSystem>(systemServices, &hq);
        // A frame of zero seconds gives the new components their first turn without moving a
        // timer.
        kit.Frame(0);
    }

    // Type ids outside these six are unknown to the factory; the refusal test relies on that.
    BuildingLibrary Library()
    {
        return BuildingLibrary(
            std::vector<const BuildingDefinition*>{&hq, &station, &wholesaler, &trade, &extractor, &processor});
    }
};

TEST_F(FactoryFixture, EachKindHasItsComponentsInOrderNewAndLoaded)
{
    struct Case
    {
        const BuildingDefinition* definition;
        // Kept apart because the two can differ: a new wholesaler gets its ProductSeller before
        // the upgrade pair, a loaded one after it. For the other kinds both lists are equal.
        std::vector<std::string> created, loaded;
    };
    const std::vector<std::string> upgrade{"EffectScalingModelGroupApplicator", "Upgradable"};
    // Puts BuildingCost and Purchasable in front of whatever is passed, so the rows below list
    // what follows those two. A kind that did not start with them could not be written with this
    // helper.
    auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> out{"BuildingCost", "Purchasable"};
        for (const auto& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const Case cases[] = {
        {&hq,
         join({{"RegionAccessBuilding"},
               upgrade,
               {"BuildingVisualizer", "BuildingObjectDetails", "RegionAccessBuildingTargetable", "TargetableVisualizer",
                "PointableObject", "SpawnPoint"}}),
         join({{"RegionAccessBuilding"},
               upgrade,
               {"BuildingVisualizer", "BuildingObjectDetails", "RegionAccessBuildingTargetable", "TargetableVisualizer",
                "PointableObject", "SpawnPoint"}})},
        {&station,
         join({{"RegionalTargetable", "TargetableVisualizer", "RadialSpeedBooster", "FuelStationBuilding"},
               upgrade,
               {"FuelStationVisualizer", "BuildingObjectDetails"}}),
         join({{"RegionalTargetable", "TargetableVisualizer", "RadialSpeedBooster", "FuelStationBuilding"},
               upgrade,
               {"FuelStationVisualizer", "BuildingObjectDetails"}})},
        {&wholesaler,
         join({{"RegionalTargetable", "WholesalerBuilding", "ProductSeller"},
               upgrade,
               {"BuildingVisualizer", "BuildingObjectDetails"}}),
         join({{"RegionalTargetable", "WholesalerBuilding"},
               upgrade,
               {"ProductSeller", "BuildingVisualizer", "BuildingObjectDetails"}})},
        {&extractor,
         join({{"Storage", "StorageBuffer", "ProductExtractor", "ProductExtractorBuilding"},
               upgrade,
               {"ProductExtractorBuildingTargetable", "TargetableVisualizer", "BuildingVisualizer",
                "BuildingObjectDetails", "PointableObject"}}),
         join({{"Storage", "StorageBuffer", "ProductExtractor", "ProductExtractorBuilding"},
               upgrade,
               {"ProductExtractorBuildingTargetable", "TargetableVisualizer", "BuildingVisualizer",
                "BuildingObjectDetails", "PointableObject"}})},
        {&processor,
         join({{"Storage", "ProductProcessor", "ProductProcessorBuilding"},
               upgrade,
               {"ProductProcessorBuildingTargetable", "TargetableVisualizer", "BuildingVisualizer",
                "BuildingObjectDetails", "PointableObject"}}),
         join({{"Storage", "ProductProcessor", "ProductProcessorBuilding"},
               upgrade,
               {"ProductProcessorBuildingTargetable", "TargetableVisualizer", "BuildingVisualizer",
                "BuildingObjectDetails", "PointableObject"}})},
        {&trade,
         join(
             {{"RegionalTargetable", "TradeCenterBuilding"}, upgrade, {"BuildingVisualizer", "BuildingObjectDetails"}}),
         join({{"RegionalTargetable", "TradeCenterBuilding"},
               upgrade,
               {"BuildingVisualizer", "BuildingObjectDetails"}})},
    };
    for (const Case& c : cases) {
        // No entrance is given, and the entrance then falls on the building's own position; the
        // check of the loaded building below expects (1, 2, 0) for that reason.
        engine::SceneObject& made = system->SpawnBuilding(*c.definition, {1, 2, 0}, 0, std::nullopt);
        EXPECT_EQ(Parts(made), c.created) << c.definition->Name();
        P::BuildingSystemSaveModel lists;
        made.GetComponent<Building>()->SaveInto(lists);
        // Saving one building must fill exactly one of the model's lists with one record; more
        // would mean it was written as two kinds.
        ASSERT_EQ(lists.AllBuildings().size(), 1u) << c.definition->Name();
        P::BuildingSystemSaveModel copy = lists;
        const auto bytes = P::SaveSerializer::Serialize(copy);
        auto decoded = P::SaveSerializer::Deserialize<P::BuildingSystemSaveModel>(bytes);
        // Goes through the factory and not the system, so the loaded building stands beside the
        // one it was saved from and both carry the same id.
        Building* loaded = factory->Create(*decoded.AllBuildings()[0], *plain.Parent);
        ASSERT_NE(loaded, nullptr) << c.definition->Name();
        EXPECT_EQ(Parts(loaded->Object()), c.loaded) << c.definition->Name();
        EXPECT_EQ(loaded->Id(), made.GetComponent<Building>()->Id());
        EXPECT_EQ(loaded->CurrentState(), BuildingState::Operating);
        EXPECT_EQ(loaded->GetComponent<RegionalTargetable>()->EntrancePosition(), (engine::Vec3{1, 2, 0}));
        P::BuildingSystemSaveModel again;
        loaded->SaveInto(again);
        // Saved again, the loaded building has to give the very same bytes. This catches a field
        // that is written but not read back, which the component list would not show.
        EXPECT_EQ(P::SaveSerializer::Serialize(again), bytes) << c.definition->Name();
    }
}

TEST_F(FactoryFixture, FuelStationsAndExtractorsWordTheirOwnPerks)
{
    using Property = QMX::Core::ApplicableGameProperty;
    struct Case
    {
        const BuildingDefinition* definition;
        // Empty for kinds that bring no wording of their own; the loop then checks for an empty
        // list and goes on, so the remaining columns of such a row are never read.
        std::optional<Property> property;
        QMX::Core::EffectValueType valueType;
        std::string entry, argument;
    } const cases[] = {
        {&station, Property::FuelStationRandomTapBoostChance, QMX::Core::EffectValueType::Percentage,
         "FuelStationRandomTapBoostChance", QMX::Core::TimeFormatter::SecondsToTimeString(5.0)},
        // The region's chain tier (0 here) and the product's tier (0 for the ore) pick the in-text icon.
        {&extractor, Property::ExtractionAmountIncrease, QMX::Core::EffectValueType::Flat, "ExtractionAmountIncrease",
         QMX::Economy::Product::GetProductInTextIcon(0, 0)},
        {&processor, std::nullopt, {}, "", ""},
        {&hq, std::nullopt, {}, "", ""},
    };
    for (const Case& c : cases) {
        engine::SceneObject& made = system->SpawnBuilding(*c.definition, {1, 2, 0}, 0, std::nullopt);
        const auto& overrides = made.GetComponent<EffectScalingModelGroupApplicator>()->CustomEffectDescriptions();
        if (!c.property) {
            EXPECT_TRUE(overrides.empty()) << c.definition->Name();
            continue;
        }
        // Asserted and not merely expected, because the element is indexed right below. The
        // station's row words its argument as 5 seconds, the interval at which the station tests
        // see it roll.
        ASSERT_EQ(overrides.size(), 1u) << c.definition->Name();
        EXPECT_EQ(overrides[0].ApplicableGameProperty(), *c.property);
        EXPECT_EQ(overrides[0].EffectValueType(), c.valueType);
        EXPECT_EQ(overrides[0].EffectDescription().Table, "Effects");
        EXPECT_EQ(overrides[0].EffectDescription().Entry, c.entry);
        ASSERT_EQ(overrides[0].CustomArguments().size(), 1u);
        EXPECT_EQ(overrides[0].CustomArguments()[0], engine::LogValue(c.argument)) << c.definition->Name();
    }
}

TEST_F(FactoryFixture, BufferAndQueueSizesFollowTheProductTier)
{
    struct Case
    {
        // With a production amount of 10 the sizes are 12, 8 and 4 amounts: 120 for tier 0, 80 for
        // tier 1, 40 for tier 2. Tier 5 gives 40 again, so the size stops falling at tier 2.
        int32_t tier, buffer;
    } const cases[] = {{0, 120}, {1, 80}, {2, 40}, {5, 40}};
    extractor.ExtractionAmount = 2; // a production amount of 10
    for (const Case& c : cases) {
        // Changes the product itself, which the extractor reaches through its patch. The size is
        // worked out from the definitions at each call, so no building has to be made again.
        ore.ProductTier = c.tier;
        EXPECT_EQ(BuildingFactory::GetBaseBufferSize(extractor), c.buffer) << c.tier;
    }
    bread.ProductTier = 2;
    // A higher tier shortens the queue: two orders at tier 2, one at tier 3.
    EXPECT_EQ(BuildingFactory::GetBaseProcessorQueueSize(processor), 2);
    bread.ProductTier = 3;
    EXPECT_EQ(BuildingFactory::GetBaseProcessorQueueSize(processor), 1);
}

TEST_F(FactoryFixture, RecordsOfNoDefinitionOrTheWrongClassAreRefused)
{
    // A record of the right class whose type id is in no definition. Loading answers null instead
    // of throwing, so one unknown record need not stop the rest.
    P::RegionAccessBuildingSaveModel unknown;
    unknown.Id = "u";
    unknown.BuildingTypeId = "Castle";
    EXPECT_EQ(factory->Create(unknown, *plain.Parent), nullptr);
    // The reverse case: the type id exists, but the record is of the plain class while the
    // headquarters has a record class of its own.
    P::BuildingSaveModel plainRecord;
    plainRecord.Id = "w";
    plainRecord.BuildingTypeId = "MainRegionAccessBuilding";
    EXPECT_EQ(factory->Create(plainRecord, *plain.Parent), nullptr);
    // A refusal must leave nothing behind: no half-made object may stay under the parent.
    EXPECT_EQ(plain.Parent->Children().size(), 0u);

    // A definition whose class belongs to none of the factory's kinds. Creating from it throws,
    // unlike a bad record, which yields null.
    TargetableBuildingDefinition none;
    none.SetName("Nothing");
    none.Purchase = &purchase;
    EXPECT_THROW(factory->Create(none, *plain.Parent), std::invalid_argument);
}

TEST_F(FactoryFixture, TheHeadquartersExtractorsAndProcessorsAreTutorialTargetsNewAndLoaded)
{
    struct Case
    {
        const BuildingDefinition* definition;
        // Empty means that the kind must carry no anchor at all, not that its id is left
        // unchecked.
        std::optional<Core::PointableObjectId> anchor;
    } const cases[] = {{&hq, Core::PointableObjectId::MainHqBuilding},
                       {&extractor, Core::PointableObjectId::ExtractorBuilding},
                       {&processor, Core::PointableObjectId::ProcessorBuilding},
                       {&station, std::nullopt},
                       {&wholesaler, std::nullopt},
                       {&trade, std::nullopt}};
    for (const Case& c : cases) {
        engine::SceneObject& made = system->SpawnBuilding(*c.definition, {1, 2, 0}, 0, std::nullopt);
        P::BuildingSystemSaveModel lists;
        made.GetComponent<Building>()->SaveInto(lists);
        // Loaded straight from the record in memory; the trip through the serializer is covered by
        // the component test above.
        Building* loaded = factory->Create(*lists.AllBuildings()[0], *plain.Parent);
        ASSERT_NE(loaded, nullptr) << c.definition->Name();
        for (const engine::SceneObject* object : {&made, &loaded->Object()}) {
            const auto anchors = object->GetComponents<Core::PointableObject>();
            // Exactly one where an anchor is due: a second one would give the tutorial two marks
            // on the same building. The assertion also guards the index below.
            ASSERT_EQ(anchors.size(), c.anchor ? 1u : 0u) << c.definition->Name();
            if (!c.anchor) continue;
            EXPECT_EQ(anchors[0]->Id(), *c.anchor) << c.definition->Name();
            EXPECT_EQ(anchors[0]->PointerType(), Core::PointablePointerType::Tap) << c.definition->Name();
        }
    }
    // The tutorial finds every live headquarters under the region's parent, and nothing else.
    const auto found = Core::FindPointables(*regionObject, Core::PointableObjectId::MainHqBuilding);
    ASSERT_FALSE(found.empty());
    // Both the spawned headquarters and the one loaded from its record live under the region, so
    // two are found. The comparison counts the components instead of naming that number.
    EXPECT_EQ(found.size(), regionObject->GetComponentsInChildren<RegionAccessBuilding>(true).size());
    for (const Core::PointableObject* anchor : found)
        EXPECT_NE(anchor->Object().GetComponent<RegionAccessBuilding>(), nullptr);
}

TEST_F(FactoryFixture, LoadedFuelStationsArePricedInTheirSavedOrder)
{
    for (int i = 0; i < 3; ++i)
        system->SpawnBuilding(station, {0, 0, 0}, 0, std::nullopt);
    // Saved after three spawns, then loaded into the same system, which replaces its buildings.
    // Exactly three costs below therefore also show that the old ones are gone.
    P::BuildingSystemSaveModel saved = system->SaveSignal();
    system->LoadSignal(saved);
    kit.Frame(0);
    std::vector<float> costs;
    for (engine::SceneObject* o : system->SpawnedBuildings())
        costs.push_back(o->GetComponent<Purchasable>()->Definition()->Cost());
    // The price climbs with the stations already standing, from the base cost of 1000. Loading has
    // to hand out the prices in the order of the records; any other order would swap these
    // numbers.
    EXPECT_EQ(costs, (std::vector<float>{1000, 6000, 17900}));
}

} // namespace

namespace {

TEST_F(FactoryFixture, PushAndPullTablesOfTheKinds)
{
    using D = MissionDirection;
    using T = std::vector<ProductTransfer>;
    // One building of four kinds in one region, sharing regionStorage; the steps below build on
    // each other's deposits, so their order matters to the amounts.
    auto& hqObject = system->SpawnBuilding(hq, {0, 0, 0}, 0, std::nullopt);
    auto& extractorObject = system->SpawnBuilding(extractor, {20, 0, 0}, 0, std::nullopt);
    auto& processorObject = system->SpawnBuilding(processor, {40, 0, 0}, 0, std::nullopt);
    auto& tradeObject = system->SpawnBuilding(trade, {60, 0, 0}, 0, std::nullopt);
    Targetable& headquarters = *hqObject.GetComponent<Targetable>();
    Targetable& mine = *extractorObject.GetComponent<Targetable>();
    Targetable& bakery = *processorObject.GetComponent<Targetable>();

    // An empty region storage: nothing either way.
    EXPECT_EQ(headquarters.GetMovedProducts(D::Push), T{});
    EXPECT_EQ(headquarters.GetMovedProducts(D::Pull), T{});
    regionStorage->Deposit("B", 4);
    EXPECT_EQ(headquarters.GetMovedProducts(D::Push), (T{{"B", 4}}));
    // For a product it already holds, the region's storage accepts any amount, written as the
    // largest 64-bit number. Code that adds to this amount must mind the overflow.
    EXPECT_EQ(headquarters.GetMovedProducts(D::Pull), (T{{"B", std::numeric_limits<int64_t>::max()}}));
    ASSERT_EQ(headquarters.GetMovedProductDefinitions(D::Pull).size(), 1u);
    EXPECT_EQ(headquarters.AttachedStorage(), regionStorage);

    // The extractor pushes its product even at 0 and pulls nothing; deliveries land in its output buffer.
    EXPECT_EQ(mine.GetMovedProducts(D::Push), (T{{"A", 0}}));
    EXPECT_EQ(mine.GetMovedProducts(D::Pull), T{});
    EXPECT_EQ(mine.GetMovedProductDefinitions(D::Push), (std::vector<const QMX::Economy::IProductDefinition*>{&ore}));
    EXPECT_TRUE(mine.GetMovedProductDefinitions(D::Pull).empty());
    auto* buffer = extractorObject.GetComponent<StorageBuffer>();
    // Remembered before the delivery, so the check compares a difference and does not depend on
    // the buffer's size.
    const int64_t free = buffer->GetFreeBufferSpace("A");
    mine.DropProducts(T{{"A", 3}});
    EXPECT_EQ(buffer->GetFreeBufferSpace("A"), free - 3);
    // The extractor's attached storage stays empty: the three units went to the buffer, which is
    // counted separately.
    EXPECT_EQ(mine.AttachedStorage()->GetStoredProductAmount("A"), 0);

    // The processor pushes its output, pulls its inputs by the cycle; deliveries reach the region's storage.
    EXPECT_EQ(bakery.GetMovedProducts(D::Push), (T{{"B", 0}}));
    ASSERT_EQ(recipe.Inputs().size(), 1u);
    EXPECT_EQ(bakery.GetMovedProducts(D::Pull), (T{{"A", recipe.Inputs()[0]->Amount()}}));
    // The recipe was written with 1 of the input and an output of tier 3, hence 1 x 3 = 3. The
    // expectation above reads the amount from the recipe; this one pins the number.
    EXPECT_EQ(recipe.Inputs()[0]->Amount(), 3) << "the recipe's amount per cycle, multiplied by the output's tier";
    bakery.DropProducts(T{{"A", 3}});
    EXPECT_EQ(regionStorage->GetStoredProductAmount("A"), 3);
    // The processor's own storage stays at 0 although the delivery was made to the processor: the
    // three units are found in the region's storage.
    EXPECT_EQ(bakery.AttachedStorage()->GetStoredProductAmount("A"), 0);

    // Deliveries to the headquarters go to the region's storage until its unloading buffer exists.
    headquarters.DropProducts(T{{"B", 2}});
    // The 4 units deposited at the start plus these 2.
    EXPECT_EQ(regionStorage->GetStoredProductAmount("B"), 6);

    // A trade centre's plain targetable moves nothing.
    EXPECT_EQ(tradeObject.GetComponent<Targetable>()->GetMovedProducts(D::Pull), T{});
}

} // namespace

namespace {

TEST(ProductExtractorBuilding, StorageFullDelayOfAnEmptyBuffer)
{
    struct Case
    {
        double cycle;
        int64_t buffer;
        float amount;
        // The time to fill an empty buffer, in whole cycles: 20 / 2 = 10 cycles of 40 s give 400,
        // and 15 / 2 = 7.5 is rounded up to 8, giving 320. Five cycles of 40 s would be 200 s, for
        // which no delay is given. An amount of 0 never fills the buffer and has none either.
        std::optional<double> delay;
    } const cases[] = {
        {40, 20, 2, 400}, {40, 10, 2, std::nullopt}, {40, 15, 2, 320}, {60, 24, 2, 720}, {10, 100, 0, std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(ProductExtractorBuilding::StorageFullDelay(c.cycle, c.buffer, c.amount), c.delay)
            << c.cycle << " " << c.buffer << " " << c.amount;
}

TEST_F(FactoryFixture, AnExtractorProducesWhileOperatingAndSchedulesStorageFullOnEachDeposit)
{
    kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 1000;
    // Costs 100 of the 1000 and starts a construction of 60 s. A spawned building would be
    // operating at once and could not show the switch being off.
    engine::SceneObject& bought = *system->BuyBuilding(extractor, {20, 0, 0}, 0, std::nullopt);
    auto* production = bought.GetComponent<ProductExtractor>();
    kit.Frame(1);
    EXPECT_FALSE(production->TurnOnSwitch()) << "under construction";
    kit.Frame(60);
    // The 61 s that have passed end the construction, but the building starts to operate with this
    // claim. The frame of zero seconds after it lets the production switch follow.
    bought.GetComponent<Purchasable>()->ClaimPurchase();
    kit.Frame(0);
    EXPECT_TRUE(production->TurnOnSwitch());

    // The only building of the region: no notification yet.
    kit.notifications.Log.clear();
    auto* targetable = bought.GetComponent<Targetable>();
    // Delivers into the output buffer, as a finished cycle would; it is the deposit that triggers
    // the scheduling.
    targetable->DropProducts(std::vector<ProductTransfer>{{"A", 1}});
    EXPECT_TRUE(kit.notifications.Log.empty());

    // A cycle of 60 s, 2 a cycle, a buffer of 24: full 720 s after each deposit, however full it is.
    system->SpawnBuilding(hq, {0, 0, 0}, 0, std::nullopt);
    targetable->DropProducts(std::vector<ProductTransfer>{{"A", 1}});
    targetable->DropProducts(std::vector<ProductTransfer>{{"A", 5}});
    // One identical line per deposit: the second one, with 5 more units in the buffer, neither
    // shortens the delay nor is skipped. The log was empty until the headquarters joined the
    // extractor.
    const std::string line = "schedule StorageFull +720 " + bought.GetComponent<Building>()->Id() + " p0 body " +
                             bought.GetComponent<Building>()->Name();
    EXPECT_EQ(kit.notifications.Log, (std::vector<std::string>{line, line}));

    bought.GetComponent<Building>()->DeconstructBuilding();
    // No time passes, so the sale of 30 s has just begun; production has to stop at its start and
    // not at its end.
    kit.Frame(0);
    EXPECT_FALSE(production->TurnOnSwitch()) << "being sold";
}

} // namespace

namespace {

/// A car as a fuel station sees it, recording its boosts.
struct Car final : ITapBoostableVehicle
{
    engine::Vec3 At{0, 0, 0};
    engine::Vec3 Towards{1, 0, 0};
    float Velocity = 10;
    // By default the car qualifies for a boost: moving, owned by the player, neither boosted nor
    // awaiting a projectile. A test spoils one of these at a time.
    bool Moving = true, Player = true, Boosted = false, Incoming = false;
    std::vector<float> Boosts;
    bool IsMoving() const override { return Moving; }
    bool IsPlayerVehicle() const override { return Player; }
    bool IsShortBoosted() const override { return Boosted; }
    bool IsBoostProjectileIncoming() const override { return Incoming; }
    // Kept, so that the station's own mark keeps the car out of later candidates, as it would in
    // the game.
    void SetBoostProjectileIncoming(bool incoming) override { Incoming = incoming; }
    engine::Vec3 Position() const override { return At; }
    engine::Vec3 Heading() const override { return Towards; }
    float Speed() const override { return Velocity; }
    // Records the length but leaves Boosted as it is, so the same car can be picked again by a
    // later roll. The test of two successive boosts needs that.
    void ShortSpeedBoost(float seconds) override { Boosts.push_back(seconds); }
};

// A station at the origin with a reach of 5 and one car 2 units away, so a roll that succeeds has
// exactly one car to choose.
struct StationFixture : FactoryFixture
{
    using E = motest::ScriptedEffects::Entry;
    FuelStationBuilding* fuel = nullptr;
    Car car;

    StationFixture()
    {
        fuel = system->SpawnBuilding(station, {0, 0, 0}, 0, std::nullopt).GetComponent<FuelStationBuilding>();
        cars = {&car};
        car.At = {2, 0, 0};
        Step(0);
    }
    // Adds an effect and does not replace an earlier one. The value is a fraction: 1 makes the
    // roll succeed every time, which keeps the tests free of chance.
    void Chance(float value)
    {
        kit.world.effects.Entries.push_back(E(QMX::Core::ApplicableGameProperty::FuelStationRandomTapBoostChance,
                                              QMX::Core::EffectValueType::Percentage, value));
    }
    // Moves the frame clock and the kit's time by the same amount, the frame clock first, so the
    // components updated in the frame already see the new time.
    void Step(double seconds)
    {
        frameClock.Advance(seconds);
        kit.Frame(seconds);
    }
};

TEST_F(StationFixture, RollsBoostOnlyWithAChanceAndTheBoostLastsByItsEffects)
{
    // Sixty seconds, long enough for a dozen rolls at one every 5 s; with no chance effect none of
    // them may send a projectile.
    for (int i = 0; i < 12; ++i)
        Step(5);
    EXPECT_TRUE(car.Boosts.empty()) << "chance 0";
    EXPECT_FALSE(car.Incoming);

    Chance(1);
    Step(5);
    EXPECT_TRUE(car.Incoming) << "a projectile is on its way";
    EXPECT_TRUE(car.Boosts.empty());
    // The projectile needs less than these 1.6 s to arrive. The boost is given on arrival and the
    // mark on the car is cleared with it.
    Step(1.6);
    EXPECT_EQ(car.Boosts, (std::vector<float>{1.5f}));
    EXPECT_FALSE(car.Incoming);

    // A percentage of 1 doubles the base length: 1.5 x (1 + 1) = 3 s. The entry names this
    // station's id, and its wide limits leave the value alone.
    kit.world.effects.Entries.push_back(E(QMX::Core::ApplicableGameProperty::FuelStationTapBoostDurationIncrease,
                                          QMX::Core::EffectValueType::Percentage, 1, -1e300, 1e300, fuel->Id()));
    Step(1);
    // Two steps are needed: the first brings the next roll, the second lets its projectile land.
    // Exactly two boosts in all shows that the station does not roll in every frame.
    Step(5);
    Step(5);
    ASSERT_EQ(car.Boosts.size(), 2u) << "one roll every 5 s";
    EXPECT_FLOAT_EQ(car.Boosts[1], 3.0f);
}

TEST_F(StationFixture, CandidatesAreMovingPlayerCarsInRangeWithoutABoostOrAProjectile)
{
    // The first five each fail one condition and meet the rest, so a check dropped from the
    // station lets exactly one wrong car through. The last keeps its defaults.
    Car stopped, far, foreign, boosted, targeted, eligible;
    stopped.Moving = false;
    far.At = {50, 0, 0};
    foreign.Player = false;
    boosted.Boosted = true;
    targeted.Incoming = true;
    cars = {&stopped, &far, &foreign, &boosted, &targeted, &eligible};
    EXPECT_EQ(fuel->Candidates(), (std::vector<ITapBoostableVehicle*>{&eligible}));
    // Marks the car at once and not on arrival; without that a second projectile could be sent to
    // it during the flight.
    fuel->TapBoostRoutine(eligible);
    EXPECT_TRUE(fuel->Candidates().empty()) << "its projectile is on its way";
}

TEST_F(StationFixture, TheProjectileLeadsTheCarAndACarGoneInFlightIsNotBoosted)
{
    car.At = {5, 5, 0};
    // Deliberately not of length 1. The lead is 17 units along the direction, 5 + 17 = 22; a
    // heading used without normalising would give 5 + 34 = 39.
    car.Towards = {2, 0, 0};
    car.Velocity = 10;
    EXPECT_EQ(FuelStationBuilding::LeadPoint(car), (engine::Vec3{22, 5, 0})) << "17 units ahead";
    // A car without a heading must be aimed at where it stands; dividing by a length of 0 would
    // spoil the point.
    car.Towards = {0, 0, 0};
    EXPECT_EQ(FuelStationBuilding::LeadPoint(car), (engine::Vec3{5, 5, 0}));

    Car leaving;
    cars = {&car, &leaving};
    fuel->TapBoostRoutine(leaving);
    // The car object still exists but has left the region's list. The station has to look the car
    // up again on arrival, because in general the pointer it started with may no longer be valid.
    cars = {&car};
    Step(2);
    EXPECT_TRUE(leaving.Boosts.empty());
}

} // namespace

namespace {

/// Templates that make a named object and record what they were asked for.
struct VisualFixture : FactoryFixture
{
    std::vector<std::string> made;
    // The returned function keeps its own copy of the name, but refers to the fixture, whose log
    // it writes. An entry reads \"Site OreExtractor\": the template's name, then the building's
    // type id.
    BuildingViewLibrary::ViewTemplate Recorder(std::string name)
    {
        return [this, name](engine::SceneObject* parent, Building& building) -> engine::SceneObject* {
            made.push_back(name + " " + building.BuildingDefinitionData().BuildingTypeId());
            // Without a parent the view becomes an object of its own in the scene, so a template
            // called with null still returns something to inspect.
            return parent ? &parent->AddChild(name) : &kit.world.Object(name);
        };
    }
    VisualFixture()
    {
        // Set after the base constructor has already built the factory; this works because the
        // factory's services point at this library, and no building has been made yet. Trade
        // centres get no details view here, which a later test relies on.
        views.ConstructionSiteTemplate = Recorder("Site");
        views.ConstructionSiteMapViewTemplate = Recorder("SitePlate");
        views.ConstructionSiteDetailsViewTemplate = Recorder("SiteDetails");
        views.GameModel = Recorder("Model");
        views.UpgradableMapView = Recorder("UpgradePlate");
        views.ExtractorBuildingDetailsViewTemplate = Recorder("ExtractorDetails");
        views.ExtractorBuildingMapViewTemplate = Recorder("ExtractorPlate");
        views.RegionAccessBuildingDetailsViewTemplate = Recorder("HqDetails");
        views.RegionAccessBuildingMapViewTemplate = Recorder("HqPlate");
        views.GenericBuildingMapViewTemplate = Recorder("GenericPlate");
    }
    // Finds derived visualisers too, such as the fuel station's, but dereferences without a check:
    // it is meant for buildings, not for arbitrary objects.
    BuildingVisualizer& Visual(engine::SceneObject& o) { return *o.GetComponent<BuildingVisualizer>(); }
};

TEST_F(VisualFixture, TheViewFollowsThePurchaseNewLoadedAndPlaced)
{
    kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 1000;
    engine::SceneObject& bought = *system->BuyBuilding(extractor, {20, 0, 0}, 0, std::nullopt);
    BuildingVisualizer& visual = Visual(bought);
    EXPECT_EQ(visual.VisualState(), BuildingState::InConstruction);
    // Made within the purchase, before any frame: first the site, then its plate. The log compares
    // the order as well.
    EXPECT_EQ(made, (std::vector<std::string>{"Site OreExtractor", "SitePlate OreExtractor"}));
    kit.Frame(60);
    EXPECT_EQ(visual.VisualState(), BuildingState::InConstruction) << "finished, waiting for its claim";
    // Asserted because the name is read from it next; the site's model has to stay until the claim
    // although the timer has run out.
    ASSERT_NE(visual.SpawnedModel(), nullptr);
    EXPECT_EQ(visual.SpawnedModel()->Name(), "Site");

    // Emptied so that the next comparison shows just what the claim creates.
    made.clear();
    bought.GetComponent<Purchasable>()->ClaimPurchase();
    kit.Frame(0);
    EXPECT_EQ(visual.VisualState(), BuildingState::Operating);
    EXPECT_EQ(made, (std::vector<std::string>{"Model OreExtractor", "UpgradePlate OreExtractor",
                                              "ExtractorPlate OreExtractor"}));
    EXPECT_EQ(visual.SpawnedModel()->Name(), "Model");

    // Loaded, it shows its saved state at once.
    P::BuildingSystemSaveModel saved = system->SaveSignal();
    made.clear();
    system->LoadSignal(saved);
    kit.Frame(0);
    ASSERT_EQ(system->SpawnedBuildings().size(), 1u);
    EXPECT_EQ(Visual(*system->SpawnedBuildings()[0]).VisualState(), BuildingState::Operating);
    // No \"Site\" entry: a building loaded as operating goes straight to its model, while a placed
    // one, as below, passes through the site.
    EXPECT_EQ(made, (std::vector<std::string>{"Model OreExtractor", "UpgradePlate OreExtractor",
                                              "ExtractorPlate OreExtractor"}));

    // Placed by the game: through the site to the model within one call.
    made.clear();
    engine::SceneObject& hqObject = system->SpawnBuilding(hq, {0, 0, 0}, 0, std::nullopt);
    EXPECT_EQ(Visual(hqObject).VisualState(), BuildingState::Operating);
    // Just the first and the last view are pinned; those between them are left open.
    EXPECT_EQ(made.front(), "Site MainRegionAccessBuilding");
    EXPECT_EQ(made.back(), "HqPlate MainRegionAccessBuilding");
}

TEST_F(VisualFixture, DetailsViewsAndTheirTutorialTriggers)
{
    std::vector<int> before = kit.tutorial;
    kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 1000;
    engine::SceneObject& host = kit.world.Object("Host");
    engine::SceneObject& building = *system->BuyBuilding(extractor, {20, 0, 0}, 0, std::nullopt);
    // The details view follows the building's state when asked: the same extractor gives the
    // site's view now and its own after the claim.
    EXPECT_EQ(Visual(building).GetDetailsView(host)->Name(), "SiteDetails") << "under construction";
    kit.Frame(60);
    building.GetComponent<Purchasable>()->ClaimPurchase();
    EXPECT_EQ(Visual(building).GetDetailsView(host)->Name(), "ExtractorDetails");

    engine::SceneObject& main = system->SpawnBuilding(hq, {0, 0, 0}, 0, std::nullopt);
    // Cleared because the purchase and the claim may have fired triggers of their own; the
    // comparison below demands exactly one, from opening the details.
    kit.tutorial.clear();
    EXPECT_EQ(Visual(main).GetDetailsView(host)->Name(), "HqDetails");
    EXPECT_EQ(kit.tutorial, (std::vector<int>{static_cast<int>(QMX::Core::TutorialTrigger::MainWarehouseDetailsOpen)}));

    // A kind whose details view the HUD has not supplied shows none.
    engine::SceneObject& centre = system->SpawnBuilding(trade, {60, 0, 0}, 0, std::nullopt);
    EXPECT_EQ(Visual(centre).GetDetailsView(host), nullptr);
}

TEST_F(VisualFixture, AClaimedUpgradeSparklesOverTheBuildingOncePerClaim)
{
    // Level limit and upgrade time are set on the shared definition before the building is
    // spawned, so it starts out upgradable; without them StartUpgrade would have nothing to run.
    hq.MaximumLevel = 5;
    hq.SharedUpgradeTime = &sixty;
    engine::SceneObject& main = system->SpawnBuilding(hq, {10, 0, 0}, 0, std::nullopt);
    BuildingVisualizer& visual = Visual(main);
    auto* upgradable = main.GetComponent<Upgradable>();
    ASSERT_NE(upgradable, nullptr);
    EXPECT_EQ(visual.SpawnedLevelUpEffect(), nullptr);
    engine::SceneObject* first = nullptr;
    for (int claim = 0; claim < 2; ++claim) {
        ASSERT_TRUE(upgradable->StartUpgrade());
        // One second past the upgrade's end, since the time is asked anew for each level and need
        // not stay at 60 s.
        kit.Frame(upgradable->UpgradeTime() + 1);
        upgradable->ClaimUpgrade();
        kit.Frame(0);
        engine::SceneObject* effect = visual.SpawnedLevelUpEffect();
        ASSERT_NE(effect, nullptr) << claim;
        EXPECT_EQ(effect->Transform().Position(), main.Transform().Position());
        EXPECT_FALSE(effect->FindChild("EndBuildingEffect")->ActiveSelf()) << "no dust without a dynamic model";
        // Kept just as an address to compare with: after the second claim the first effect may be
        // gone and must not be read through this pointer.
        if (claim == 0) first = effect;
    }
    EXPECT_NE(visual.SpawnedLevelUpEffect(), first) << "the next claim replaces the last sparkle";
    main.Destroy();
    kit.Frame(0);
    int left = 0;
    // The effect is searched among the scene's roots and not under the building, so destroying the
    // building does not remove it by itself; the visualiser has to do that.
    for (const engine::SceneObject& root : kit.world.scene.RootObjects())
        left += root.Name() == "BuildingLevelupEffect";
    EXPECT_EQ(left, 0) << "the sparkle goes with its building";
}

TEST_F(VisualFixture, AnExtractorsPileGrowsWithItsBufferAndTheRunningCycle)
{
    // A model carrying a grower of fourteen items, as the map's models do.
    views.GameModel = [this](engine::SceneObject* parent, Building&) -> engine::SceneObject* {
        engine::SceneObject& model = parent->AddChild("Model");
        engine::SceneObject& host = model.AddChild("Growers");
        // Fourteen is more than the 2 + 10 items in use, so the test also sees items that must
        // stay flat. Their scale of 2 is the full height.
        for (int i = 0; i < 14; ++i)
            host.AddChild("Grower").Transform().SetLocalScale({2, 2, 2});
        // The grower works on the children of this host, in their order; the heights read below
        // are in the same order.
        model.AddComponent<GroundGrower>().GrowersHost = &host;
        return &model;
    };
    engine::SceneObject& mine = system->SpawnBuilding(extractor, {20, 0, 0}, 0, std::nullopt);
    auto* grower = mine.GetComponentInChildren<GroundGrower>(true);
    ASSERT_NE(grower, nullptr);
    EXPECT_FLOAT_EQ(grower->OriginalScale(), 2);
    // Two units buffered and a cycle of ten half done: two full items, ten half grown, the rest flat.
    auto* production = mine.GetComponent<ProductExtractor>();
    mine.GetComponent<Targetable>()->DropProducts(std::vector<ProductTransfer>{{"A", 2}});
    kit.Frame(0); // switched on as it operates
    // Half of the extractor's 60 s cycle. The empty frame before it lets production switch on, and
    // the one after it lets the pile take up the new progress.
    kit.Frame(30);
    kit.Frame(0);
    ASSERT_FLOAT_EQ(production->ProductionAmount(), 10);
    // Taken from the running work and not written as 1, because the heights are compared exactly
    // further down and the progress may be off by a rounding error.
    const float half = 2 * production->Work()->Progress();
    EXPECT_NEAR(half, 1, 0.01);
    std::vector<float> heights;
    for (const engine::SceneObject& item : grower->GrowersHost->Children())
        heights.push_back(item.Transform().LocalScale().y);
    // All fourteen start as half grown; then the two stored units are set to full height and the
    // two beyond 2 + 10 = 12 to zero.
    std::vector<float> expected(14, half);
    expected[0] = expected[1] = 2;
    expected[12] = expected[13] = 0;
    EXPECT_EQ(heights, expected);
}

TEST_F(VisualFixture, ACropFarmsFieldGrowsWithItsBufferAndTheRunningCycle)
{
    views.GameModel = [this](engine::SceneObject* parent, Building&) -> engine::SceneObject* {
        engine::SceneObject& model = parent->AddChild("Model");
        auto& crops = model.AddChild("CropField").AddComponent<CropsRenderer>();
        // Builds the blades before the grower is attached, so that the field has geometry to grow.
        crops.RegenerateMesh();
        model.AddComponent<CropGrower>().Crops = &crops;
        return &model;
    };
    engine::SceneObject& farm = system->SpawnBuilding(extractor, {20, 0, 0}, 0, std::nullopt);
    auto* grower = farm.GetComponentInChildren<CropGrower>(true);
    ASSERT_NE(grower, nullptr);
    CropsRenderer& crops = *grower->Crops;
    kit.Frame(0);
    EXPECT_FLOAT_EQ(crops.GrowProgress(), 0) << "an empty buffer and no work yet";
    // Two units in a buffer of 120 and a cycle of ten half done: (2 + 0.5 x 10) / 120.
    auto* production = farm.GetComponent<ProductExtractor>();
    farm.GetComponent<Targetable>()->DropProducts(std::vector<ProductTransfer>{{"A", 2}});
    kit.Frame(0);
    kit.Frame(30);
    kit.Frame(0);
    // The ore is of tier 0, which gives the buffer of 120 that the growth is divided by.
    ASSERT_EQ(farm.GetComponent<StorageBuffer>()->BufferSize(), 120);
    // About 7 / 120, or 0.058. It is computed from the work's real progress, so that the grower
    // and the field can be compared closely, while the rounded figure is checked with a tolerance.
    const float expected = (2 + production->Work()->Progress() * 10) / 120;
    EXPECT_NEAR(expected, 7.0f / 120, 1e-3);
    EXPECT_FLOAT_EQ(grower->Growth(), expected);
    EXPECT_FLOAT_EQ(crops.GrowProgress(), expected);
    // Three indices a blade, one triangle each: a low growth lowers the blades but must not leave
    // any out.
    EXPECT_EQ(crops.Geometry().Indices.size(), crops.BladeCount() * 3) << "every blade stands";
    // Without its field the grower does nothing.
    crops.Object().DestroyImmediate();
    // The field was destroyed at once, so the reference above is no longer usable. The grower has
    // to notice that its field is gone instead of updating it.
    kit.Frame(1);
    EXPECT_FALSE(grower->Crops);
}

TEST_F(VisualFixture, EntrancesAreTapTargetsAndSelectableTargetsHighlightByKind)
{
    struct Case
    {
        const BuildingDefinition* definition;
        bool visualised;
        // The highlight's size for kinds with a visualiser; the 0 of the others is never compared.
        float scale;
    } const cases[] = {
        {&hq, true, 1},           {&station, true, 1},     {&extractor, true, 1.25f},
        {&processor, true, 1.5f}, {&wholesaler, false, 0}, {&trade, false, 0},
    };
    float x = 0;
    for (const Case& c : cases) {
        const std::string& type = c.definition->BuildingTypeId();
        // The entrance lies 5 units above the building, so a banner placed at the building itself
        // would be noticed.
        engine::SceneObject& building = system->SpawnBuilding(*c.definition, {x, 0, 0}, 0, engine::Vec3{x, 5, 0});
        // Moved on before the loop can continue early, so each building gets its own place. The
        // checks below therefore speak of this building's entrance as x - 40.
        x += 40;
        auto* visual = building.GetComponent<TargetableVisualizer>();
        // Compares presence with expectation, so a null passes for kinds without a visualiser; the
        // line below then skips them.
        ASSERT_EQ(visual != nullptr, c.visualised) << type;
        if (!visual) continue;
        EXPECT_FLOAT_EQ(visual->HighlightScale(), c.scale) << type;
        ASSERT_NE(visual->EntranceBanner(), nullptr) << type;
        EXPECT_EQ(visual->EntranceBanner()->Name(), "Entrance to " + building.Name());
        EXPECT_EQ(visual->EntranceBanner()->Transform().Position(), (engine::Vec3{x - 40, 5, 0})) << "at the entrance";
        engine::SceneObject* tap = visual->EntranceTapTarget();
        ASSERT_NE(tap, nullptr) << type;
        EXPECT_EQ(tap->Name(), "Entrance2D to " + building.Name());
        EXPECT_EQ(tap->Layer(), 18);
        auto* circle = tap->GetComponent<engine::CircleCollider2D>();
        ASSERT_NE(circle, nullptr);
        EXPECT_TRUE(circle->IsTrigger()) << "an entrance blocks no placement";
        // A tap on the entrance or on the building's own body finds the building's targetable.
        auto* targetable = building.GetComponent<Targetable>();
        EXPECT_EQ(TargetableVisualizer::TargetableOf(*circle), targetable);
        // A collider on a child object: the lookup has to climb from the collider to the building
        // to find the targetable.
        auto& body = building.AddChild("Body").AddComponent<engine::BoxCollider2D>();
        EXPECT_EQ(TargetableVisualizer::TargetableOf(body), targetable);

        // Selectable twice: one highlight; not selectable: none.
        targetable->SetCanBeSelected(true);
        targetable->SetCanBeSelected(true);
        ASSERT_NE(visual->TargetHighlight(), nullptr) << type;
        EXPECT_FLOAT_EQ(visual->TargetHighlight()->Transform().LocalScale().x, c.scale);
        // The pointer above would not show a highlight that was made twice and lost sight of, so
        // the children are counted.
        int highlights = 0;
        for (const engine::SceneObject& child : building.Children())
            highlights += child.Name() == "TargetHighlight";
        EXPECT_EQ(highlights, 1) << type;
        targetable->SetCanBeSelected(false);
        // Checked without a frame in between: the visualiser must let go of the highlight at once,
        // whenever the object itself is removed.
        EXPECT_EQ(visual->TargetHighlight(), nullptr) << type;

        // Here x already belongs to the next building, so the entrance moves 40 units sideways as
        // well as up, and the banner has to follow without a frame.
        targetable->SetEntrancePosition({x, 9, 0});
        EXPECT_EQ(visual->EntranceBanner()->Transform().Position(), (engine::Vec3{x, 9, 0})) << "follows its entrance";
    }
    engine::SceneObject& elsewhere = kit.world.Object("Elsewhere");
    // A circle that belongs to no building yields null, so a tap on it can be told from a tap on
    // an entrance.
    EXPECT_EQ(TargetableVisualizer::TargetableOf(elsewhere.AddComponent<engine::CircleCollider2D>()), nullptr);
}

TEST_F(VisualFixture, TheLibraryDressesEveryEntranceBannerWithItsOwner)
{
    std::vector<std::string> dressed;
    // Installed before the spawn, because the banner is dressed while the building is being made;
    // a template set later would miss it.
    views.BuildingEntranceBannerTemplate = [&](engine::SceneObject& banner, Targetable& targetable) {
        dressed.push_back(banner.Name() + " for " + targetable.RelatedObjectId());
    };
    engine::SceneObject& building = system->SpawnBuilding(hq, {0, 0, 0}, 0, engine::Vec3{0, 5, 0});
    ASSERT_EQ(dressed.size(), 1u);
    EXPECT_EQ(dressed[0],
              "Entrance to " + building.Name() + " for " + building.GetComponent<Targetable>()->RelatedObjectId());
}

TEST_F(VisualFixture, SelectionHighlightsOnceAndAStationShowsEveryStationsRange)
{
    engine::SceneObject& a = system->SpawnBuilding(station, {0, 0, 0}, 0, std::nullopt);
    system->SpawnBuilding(station, {30, 0, 0}, 0, std::nullopt);
    system->SpawnBuilding(station, {60, 0, 0}, 0, std::nullopt);
    system->SpawnBuilding(trade, {90, 0, 0}, 0, std::nullopt);
    // The cast holds because a station's visualiser is a FuelStationVisualizer; for another kind
    // it would be undefined behaviour.
    auto& visual = static_cast<FuelStationVisualizer&>(Visual(a));
    visual.SelectMapObject();
    visual.SelectMapObject();
    ASSERT_NE(visual.SpawnedSelectionHighlight(), nullptr);
    ASSERT_NE(visual.OwnRangeIndicator(), nullptr);
    // Three stations less the selected one; the trade centre has no range and adds none. The
    // second selection must not double them.
    EXPECT_EQ(visual.OtherRangeIndicatorCount(), 2u) << "three ranges in all";
    int ranges = 0;
    for (const auto& child : a.Children())
        ranges += child.Name() == "RangeIndicator";
    EXPECT_EQ(ranges, 1) << "its own, once";

    visual.DeselectMapObject();
    // The indicators are asked for after a frame of zero seconds, which gives the removal its turn
    // without letting time pass.
    kit.Frame(0);
    EXPECT_EQ(visual.SpawnedSelectionHighlight(), nullptr);
    EXPECT_EQ(visual.OwnRangeIndicator(), nullptr);
    EXPECT_EQ(visual.OtherRangeIndicatorCount(), 0u);
}

/// The HUD's mode requests, as the game declares them before any region is built.
struct SelectionFixture : VisualFixture
{
    SelectionFixture()
    {
        // The base constructors have made the system but no building, so both requests are
        // declared before the first visualiser that listens for them.
        kit.bus.Declare<QMX::Core::StartObjectDetailsViewSignal>(true);
        kit.bus.Declare<QMX::Core::StartMapViewSignal>(true);
    }
    void OpenDetails(engine::SceneObject& o)
    {
        // The request goes to all buildings over the bus; each visualiser compares the object with
        // its own and selects or deselects itself.
        kit.bus.Fire(QMX::Core::StartObjectDetailsViewSignal{{engine::Ref<engine::SceneObject>(&o), std::nullopt}});
    }
    // False for a hidden plate and for a missing one alike. A test that needs to know the plate
    // exists has to check SpawnedMapView as well.
    static bool PlateShown(BuildingVisualizer& v) { return v.SpawnedMapView() && v.SpawnedMapView()->ActiveSelf(); }
};

TEST_F(SelectionFixture, OpeningDetailsSelectsThatBuildingOnlyAndTheMapLetsGo)
{
    engine::SceneObject& a = system->SpawnBuilding(station, {0, 0, 0}, 0, std::nullopt);
    system->SpawnBuilding(station, {30, 0, 0}, 0, std::nullopt);
    engine::SceneObject& main = system->SpawnBuilding(hq, {60, 0, 0}, 0, std::nullopt);
    auto& stationVisual = static_cast<FuelStationVisualizer&>(Visual(a));
    BuildingVisualizer& hqVisual = Visual(main);
    ASSERT_TRUE(PlateShown(stationVisual) && PlateShown(hqVisual));

    OpenDetails(a);
    EXPECT_TRUE(stationVisual.IsSelected());
    EXPECT_NE(stationVisual.SpawnedSelectionHighlight(), nullptr);
    EXPECT_FALSE(PlateShown(stationVisual)) << "the plate gives way to the details";
    EXPECT_NE(stationVisual.OwnRangeIndicator(), nullptr);
    // There are two stations, so the selected one shows its own range and one other.
    EXPECT_EQ(stationVisual.OtherRangeIndicatorCount(), 1u);
    EXPECT_FALSE(hqVisual.IsSelected());
    EXPECT_TRUE(PlateShown(hqVisual));

    // The details of another building move the selection there.
    OpenDetails(main);
    // The old selection's highlight and range are checked after a frame, while the selection of
    // the headquarters replaces that of the station through the same request.
    kit.Frame(0);
    EXPECT_FALSE(stationVisual.IsSelected());
    EXPECT_EQ(stationVisual.SpawnedSelectionHighlight(), nullptr);
    EXPECT_EQ(stationVisual.OwnRangeIndicator(), nullptr);
    EXPECT_TRUE(PlateShown(stationVisual));
    EXPECT_TRUE(hqVisual.IsSelected());
    EXPECT_FALSE(PlateShown(hqVisual));

    // Back on the map nothing stays selected.
    kit.bus.Fire(QMX::Core::StartMapViewSignal{});
    kit.Frame(0);
    EXPECT_FALSE(hqVisual.IsSelected());
    EXPECT_EQ(hqVisual.SpawnedSelectionHighlight(), nullptr);
    EXPECT_TRUE(PlateShown(hqVisual) && PlateShown(stationVisual));
}

TEST_F(SelectionFixture, APlateMadeWhileSelectedStaysHiddenUntilTheDeselection)
{
    kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 1000;
    engine::SceneObject& bought = *system->BuyBuilding(extractor, {20, 0, 0}, 0, std::nullopt);
    BuildingVisualizer& visual = Visual(bought);
    OpenDetails(bought);
    // The plate hidden here is the construction site's. The claim below replaces it, and the new
    // one has to take over the hidden state.
    ASSERT_FALSE(PlateShown(visual));
    kit.Frame(60);
    bought.GetComponent<Purchasable>()->ClaimPurchase();
    kit.Frame(0);
    ASSERT_EQ(visual.VisualState(), BuildingState::Operating);
    // Shows that the plate exists, which PlateShown alone could not tell from its absence.
    ASSERT_NE(visual.SpawnedMapView(), nullptr);
    EXPECT_EQ(visual.SpawnedMapView()->Name(), "ExtractorPlate");
    EXPECT_FALSE(PlateShown(visual)) << "claimed while its details are open";
    kit.bus.Fire(QMX::Core::StartMapViewSignal{});
    // No frame has passed since the request: the plate returns as the signal is handled.
    EXPECT_TRUE(PlateShown(visual));
}

} // namespace
