// Every committed region's first build: the main headquarters beside the road point nearest its "hq" reservation,
// with the committed definitions, the real factory and the atlas' roads; its records load and save to the same
// bytes.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "economy/effects/EffectSignals.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "mapobjects/buildings/AtlasBuildingRegionContext.hpp"
#include "mapobjects/buildings/BuildingFactory.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/buildings/BuildingsTestKit.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "mapobjects/definitions/ProductionDefinitions.hpp"
#include "persistence/encoding/SaveSerializer.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/atlas/AtlasRegion.hpp"
#include "world/atlas/IWorldDataSource.hpp"
#include "world/geodata/StorageConstants.hpp"
#include "world/geodata/WorldgenException.hpp"

namespace {

using namespace QMX::MapObjects;
namespace P = QMX::Persistence;

// One factory, bus and parent region serve all regions in turn, while the system and its context
// are built and torn down within each pass.
TEST(RegionFirstBuild, EveryCommittedRegionGetsItsMainHeadquartersByTheRoad)
{
    const std::filesystem::path root = std::filesystem::path(QMX_SOURCE_DIR) / "assets";
    const engine::AssetStore store(root);
    engine::Localization l10n;
    l10n.LoadFromAssets(store);
    ProductionDefinitions definitions(store, l10n);
    BuildingLibrary library(definitions.Buildings());
    const BuildingDefinition* main = library.GetBuildingDefinitionOfTypeId("MainRegionAccessBuilding");
    ASSERT_NE(main, nullptr);

    qmxtest::FakeRegion region{7};
    prodtest::Kit kit;
    BuildingSignals::Declare(kit.bus);
    // Captured by reference in RegionOf below, so the factory, built once before any region
    // exists, gives each new building the system of the current pass.
    BuildingSystem* system = nullptr;
    BuildingFactoryServices services;
    services.Production = kit.Services();
    services.Products = &kit.world.products;
    services.ProductFactory = &kit.world.factory;
    services.RegionOf = [&](engine::SceneObject&) { return BuildingRegionParts{system, &region, nullptr, {}, {}}; };
    BuildingFactory factory(services, library);

    QMX::World::FolderWorldDataSource source(root);
    QMX::World::Atlas atlas(source);
    atlas.Load(QMX::World::StoragePaths::WorldMetaFileAddress);
    // Guards against a nearly empty atlas, with which the loop would pass while checking next to
    // nothing.
    ASSERT_GT(atlas.Regions().size(), 100u);
    for (const QMX::World::IRegionInformation* info : atlas.Regions()) {
        const QMX::World::AtlasRegion& data = atlas.GetRegionData(info->RegionId());
        engine::SceneObject& regionObject = kit.world.Object("Region");
        // Lives on the stack of this pass, and the system keeps its address, so the region object
        // has to be destroyed before the pass ends.
        AtlasBuildingRegionContext context(data, regionObject.AddChild("Buildings"), 0);
        BuildingSystemServices systemServices;
        systemServices.Factory = &factory;
        systemServices.Bus = &kit.bus;
        systemServices.Currencies = &kit.currencies;
        systemServices.Region = &context;
        system = &regionObject.AddComponent<BuildingSystem>(systemServices, main);
        // Gives the new system a frame in its scene before it is asked to spawn anything.
        kit.Frame(0);

        // Set before the spawn, as the headquarters is built against this shared region and its
        // record carries the id.
        region.Id = info->RegionId();
        ASSERT_NO_THROW(system->SpawnMainBuilding()) << info->RegionId();
        Building* hq = system->MainRegionAccessBuilding();
        ASSERT_NE(hq, nullptr);
        EXPECT_EQ(hq->CurrentState(), BuildingState::Operating);
        const engine::Vec2 reservation = *context.HqReservationCentroid();
        const engine::Vec2 road = *context.ClosestRoadPoint(reservation);
        const engine::Vec3 entrance = hq->GetComponent<RegionalTargetable>()->EntrancePosition();
        // Compared without tolerance: the entrance must be the road point itself and not merely
        // lie near it.
        EXPECT_EQ(entrance.x, road.x) << info->RegionId();
        EXPECT_EQ(entrance.y, road.y);
        // Bounds how far the nearest road may lie from the reservation, in the map's units.
        EXPECT_LE(std::hypot(road.x - reservation.x, road.y - reservation.y), 50.0f);
        // Its up axis points at the entrance.
        const engine::Vec3 centre = hq->Object().Transform().Position();
        // Turns the local up axis into world space. Its dot product with the direction to the
        // entrance, divided by the distance, is the cosine of the angle between them. With the
        // entrance at (3, 4) from the centre and up at (0.6, 0.8), that is (1.8 + 3.2) / 5 = 1.
        // The tolerance of 0.001 allows about 2.6 degrees.
        const engine::Vec3 up = hq->Object().Transform().Rotation() * engine::Vec3{0, 1, 0};
        const float dx = entrance.x - centre.x, dy = entrance.y - centre.y;
        const float length = std::hypot(dx, dy);
        // An entrance on the centre gives no direction, and dividing by its length would be
        // meaningless.
        if (length > 1e-3f) {
            EXPECT_NEAR((up.x * dx + up.y * dy) / length, 1.0f, 1e-3f) << info->RegionId();
        }

        const P::BuildingSystemSaveModel first = system->SaveSignal();
        P::BuildingSystemSaveModel copy = first;
        const auto bytes = P::SaveSerializer::Serialize(copy);
        // Loads into the same system, which still holds the headquarters it has just saved, so the
        // load has to replace that building and not add a second one.
        system->LoadSignal(P::SaveSerializer::Deserialize<P::BuildingSystemSaveModel>(bytes));
        // Lets the replaced objects go before the system is saved again.
        kit.Frame(0);
        P::BuildingSystemSaveModel again = system->SaveSignal();
        // Comparing bytes covers every serialized field, including those this test doesn't name.
        EXPECT_EQ(P::SaveSerializer::Serialize(again), bytes) << info->RegionId();
        // Takes the system and its buildings away while the context they use still exists.
        regionObject.DestroyImmediate();
        // RegionOf still reads this variable, and it must not hand out the destroyed system.
        system = nullptr;
    }
}

} // namespace
