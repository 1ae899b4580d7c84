// The regional installer over the committed definitions and atlas: a first build of DE-BY and of a second region
// through the systems it installs, the lookup seeing the live buildings, and a region that goes leaving the lookup.

#include <gtest/gtest.h>

#include <filesystem>

#include "core/resources/SharedResources.hpp"
#include "economy/effects/EffectDefinitions.hpp"
#include "economy/effects/EffectSignals.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/time/Clocks.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/buildings/BuildingVisualizer.hpp"
#include "mapobjects/buildings/RegionBuildingRegistry.hpp"
#include "mapobjects/cities/BuildingSystemInstaller.hpp"
#include "mapobjects/cities/CityArea.hpp"
#include "mapobjects/cities/CitySystem.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "mapobjects/definitions/ProductionDefinitions.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"
#include "mapobjects/production/ProductionTestKit.hpp"
#include "support/fakes/FakeRegion.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/atlas/AtlasRegion.hpp"
#include "world/atlas/IWorldDataSource.hpp"
#include "world/geodata/StorageConstants.hpp"

namespace {

using namespace QMX::MapObjects;

/// The buildings' sounds, not listened to here.
struct SilentSounds final : IBuildingSounds
{
    // The sounds need only exist, because the installed systems take them from the container.
    void PlayConstructionSfx() override {}
    void PlayConstructionFinishedSfx() override {}
    void PlayBuildingUpgradeSfx() override {}
};

/// The tap boost lands without a projectile or a sound here.
struct SilentFuelStations final : IFuelStationPresentation
{
    // Does nothing at all, so a boost sent this way never reports an arrival.
    void SendTapBoostProjectile(engine::SceneObject&, engine::Vec3, float) override {}
    void PlayChargingSound() override {}
    void PlayHitSound() override {}
};

/// No road between any two points: the decor draws no path.
struct NoRoads final : IRoadPathSearch
{
    void FindPath(engine::Vec3, engine::Vec3,
                  std::function<void(std::optional<std::vector<engine::Vec3>>)> done) override
    {
        // Answers during the call itself, so a caller waiting for its path is never left hanging.
        done(std::nullopt);
    }
};

// Holds what the game would have bound before a region is installed. Member order matters: the
// root path comes first because the store and the data source are built from it, and the atlas and
// shared resources follow the members they refer to.
struct InstallerFixture : ::testing::Test
{
    const std::filesystem::path root = std::filesystem::path(QMX_SOURCE_DIR) / "assets";
    engine::AssetStore store{root};
    engine::Localization l10n;
    // The container outlives the scene, as the game scene's does its objects.
    engine::Container container;
    prodtest::Kit kit;
    ProductionServices services;
    QMX::World::FolderWorldDataSource source{root};
    QMX::World::Atlas atlas{source};
    engine::FrameClock frames;
    SilentSounds sounds;
    SilentFuelStations stations;
    NoRoads roads;
    QMX::Economy::EffectLevelScalingLibrary scaling;
    // Built in the constructor body and not as a plain member, because it needs the localization
    // to have loaded its texts first.
    std::unique_ptr<ProductionDefinitions> definitions;
    QMX::Core::SharedResources shared{store};

    InstallerFixture()
    {
        l10n.LoadFromAssets(store);
        definitions = std::make_unique<ProductionDefinitions>(store, l10n);
        container.BindInstance(*definitions);
        // Naming the interface binds the object under that type, which is the one the systems ask
        // for; without it the binding would be under the concrete class.
        container.BindInstance<engine::IFrameClock>(frames);
        container.BindInstance<IBuildingSounds>(sounds);
        container.BindInstance<IFuelStationPresentation>(stations);
        container.BindInstance<IRoadPathSearch>(roads);
        container.BindInstance(scaling);
        services = kit.Services();
        // Replaces the kit's own choice, and has to be done before the services are bound below.
        services.Products = &kit.world.factory;
        container.BindInstance(kit.bus);
        container.BindInstance(services);
        container.BindInstance(store);
        container.BindInstance(l10n);
        container.BindInstance<QMX::Core::ISharedResources>(shared);
        container.BindInstance<QMX::Economy::IProductLibrary>(kit.world.products);
        container.BindInstance<QMX::Economy::ICurrencyInformation>(kit.currencies);
        // This overload installs what all regions share, among it the registry the test looks up
        // later. It comes after the bindings it may draw on.
        BuildingSystemInstaller::Install(container);
        atlas.Load(QMX::World::StoragePaths::WorldMetaFileAddress);
    }

    /// A first build as the region does it: the main headquarters, then one city per main, big or small feature.
    RegionBuildingSystems FirstBuild(int32_t regionId, qmxtest::FakeRegion& parent, engine::SceneObject*& object)
    {
        const QMX::World::AtlasRegion& data = atlas.GetRegionData(regionId);
        // The id is set before the install, so the systems are created for the right region. The
        // caller owns the parent and must keep it alive as long as the region object.
        parent.Id = regionId;
        // Handed back through the reference so that a test can destroy the region later.
        object = &kit.world.Object("Region_" + std::to_string(regionId));
        RegionBuildingSetup setup;
        setup.RegionObject = object;
        // Buildings and cities get separate child objects, and both go when the region object
        // does.
        setup.BuildingParent = &object->AddChild("Buildings");
        setup.Atlas = &data;
        setup.ParentRegion = &parent;
        // The overload with a setup creates the systems of this one region, out of what the
        // container already holds.
        RegionBuildingSystems systems = BuildingSystemInstaller::Install(container, setup);
        systems.Buildings->SpawnMainBuilding();
        std::vector<const QMX::World::GeoFeature*> features;
        // Outer features get no city. The pointers lead into the atlas' own data, so the atlas
        // must stay loaded while they are used.
        for (const QMX::World::GeoFeature& f : data.Cities())
            if (QMX::World::CityProps(f).Rank() != QMX::World::CityRank::Outer) features.push_back(&f);
        systems.Cities->SpawnCitiesFromGeoData(features, object->AddChild("Cities"));
        kit.Frame(0);
        return systems;
    }
};

// Both regions stay alive side by side in one container, which is what shows whether they share
// what they should and keep apart what they shouldn't.
TEST_F(InstallerFixture, FirstBuildsOfTwoRegionsThroughTheInstalledSystems)
{
    qmxtest::FakeRegion bavariaParent, secondParent;
    engine::SceneObject* bavaria = nullptr;
    engine::SceneObject* second = nullptr;
    const RegionBuildingSystems first = FirstBuild(1591, bavariaParent, bavaria);
    ASSERT_NE(first.Buildings->MainRegionAccessBuilding(), nullptr);
    EXPECT_EQ(first.Buildings->MainRegionAccessBuilding()->CurrentState(), BuildingState::Operating);
    // The headquarters is the only building a first build makes; cities are not counted among
    // buildings.
    EXPECT_EQ(first.Buildings->SpawnedBuildings().size(), 1u);
    ASSERT_FALSE(first.Cities->RegisteredCities().empty());
    // One area per registered city, so none is missing or doubled.
    EXPECT_EQ(first.Areas->Areas().size(), first.Cities->RegisteredCities().size());
    auto& registry = container.Get<RegionBuildingRegistry>();
    // The registry must return the very system that was installed, not merely one for the same
    // region.
    EXPECT_EQ(registry.LiveSystem(1591), first.Buildings);

    // The second region's cities continue the draws of the first: its first city turns as it would after them.
    int32_t otherId = 0;
    // Takes the first other region that has cities, since the comparison below needs at least one.
    for (const QMX::World::IRegionInformation* info : atlas.Regions())
        if (info->RegionId() != 1591 && !atlas.GetRegionData(info->RegionId()).Cities().empty()) {
            otherId = info->RegionId();
            break;
        }
    ASSERT_NE(otherId, 0);
    const RegionBuildingSystems next = FirstBuild(otherId, secondParent, second);
    ASSERT_NE(next.Buildings->MainRegionAccessBuilding(), nullptr);
    ASSERT_FALSE(next.Cities->RegisteredCities().empty());
    {
        // Spawns the same features through a city factory of its own, whose draws start afresh.
        // Were the installed factory made anew for each region, its first city would get the same
        // rotation as this one. A different rotation shows that the draws ran on from the first
        // region's cities.
        CityFactoryServices s;
        s.Products = &kit.world.products;
        s.ProductFactory = &kit.world.factory;
        s.Ids = &kit.world.ids;
        // The library is given their addresses, so they have to outlive the factory and the cities
        // made here.
        CityDefinition small, medium, large;
        CityFactory alone(s, CityLibrary{&small, &medium, &large});
        engine::SceneObject& scratch = kit.world.Object("Scratch");
        CitySystem& system = scratch.AddComponent<CitySystem>(alone, nullptr);
        const QMX::World::AtlasRegion& data = atlas.GetRegionData(otherId);
        std::vector<const QMX::World::GeoFeature*> features;
        for (const QMX::World::GeoFeature& f : data.Cities())
            if (QMX::World::CityProps(f).Rank() != QMX::World::CityRank::Outer) features.push_back(&f);
        // Only the first city is compared: it shows the offset most directly, as nothing else in
        // its region was drawn before it.
        City* fresh = system.SpawnCitiesFromGeoData(features, scratch)[0];
        EXPECT_NE(fresh->Object().Transform().LocalRotation(),
                  next.Cities->RegisteredCities()[0]->Object().Transform().LocalRotation());
        // Destroyed at once, while the factory and definitions declared in this block still exist.
        scratch.DestroyImmediate();
    }

    // A region whose object goes leaves the lookup.
    bavaria->DestroyImmediate();
    // No frame is needed for the region to leave the lookup. From here on first.Buildings points
    // to a destroyed component and must not be used.
    EXPECT_EQ(registry.LiveSystem(1591), nullptr);
    // Only the destroyed region's entry goes; the other one still finds its live system.
    EXPECT_EQ(registry.LiveSystem(otherId), next.Buildings);
}

TEST_F(InstallerFixture, ARegionNeedsItsObjectsAndAtlasData)
{
    // The container is fully bound by the fixture, so it is the empty setup, with no region
    // object, building parent or atlas data, that is refused.
    EXPECT_THROW(BuildingSystemInstaller::Install(container, RegionBuildingSetup{}), std::invalid_argument);
}

} // namespace
