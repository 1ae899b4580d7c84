// Buildable rings around cities and which area owns which processor.

#include <gtest/gtest.h>

#include "core/contracts/HudSignals.hpp"
#include "core/geometry/geos/Geometry.hpp"
#include "mapobjects/buildings/BuildingKinds.hpp"
#include "mapobjects/cities/CityArea.hpp"
#include "mapobjects/cities/CityAreaVisualController.hpp"
#include "mapobjects/cities/CitySystem.hpp"
#include "mapobjects/components/MapObjectsTestKit.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "mapobjects/production/Purchasable.hpp"

namespace {

using namespace QMX::MapObjects;
using QMX::World::GeoFeature;

// The rank text picks the city's size and with it the distances the tests measure: a small city
// has radius 14, a big one 18. Population and area are fixed, since no test here checks them.
GeoFeature Feature(int64_t id, const char* name, const char* rank, double x, double y)
{
    GeoFeature f;
    f.Geometry = QMX::Core::Geometry::MakePoint({x, y});
    f.Attributes = {{"id", id}, {"name", name}, {"pop", 10}, {"area", 1.0}, {"rank", rank}};
    return f;
}

// A region object that carries both the area registry and the city system. Spawn adds cities and
// Processor adds buildings, but a building gains an owner only when a test hands the buildings
// list to the registry. The initialisers of regionObject and registry use world, so world has to
// stay declared above them.
struct AreaFixture : ::testing::Test
{
    CityDefinition small, medium, large;
    ProductProcessorBuildingDefinition bakery;
    CustomPurchasableDefinition cost{0, 0, QMX::Core::CurrencyType::Money, 0};
    motest::World world;
    engine::SignalBus bus;
    /// The areas' billboards, as "<city> <owned> / <most>".
    std::vector<std::string> billboards;
    CityViewLibrary views;
    engine::SceneObject* regionObject = &world.Object("Region");
    CityAreaRegistry* registry = &regionObject->AddComponent<CityAreaRegistry>();
    std::unique_ptr<CityFactory> factory;
    CitySystem* system = nullptr;
    std::vector<engine::SceneObject*> buildings;

    AreaFixture()
    {
        for (CityDefinition* d : {&small, &medium, &large})
            d->SetName("City");
        bakery.SetName("Bakery");
        bus.Declare<QMX::Core::StartConstructionPlacementViewSignal>(true);
        bus.Declare<QMX::Core::StartMapViewSignal>(true);
        // Runs when an area spawns its map view, so each entry holds the counts of that moment and
        // an area that spawns no view leaves no entry. The library is passed on by pointer, which
        // is why it is a member and not a local.
        views.CityAreaMapViewTemplate = [this](engine::SceneObject& tracked, const CityArea& area) {
            billboards.push_back(area.OwnerCity()->Name() + " " +
                                 std::to_string(area.ProductProcessorBuildingsOwned()) + " / " +
                                 std::to_string(area.MaxProcessorBuildingsOwned()));
            return &tracked.AddChild("Billboard");
        };
        CityFactoryServices s;
        s.Visuals.Views = &views;
        s.Visuals.Bus = &bus;
        s.Products = &world.products;
        s.ProductFactory = &world.factory;
        s.Ids = &world.ids;
        s.Bus = &bus;
        s.AreaRegistry = registry;
        factory = std::make_unique<CityFactory>(s, CityLibrary{&small, &medium, &large});
        system = &regionObject->AddComponent<CitySystem>(*factory, nullptr);
    }

    // Spawns one city per call, so Areas() follows the order of the calls and the tests can take
    // West as 0 and East as 1. The feature lives only until the return, while the city is part of
    // the scene and its reference stays valid.
    City& Spawn(GeoFeature feature)
    {
        std::vector<GeoFeature> one;
        one.push_back(std::move(feature));
        return *system->SpawnCitiesFromGeoData({&one[0]}, *regionObject)[0];
    }

    // Only the entrance is placed; the object itself stays where it was made, so what the tests
    // see of ownership comes from the entrance. The id matters too, as it decides who is served
    // first.
    void Processor(const std::string& id, engine::Vec2 entrance)
    {
        auto& object = world.Object("Bakery_" + id);
        object.AddComponent<Purchasable>(ProductionServices{}).Initialize(cost);
        object.AddComponent<ProductProcessorBuilding>(BuildingServices{}).Initialize(id, bakery);
        auto& targetable = object.AddComponent<RegionalTargetable>(world.factory, nullptr, nullptr);
        targetable.Initialize(id);
        targetable.SetEntrancePosition({entrance.x, entrance.y, 0});
        buildings.push_back(&object);
    }
};

// With radius 18 the ring runs from 18 + 18 = 36 to 3 × 18 + 3 = 57. The three probes at 20, 40
// and 58 fall inside it, on it and just past it.
TEST_F(AreaFixture, TheBuildableRingOfABigCity)
{
    City& city = Spawn(Feature(1, "Bb", "big", 0, 0));
    ASSERT_EQ(registry->Areas().size(), 1u);
    EXPECT_EQ(registry->Areas()[0]->Object().Name(), "Bb - buildable area");
    EXPECT_EQ(registry->Areas()[0]->OwnerCity(), &city);
    EXPECT_FALSE(registry->IsAcceptableProcessorEntrance({20, 0})) << "inside radius + 18";
    EXPECT_TRUE(registry->IsAcceptableProcessorEntrance({40, 0}));
    EXPECT_FALSE(registry->IsAcceptableProcessorEntrance({58, 0})) << "beyond 3 × radius + 3";
}

// Two small cities 80 apart, each reaching 3 × 14 + 3 = 45, so their areas overlap around x = 40.
// Each has room for one processor, which makes the order of handling decide the result.
TEST_F(AreaFixture, ProcessorsTakeAreasInIdOrderNearestFirst)
{
    Spawn(Feature(1, "West", "small", 0, 0));
    Spawn(Feature(2, "East", "small", 80, 0));
    // Both areas cover x = 40; at equal distance the city whose name sorts first takes the building.
    Processor("b", {40, 0});
    // Added second but handled first. It is about 40.01 from both centres, so the tie goes to East
    // by name.
    Processor("a", {40, 1});
    // Only West is in reach here: East is 110 away, well past 45.
    Processor("c", {-30, 0});
    registry->RefreshOwnershipDelayed(buildings);
    EXPECT_EQ(registry->GetProcessorCountForArea(*registry->Areas()[0]), 0) << "not before the next frame";
    // The delayed refresh is carried out by this update, so the counts may be read only after it.
    world.scenes.Update();
    CityArea* west = registry->Areas()[0];
    CityArea* east = registry->Areas()[1];
    // "a" goes first (ids in order) and gets East; "b" then finds East full and takes West.
    EXPECT_EQ(east->ProductProcessorBuildingsOwned(), 1);
    EXPECT_EQ(west->ProductProcessorBuildingsOwned(), 1);
    EXPECT_FALSE(west->CanFitAdditionalProductProcessorBuilding());
    EXPECT_EQ(registry->FindFreeOwningCityForEntrance({-30, 0}), nullptr) << "\"c\" owns nothing: West is full";
}

TEST_F(AreaFixture, ABigCityOwnsOneProcessor)
{
    City& city = Spawn(Feature(1, "Big", "big", 0, 0));
    EXPECT_EQ(registry->Areas()[0]->MaxProcessorBuildingsOwned(), 1);
    EXPECT_EQ(city.CityAreaRadius(), 57);
}

// The cities are 200 apart and reach 45 each, so a point has at most one candidate. Naming a new
// point moves the highlight and does not add a second one, and no point at all clears it.
TEST_F(AreaFixture, PlacementHighlightsTheAreaThatWouldOwnTheProcessor)
{
    Spawn(Feature(1, "West", "small", 0, 0));
    Spawn(Feature(2, "East", "small", 200, 0));
    CityArea* west = registry->Areas()[0];
    CityArea* east = registry->Areas()[1];
    registry->HighlightOwnerOf(engine::Vec2{190, 30});
    EXPECT_FALSE(west->IsHighlighted());
    EXPECT_TRUE(east->IsHighlighted());
    registry->HighlightOwnerOf(engine::Vec2{10, 30});
    EXPECT_TRUE(west->IsHighlighted());
    EXPECT_FALSE(east->IsHighlighted());
    registry->HighlightOwnerOf(std::nullopt);
    EXPECT_FALSE(west->IsHighlighted());
    EXPECT_FALSE(east->IsHighlighted());
}

TEST_F(AreaFixture, WhileAProcessorIsPlacedTheAreasShowWithTheirCountsUntilTheMapComesBack)
{
    Spawn(Feature(1, "West", "small", 0, 0));
    Spawn(Feature(2, "East", "small", 200, 0));
    CityArea* west = registry->Areas()[0];
    CityArea* east = registry->Areas()[1];
    // An area can own a building closer in than its buildable ring: 30 is less than 14 + 18 = 32,
    // yet West counts it below.
    Processor("a", {30, 0});
    // This form takes effect at once, with no scene update in between.
    registry->RefreshOwnership(buildings);
    // Covers both ways of being hidden, having no highlight object and having an inactive one.
    const auto shown = [](CityArea* a) { return a->HighlightObject() && a->HighlightObject()->ActiveSelf(); };
    ASSERT_FALSE(shown(west) || shown(east)) << "hidden on the map";

    // A building that needs no city area shows none.
    ProductExtractorBuildingDefinition mine;
    mine.RequiredTraitsMask = static_cast<int32_t>(TraitMask::Resources);
    bus.Fire(QMX::Core::StartConstructionPlacementViewSignal{&mine});
    EXPECT_FALSE(shown(west) || shown(east));
    EXPECT_TRUE(billboards.empty());

    // The same definition the standing building was made from; only now does it ask for a city
    // area, so the next signal brings the areas up.
    bakery.RequiredTraitsMask = static_cast<int32_t>(TraitMask::CityArea);
    bus.Fire(QMX::Core::StartConstructionPlacementViewSignal{&bakery});
    EXPECT_TRUE(shown(west) && shown(east));
    EXPECT_EQ(billboards, (std::vector<std::string>{"West 1 / 1", "East 0 / 1"}));
    EXPECT_NE(west->SpawnedMapView(), nullptr);
    EXPECT_FALSE(west->Visual()->IsBuildingAllowed()) << "West owns its one processor";
    EXPECT_TRUE(east->Visual()->IsBuildingAllowed());
    // The inner edge of the ring over the outer one: 32 / 45, about 0.71.
    EXPECT_FLOAT_EQ(east->Visual()->FloorRatio(), (14.0f + 18) / 45);
    registry->HighlightOwnerOf(engine::Vec2{190, 30});
    EXPECT_TRUE(east->Visual()->IsHighlighted());

    bus.Fire(QMX::Core::StartMapViewSignal{});
    EXPECT_FALSE(shown(west) || shown(east));
    EXPECT_EQ(east->SpawnedMapView(), nullptr);
    EXPECT_FALSE(east->IsHighlighted() || east->Visual()->IsHighlighted());

    // Its processor sold, West has room again at the next placement.
    buildings.clear();
    // Ownership is worked out anew from the list passed in, so an empty list brings West back to
    // 0.
    registry->RefreshOwnership(buildings);
    // The views were dropped with the map signal and are spawned again, so old entries would mix
    // with the new ones.
    billboards.clear();
    bus.Fire(QMX::Core::StartConstructionPlacementViewSignal{&bakery});
    EXPECT_TRUE(west->Visual()->IsBuildingAllowed());
    EXPECT_EQ(billboards, (std::vector<std::string>{"West 0 / 1", "East 0 / 1"}));
}

} // namespace
