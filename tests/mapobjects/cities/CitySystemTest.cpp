// Cities from city features: seeded turns and entrances, area radii, sub-cities, the save order and rebuilding
// without random draws; and the committed cities of DE-BY.

#include <gtest/gtest.h>

#include <filesystem>

#include "core/contracts/Tutorial.hpp"
#include "core/contracts/TutorialMarks.hpp"
#include "core/geometry/geos/Geometry.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/time/Clocks.hpp"
#include "mapobjects/buildings/TargetableVisualizer.hpp"
#include "mapobjects/cities/CitySystem.hpp"
#include "mapobjects/components/MapObjectsTestKit.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageFulfillmentTracker.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"
#include "persistence/encoding/SaveSerializer.hpp"
#include "support/fakes/FakeRegion.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/atlas/AtlasRegion.hpp"
#include "world/atlas/IWorldDataSource.hpp"
#include "world/geodata/StorageConstants.hpp"

namespace {

using namespace QMX::MapObjects;
namespace P = QMX::Persistence;
namespace Core = QMX::Core;
using QMX::World::GeoFeature;

// The parent key is left out altogether when no parent is given, not written with an empty value.
GeoFeature Feature(int64_t id, const char* name, const char* rank, double x, double y, int pop = 100,
                   std::optional<int64_t> parent = std::nullopt)
{
    GeoFeature f;
    f.Geometry = QMX::Core::Geometry::MakePoint({x, y});
    f.Attributes = {{"id", id}, {"name", name}, {"pop", pop}, {"area", 12.5}, {"rank", rank}};
    if (parent) f.Attributes["parent"] = *parent;
    return f;
}

// Moves each feature into the vector in argument order. A braced initialiser list would copy them,
// as its elements are const. Arguments are moved from even when they are named variables, so pass
// temporaries.
template <class... F> std::vector<GeoFeature> List(F&&... features)
{
    std::vector<GeoFeature> out;
    (out.push_back(std::move(features)), ...);
    return out;
}

// Holds what a city factory needs and builds one, but spawns nothing by itself. Tests put a system
// on top with System, then feed it features through Pointers. The definitions and world come
// before the factory because the factory is given pointers to them.
struct CityFixture : ::testing::Test
{
    qmxtest::FakeRegion region{3};
    CityDefinition small, medium, large;
    motest::World world;
    engine::SignalBus bus;
    // Each point for which a road node was looked up. Its size tells whether entrances were drawn
    // or taken from a save.
    std::vector<engine::Vec2> asked;
    std::unique_ptr<CityFactory> factory;
    engine::SceneObject* regionObject = nullptr;

    CityFixture()
    {
        // The main city announces itself to the tutorial as it is made.
        bus.Declare<QMX::Core::PointableObjectSpawnedSignal>(true);
        bus.Declare<QMX::Core::TutorialUnmaskElementSpawnedSignal>(true);
        small.SetName("SmallCity");
        medium.SetName("MediumCity");
        large.SetName("LargeCity");
        // Only the large definition gets an icon, so a city showing it must have been made from
        // that definition.
        large.IconEmoji = "🏙️";
        factory = MakeFactory();
        regionObject = &world.Object("Region");
    }

    // The state of the seeded draws belongs to the factory: two factories from here start from the
    // same point, while one factory used twice goes on where it stopped. They all write to the
    // same asked list.
    std::unique_ptr<CityFactory> MakeFactory()
    {
        CityFactoryServices s;
        s.Products = &world.products;
        s.ProductFactory = &world.factory;
        s.Ids = &world.ids;
        s.Bus = &bus;
        // Nodes sit on whole kilometres.
        s.ClosestRoadNode = [this](engine::Vec2 p) {
            // Noted before rounding, so the list holds the points as the factory chose them.
            asked.push_back(p);
            return engine::Vec3{std::round(p.x), std::round(p.y), 0};
        };
        return std::make_unique<CityFactory>(s, CityLibrary{&small, &medium, &large});
    }

    // Adds a fresh child on each call, so several systems can stand side by side under one region
    // object. The system works with the factory passed in, so that factory has to outlive its use.
    CitySystem& System(CityFactory& f) { return regionObject->AddChild("Cities").AddComponent<CitySystem>(f, &region); }

    // The pointers lead into the given vector and keep its order. They are good only while that
    // vector lives and does not grow.
    static std::vector<const GeoFeature*> Pointers(const std::vector<GeoFeature>& features)
    {
        std::vector<const GeoFeature*> out;
        for (const GeoFeature& f : features)
            out.push_back(&f);
        return out;
    }
};

// The area radius is three times the city radius plus 3: 26 gives 81, 18 gives 57 and 14 gives 45.
// The arrays below are matched by index, so the cities must come back in the order of their
// features.
TEST_F(CityFixture, AreaRadiiTypesAndSubCities)
{
    std::vector<GeoFeature> features =
        List(Feature(1, "Zz", "main", 0, 0), Feature(2, "Bb", "big", 100, 0), Feature(3, "Aa", "small", 200, 0));
    CitySystem& system = System(*factory);
    auto cities = system.SpawnCitiesFromGeoData(Pointers(features), *regionObject);
    ASSERT_EQ(cities.size(), 3u);
    const float radii[] = {81, 57, 45};
    const char* types[] = {"city.main", "city.big", "city.small"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cities[i]->CityAreaRadius(), radii[i]);
        EXPECT_EQ(cities[i]->AnalyticalType(), types[i]);
    }
    EXPECT_EQ(cities[0]->Object().Name(), "Zz_" + cities[0]->Id());
    EXPECT_EQ(cities[0]->Icon(), "🏙️");
    EXPECT_EQ(cities[0]->Population(), 100);

    // Joins the city without becoming a spawned one. The absorbed figure is the 1200 of the
    // sub-city alone; the city's own 100 is not part of it.
    cities[0]->AddSubCity(QMX::World::CityProps(Feature(9, "Sub", "outer", 1, 1, 1200)));
    EXPECT_EQ(cities[0]->AbsorbedPopulation(), 1200);
    EXPECT_EQ(cities[0]->AbsorbedCities().size(), 1u);
}

// The features are listed out of rank order on purpose, so that the saved order cannot come from
// the input. Aa and Ab share a rank and are told apart by name. The rest of the test loads those
// bytes twice, with the same features and then with changed ones.
TEST_F(CityFixture, SavedByRankThenNameAndRebuiltWithoutDraws)
{
    std::vector<GeoFeature> features = List(Feature(3, "Aa", "small", 200, 0), Feature(1, "Zz", "main", 0, 0),
                                            Feature(2, "Bb", "big", 100, 0), Feature(4, "Ab", "small", 300, 0));
    CitySystem& system = System(*factory);
    auto cities = system.SpawnCitiesFromGeoData(Pointers(features), *regionObject);
    P::CitySystemSaveModel saved = system.SaveSignal();
    std::vector<std::string> order;
    for (const auto& c : *saved.Cities)
        order.push_back(*c->Name);
    EXPECT_EQ(order, (std::vector<std::string>{"Zz", "Bb", "Aa", "Ab"}));

    // Entrances lie on the nodes nearest a point half the radius out from the centre.
    for (City* c : cities) {
        const engine::Vec3 entrance = c->GetComponent<RegionalTargetable>()->EntrancePosition();
        // Road nodes sit on whole numbers, so a fractional entrance would mean the node was not
        // used.
        EXPECT_EQ(entrance.x, std::round(entrance.x));
        const float dx = entrance.x - c->Position().x, dy = entrance.y - c->Position().y;
        // Rounding shifts a point by up to 0.5 on each axis, about 0.71 in all, and the extra 1.0
        // leaves room for that. For a small city the limit is 7 + 1 = 8.
        EXPECT_LE(std::hypot(dx, dy), c->Properties().Radius() * 0.5f + 1.0f);
    }

    const auto bytes = P::SaveSerializer::Serialize(saved);
    engine::SceneObject& later = world.Object("Later");
    CitySystem& rebuilt = later.AddComponent<CitySystem>(*factory, &region);
    // Counted after the first spawn, so that only lookups made by the load can change the figure.
    const std::size_t askedBefore = asked.size();
    auto again =
        rebuilt.LoadSignal(P::SaveSerializer::Deserialize<P::CitySystemSaveModel>(bytes), Pointers(features), later);
    EXPECT_EQ(asked.size(), askedBefore) << "no entrance drawn";
    ASSERT_EQ(again.size(), 4u);
    // The save is sorted by rank, yet the loaded cities come back in feature order, which is why
    // the same index can be compared on both sides.
    for (std::size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i]->Id(), cities[i]->Id());
        EXPECT_EQ(again[i]->Name(), cities[i]->Name());
        EXPECT_EQ(again[i]->Object().Transform().LocalRotation(), cities[i]->Object().Transform().LocalRotation());
        EXPECT_EQ(again[i]->GetComponent<RegionalTargetable>()->EntrancePosition(),
                  cities[i]->GetComponent<RegionalTargetable>()->EntrancePosition());
    }
    P::CitySystemSaveModel second = rebuilt.SaveSignal();
    // Equal bytes cover the fields not compared one by one above, and show that saving a loaded
    // system does not reorder it.
    EXPECT_EQ(P::SaveSerializer::Serialize(second), bytes);

    // A feature the save lacks is made new; a saved city without its feature is left out.
    std::vector<GeoFeature> changed = List(Feature(1, "Zz", "main", 0, 0), Feature(7, "New", "small", 50, 50));
    engine::SceneObject& third = world.Object("Third");
    CitySystem& changedSystem = third.AddComponent<CitySystem>(*factory, &region);
    auto mixed = changedSystem.LoadSignal(P::SaveSerializer::Deserialize<P::CitySystemSaveModel>(bytes),
                                          Pointers(changed), third);
    // Of the four saved cities only Zz still has a feature, and New is added: 1 + 1 = 2. Zz was
    // second in the first feature list, hence cities[1] below.
    ASSERT_EQ(mixed.size(), 2u);
    EXPECT_EQ(mixed[0]->Id(), cities[1]->Id());
    EXPECT_EQ(mixed[1]->Name(), "New");
}

// A target made on spawning could be lost or doubled on loading, so both paths are run and
// searched alike.
TEST_F(CityFixture, OnlyTheMainCityIsATutorialTargetNewAndLoaded)
{
    std::vector<GeoFeature> features =
        List(Feature(1, "Zz", "main", 0, 0), Feature(2, "Bb", "big", 100, 0), Feature(3, "Aa", "small", 200, 0));
    CitySystem& system = System(*factory);
    system.SpawnCitiesFromGeoData(Pointers(features), *regionObject);
    P::CitySystemSaveModel saved = system.SaveSignal();
    const auto bytes = P::SaveSerializer::Serialize(saved);
    // A separate root keeps the loaded cities out of the search under regionObject, where they
    // would count as a second main city.
    engine::SceneObject& later = world.Object("Later");
    later.AddComponent<CitySystem>(*factory, &region)
        .LoadSignal(P::SaveSerializer::Deserialize<P::CitySystemSaveModel>(bytes), Pointers(features), later);
    for (const engine::SceneObject* root : {regionObject, &later}) {
        const auto found = QMX::Core::FindPointables(*root, QMX::Core::PointableObjectId::MainCity);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0]->PointerType(), QMX::Core::PointablePointerType::Tap);
        EXPECT_EQ(found[0]->GetComponent<City>()->Name(), "Zz");
        // The search above asks for one id only. This one counts pointable objects of any id, so a
        // target wrongly put on another city would show up here.
        EXPECT_EQ(root->GetComponentsInChildren<QMX::Core::PointableObject>(true).size(), 1u)
            << "the other cities carry none";
    }
}

// Compares the turn of city Two in three histories. After One from the same factory it is the
// second city drawn for, and from a fresh factory the first, so the turns differ. Repeating the
// first history with a new factory gives the same turn again, so the draws are seeded and not
// truly random.
TEST_F(CityFixture, ASecondRegionContinuesTheSeededDraws)
{
    std::vector<GeoFeature> first = List(Feature(1, "One", "main", 0, 0));
    std::vector<GeoFeature> second = List(Feature(2, "Two", "big", 500, 0));
    auto continued = MakeFactory();
    System(*continued).SpawnCitiesFromGeoData(Pointers(first), *regionObject);
    // A new system but the same factory, so the draws carry on from the first region.
    City* afterFirst = System(*continued).SpawnCitiesFromGeoData(Pointers(second), *regionObject)[0];
    auto fresh = MakeFactory();
    City* alone = System(*fresh).SpawnCitiesFromGeoData(Pointers(second), *regionObject)[0];
    auto repeat = MakeFactory();
    System(*repeat).SpawnCitiesFromGeoData(Pointers(first), *regionObject);
    City* same = System(*repeat).SpawnCitiesFromGeoData(Pointers(second), *regionObject)[0];
    EXPECT_NE(afterFirst->Object().Transform().LocalRotation(), alone->Object().Transform().LocalRotation());
    EXPECT_EQ(afterFirst->Object().Transform().LocalRotation(), same->Object().Transform().LocalRotation());
}

// Runs on the real assets under the source folder, so it needs them in place. It checks counts
// only, which lets the data change without breaking the test.
TEST_F(CityFixture, CommittedCitiesOfBavaria)
{
    const auto root = std::filesystem::path(QMX_SOURCE_DIR) / "assets";
    QMX::World::FolderWorldDataSource source(root);
    QMX::World::Atlas atlas(source);
    // The atlas has to be loaded before a region can be asked for.
    atlas.Load(QMX::World::StoragePaths::WorldMetaFileAddress);
    const QMX::World::AtlasRegion& bavaria = atlas.GetRegionData(1591);
    std::vector<const GeoFeature*> spawnable;
    // Bound by reference because the address of f is kept; a copy made for each step would leave
    // dangling pointers. The atlas must live through the spawn for the same reason.
    for (const GeoFeature& f : bavaria.Cities()) {
        const auto rank = QMX::World::CityProps(f).Rank();
        // Outer cities are left out of the spawn list; in the tests above such a feature is added
        // to another city as a sub-city.
        if (rank != QMX::World::CityRank::Outer) spawnable.push_back(&f);
    }
    // With an empty list the comparisons below would hold as 0 == 0 and prove nothing.
    ASSERT_FALSE(spawnable.empty());
    CitySystem& system = System(*factory);
    auto cities = system.SpawnCitiesFromGeoData(spawnable, *regionObject);
    EXPECT_EQ(cities.size(), spawnable.size());
    EXPECT_EQ(system.RegisteredCities().size(), spawnable.size());
    // One road lookup for each new city, neither skipped nor repeated.
    EXPECT_EQ(asked.size(), spawnable.size());
}

} // namespace

namespace {

// The order is switched on halfway through by changing two locals that the lookup reads. Pull
// lists the amounts still lacking, while the definitions list names each ordered product, met or
// not. Push stays empty throughout, as the city has nothing to give away here.
TEST_F(CityFixture, PullListIsWhatTheActiveOrderLacks)
{
    std::vector<GeoFeature> features = List(Feature(1, "Zz", "main", 0, 0));
    // The order's needs: 30 of A still lacking, B already met.
    std::vector<std::unique_ptr<QMX::Economy::IProduct>> needs;
    needs.push_back(world.factory.Create("A", 30));
    needs.push_back(world.factory.Create("B", 0));
    // Null until the order starts, so the lookup below yields no needs for whichever id it is
    // asked.
    std::unique_ptr<StorageFulfillmentTracker> tracker;
    std::string orderedCity;
    CityRegionParts parts;
    // Captures by reference and reads both locals at each call. That is how an order can begin
    // after the system is built, and why these locals must outlive the calls.
    parts.Targetables.ActiveOrderNeeds = [&](const std::string& id) -> const StorageFulfillmentTracker* {
        return id == orderedCity ? tracker.get() : nullptr;
    };
    CitySystem& system = regionObject->AddComponent<CitySystem>(*factory, &region, parts);
    City& city = *system.SpawnCitiesFromGeoData(Pointers(features), *regionObject)[0];
    auto* targetable = city.GetComponent<CityTargetable>();
    ASSERT_NE(targetable, nullptr);
    using T = std::vector<ProductTransfer>;
    EXPECT_EQ(targetable->GetMovedProducts(MissionDirection::Pull), T{}) << "no active order";
    EXPECT_TRUE(targetable->GetMovedProductDefinitions(MissionDirection::Pull).empty());

    orderedCity = city.Id();
    // The tracker gets bare pointers to the products, which stay owned by needs, and works on the
    // city's own storage.
    tracker = std::make_unique<StorageFulfillmentTracker>(
        FulfillmentOwner{FulfillmentOwner::Kind::ProductOrder, 3}, *city.CityStorage(),
        std::vector<QMX::Economy::IProduct*>{needs[0].get(), needs[1].get()}, nullptr);
    // B is wanted 0 more times and drops out of the transfers, though it remains among the
    // definitions below.
    EXPECT_EQ(targetable->GetMovedProducts(MissionDirection::Pull), (T{{"A", 30}}));
    EXPECT_EQ(targetable->GetMovedProducts(MissionDirection::Push), T{});
    ASSERT_EQ(targetable->GetMovedProductDefinitions(MissionDirection::Pull).size(), 2u);
    EXPECT_EQ(targetable->GetMovedProductDefinitions(MissionDirection::Pull)[0]->ProductId(), "A");
    EXPECT_TRUE(targetable->GetMovedProductDefinitions(MissionDirection::Push).empty());

    // A delivery goes into the city's storage, where the order consumes it.
    targetable->DropProducts(T{{"A", 12}});
    // The dropped 12 counts towards the order: 30 - 12 = 18.
    EXPECT_EQ(targetable->GetMovedProducts(MissionDirection::Pull), (T{{"A", 18}}));
    // Dropped while the storage and the products it refers to still exist.
    tracker.reset();
}

} // namespace

namespace {

// Notes who played at which strength. The object's name is the city name followed by its id, which
// changes from run to run, so only the first two letters are kept. Cities in these tests therefore
// need two-letter names that differ.
struct Fireworks final : ICityFireworks
{
    std::vector<std::string> Played;
    void Play(int32_t intensity, engine::SceneObject& target) override
    {
        Played.push_back(target.Name().substr(0, 2) + " " + std::to_string(intensity));
    }
};

struct CityViewFixture : CityFixture
{
    CityViewLibrary views;
    Fireworks fireworks;
    engine::FrameClock frames;
    MapObjectDecorSystem* decor = nullptr;
    // Tests invoke this by hand with the old and the new level; the cities get its address through
    // the region parts.
    CityVisualizer::LevelChanged level;
    std::vector<int> triggers;
    engine::Subscription onTrigger;

    CityViewFixture()
    {
        // The signal is declared before the subscription on the next line asks for it.
        bus.Declare<QMX::Core::FireTutorialTriggerSignal>(true);
        onTrigger = bus.Subscribe<QMX::Core::FireTutorialTriggerSignal>(
            [this](const auto& s) { triggers.push_back(static_cast<int>(s.Trigger)); });
        decor =
            &world.Object("Decor").AddComponent<MapObjectDecorSystem>(MapObjectDecorLibrary{}, &bus, nullptr, &frames);
        // Makes a template that only creates an object with the given name. Without a parent the
        // object goes to the top of the scene. The inner function copies the name pointer, since
        // the outer one is gone when the constructor ends.
        auto named = [this](const char* name) {
            return [this, name](engine::SceneObject* parent, City&) -> engine::SceneObject* {
                return parent ? &parent->AddChild(name) : &world.Object(name);
            };
        };
        views.VisualTemplate = named("Model");
        views.CityMapViewTemplate = named("Plate");
        views.CityDetailsViewTemplate = named("Details");
    }
    // Copied into the services when Spawn runs, so setting it afterwards has no effect on cities
    // already made.
    std::function<void(engine::SceneObject&, Targetable&)> dressBanner;
    // Builds a factory with visuals and puts it in place of the base fixture's, which is destroyed
    // by the assignment, so no system may still depend on that one. No road lookup is given here,
    // so asked stays empty.
    std::vector<City*> Spawn(const std::vector<GeoFeature>& features)
    {
        CityFactoryServices s;
        s.Products = &world.products;
        s.ProductFactory = &world.factory;
        s.Ids = &world.ids;
        s.Bus = &bus;
        s.Visuals = CityVisualizerServices{&views, decor, &fireworks, &bus};
        s.DressEntranceBanner = dressBanner;
        factory = std::make_unique<CityFactory>(s, CityLibrary{&small, &medium, &large});
        CityRegionParts parts;
        parts.RegionLevel = &level;
        return regionObject->AddComponent<CitySystem>(*factory, &region, parts)
            .SpawnCitiesFromGeoData(Pointers(features), *regionObject);
    }
};

// The callback reads the banner's name and the target's id, so both must be set by the time it is
// called. Exactly one entry per city, in spawn order, is expected.
TEST_F(CityViewFixture, EveryCitysEntranceBannerIsDressedWithItsOwner)
{
    std::vector<std::string> dressed;
    dressBanner = [&](engine::SceneObject& banner, Targetable& targetable) {
        dressed.push_back(banner.Name() + " for " + targetable.RelatedObjectId());
    };
    std::vector<City*> cities = Spawn(List(Feature(1, "Zz", "main", 0, 0), Feature(2, "Bb", "big", 100, 0)));
    ASSERT_EQ(dressed.size(), 2u);
    for (std::size_t i = 0; i < cities.size(); ++i)
        EXPECT_EQ(dressed[i], "Entrance to " + cities[i]->Object().Name() + " for " +
                                  cities[i]->GetComponent<Targetable>()->RelatedObjectId());
}

TEST_F(CityViewFixture, ScaleDetailsHighlightAndFireworks)
{
    std::vector<GeoFeature> features =
        List(Feature(1, "Zz", "main", 0, 0), Feature(2, "Bb", "big", 100, 0), Feature(3, "Aa", "small", 200, 0));
    std::vector<City*> cities = Spawn(features);
    ASSERT_EQ(cities.size(), 3u);
    // In the order main, big, small, as the features are listed.
    const float scales[] = {1.55f, 1.0f, 0.8f};
    for (int i = 0; i < 3; ++i) {
        auto* visual = cities[i]->GetComponent<CityVisualizer>();
        ASSERT_NE(visual->SpawnedModel(), nullptr);
        EXPECT_FLOAT_EQ(visual->SpawnedModel()->Transform().LocalScale().x, scales[i]);
        EXPECT_NE(visual->SpawnedMapView(), nullptr);
    }

    // The main city's details tell the tutorial every time, the others never.
    engine::SceneObject& host = world.Object("Host");
    // Opened twice to show that the trigger is not limited to the first time.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(cities[0]->GetComponent<CityVisualizer>()->GetDetailsView(host)->Name(), "Details");
    cities[1]->GetComponent<CityVisualizer>()->GetDetailsView(host);
    const int opened = static_cast<int>(QMX::Core::TutorialTrigger::LargeCityDetailsOpened);
    // Two entries from the main city's two openings; the big city's opening in between would have
    // made a third.
    EXPECT_EQ(triggers, (std::vector<int>{opened, opened}));

    // As a mission's target a city highlights by a quarter of its radius too: 6.5 for a main city of 26.
    auto* target = cities[0]->GetComponent<TargetableVisualizer>();
    ASSERT_NE(target, nullptr);
    EXPECT_FLOAT_EQ(target->HighlightScale(), 6.5f);
    ASSERT_NE(target->EntranceBanner(), nullptr);
    EXPECT_EQ(target->EntranceBanner()->Transform().Position(),
              cities[0]->GetComponent<Targetable>()->EntrancePosition());

    // One highlight, a quarter of the radius (26 for a main city).
    auto* main = cities[0]->GetComponent<CityVisualizer>();
    main->SelectMapObject();
    // Selecting again must not stack a second highlight, or the single deselect below would leave
    // one behind.
    main->SelectMapObject();
    ASSERT_NE(main->SpawnedSelectionHighlight(), nullptr);
    main->DeselectMapObject();
    EXPECT_EQ(main->SpawnedSelectionHighlight(), nullptr);

    // Only this step, a rise from 3 to 4, sets off fireworks, once per city and with the new level
    // as strength. An unchanged level and a fall from 4 to 2 play nothing.
    level.Invoke({3, 4});
    level.Invoke({4, 4});
    level.Invoke({4, 2});
    EXPECT_EQ(fireworks.Played, (std::vector<std::string>{"Zz 4", "Bb 4", "Aa 4"}));
}

} // namespace
