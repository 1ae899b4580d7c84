// A first build of every committed region: the building system over the atlas' roads places the main
// headquarters through the real factory and the committed definitions. A region that fails reports its error.

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "core/contracts/Tutorial.hpp"
#include "core/shared/IdentifiableSystem.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/effects/EffectDefinitions.hpp"
#include "economy/effects/EffectFactory.hpp"
#include "economy/effects/EffectSignals.hpp"
#include "economy/effects/EffectSystem.hpp"
#include "economy/products/ProductFactory.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "mapobjects/buildings/AtlasBuildingRegionContext.hpp"
#include "mapobjects/buildings/BuildingFactory.hpp"
#include "mapobjects/buildings/BuildingSignals.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/cities/CityArea.hpp"
#include "mapobjects/cities/CitySystem.hpp"
#include "mapobjects/definitions/ProductionDefinitions.hpp"
#include "mapobjects/production/ProductionSignals.hpp"
#include "support/fakes/FakeClock.hpp"
#include "support/fakes/FakeRegion.hpp"
#include "support/fakes/FakeWallet.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/atlas/AtlasRegion.hpp"
#include "world/atlas/IWorldDataSource.hpp"
#include "world/geodata/StorageConstants.hpp"
#include "world/region/Region.hpp"

namespace {

using namespace QMX::MapObjects;
namespace E = QMX::Economy;

/// The committed products, by id.
struct Products final : E::IProductLibrary
{
    std::map<std::string, const E::IProductDefinition*> ById;
    const std::map<std::string, const E::IProductDefinition*>& AvailableProducts() const override { return ById; }
    // An id that is not in the map makes at() throw std::out_of_range. During a build, FirstBuild
    // cleans up and passes such an exception on to RegionSpawn.
    const E::IProductDefinition& GetProductDefinitionById(const std::string& id) const override { return *ById.at(id); }
    const E::IProductionChainDefinition* GetProductionChainByTier(int32_t) const override { return nullptr; }
};

/// The game scene's services and the committed content, made once for the run.
struct Game
{
    // Members are built in the order they are declared, and later ones take references to earlier
    // ones: store needs root, effects needs bus, clock and frames, and atlas needs source. Keep a
    // member below everything its initializer uses.
    std::filesystem::path root = std::filesystem::path(QMX_SOURCE_DIR) / "assets";
    engine::AssetStore store{root};
    engine::Localization l10n;
    std::unique_ptr<ProductionDefinitions> definitions;
    std::unique_ptr<BuildingLibrary> library;
    qmxtest::FakeClock clock{1000};
    engine::SignalBus bus;
    engine::FrameClock frames;
    E::EffectDefinitions effectDefinitions;
    E::EffectSystem effects{bus, clock, frames};
    E::EffectFactory effectFactory{effects, clock, frames, effectDefinitions};
    QMX::Core::IdentifiableSystem ids;
    qmxtest::FakeWallet wallet;
    E::DiamondTimeValueConversion diamonds;
    qmxtest::FakeRegion region;
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Region");
    std::unique_ptr<BuildingFactory> factory;
    // Not owned. It points at the BuildingSystem component of the region being built and is null
    // between builds, because that component dies with its object.
    BuildingSystem* system = nullptr;
    Products products;
    E::ProductFactory productFactory{products};
    // One for the run, as in the game: each region's cities continue the draws of the last.
    std::unique_ptr<CityFactory> cities;
    QMX::World::FolderWorldDataSource source{root};
    QMX::World::Atlas atlas{source};

    Game()
    {
        wallet.Unlimited = true;
        l10n.LoadFromAssets(store);
        definitions = std::make_unique<ProductionDefinitions>(store, l10n);
        library = std::make_unique<BuildingLibrary>(definitions->Buildings());
        bus.Declare<E::OnEffectChangedSignal>(true);
        ProductionSignals::Declare(bus);
        BuildingSignals::Declare(bus);
        // A new headquarters shows the tutorial where it stands; no tutorial listens here.
        bus.Declare<QMX::Core::PointableObjectSpawnedSignal>(true);
        bus.Declare<QMX::Core::TutorialUnmaskElementSpawnedSignal>(true);
        // The effect factory takes the effect system in its constructor, so the link back can be
        // made once both exist.
        effects.SetEffectFactory(effectFactory);
        BuildingFactoryServices s;
        s.Production.Bus = &bus;
        s.Production.Clock = &clock;
        s.Production.Ids = &ids;
        s.Production.Currencies = &wallet;
        s.Production.Diamonds = &diamonds;
        s.Production.Effects = &effects;
        s.Production.EffectFactory = &effectFactory;
        // The lambda reads system when it is called, not here where it is still null. One factory
        // can therefore serve each region in turn, as long as FirstBuild has set system first.
        s.RegionOf = [this](engine::SceneObject&) { return BuildingRegionParts{system, &region, nullptr, {}, {}}; };
        factory = std::make_unique<BuildingFactory>(s, *library);
        // The map keeps raw pointers into the definitions, which are declared earlier and so
        // outlive it. If two products shared an id, the later one would replace the earlier.
        for (const E::IProductDefinition* product : definitions->Products())
            products.ById[product->ProductId()] = product;
        CityFactoryServices c;
        c.Products = &products;
        c.ProductFactory = &productFactory;
        c.Ids = &ids;
        c.Bus = &bus;
        const auto& kinds = definitions->Cities();
        cities =
            std::make_unique<CityFactory>(c, CityLibrary{kinds.Find("SmallCity").get(), kinds.Find("MediumCity").get(),
                                                         kinds.Find("LargeCity").get()});
        atlas.Load(QMX::World::StoragePaths::WorldMetaFileAddress);
    }

    /// One first build; the region's objects are gone when it returns.
    void FirstBuild(int32_t regionId)
    {
        const QMX::World::AtlasRegion& data = atlas.GetRegionData(regionId);
        engine::SceneObject& object = scene.CreateObject("Region");
        // The context lives on this stack frame, while the building system's services and the road
        // lookup below both refer to it. The region object therefore has to be destroyed before
        // this function is left, on the failing path too.
        AtlasBuildingRegionContext context(data, object.AddChild("Buildings"), 0);
        BuildingSystemServices services;
        services.Factory = factory.get();
        services.Bus = &bus;
        services.Currencies = &wallet;
        services.Region = &context;
        // Set before anything is spawned, since the factory's RegionOf hands this pointer out.
        system = &object.AddComponent<BuildingSystem>(
            services, library->GetBuildingDefinitionOfTypeId("MainRegionAccessBuilding"));
        region.Id = regionId;
        auto& areas = object.AddComponent<CityAreaRegistry>();
        CityRegionParts parts;
        parts.AreaRegistry = &areas;
        parts.ClosestRoadNode = [&context](engine::Vec2 p) {
            // Without a closest road point the city's own position is used: (3, 4) then becomes
            // (3, 4, 0).
            const engine::Vec2 road = context.ClosestRoadPoint(p).value_or(p);
            return engine::Vec3{road.x, road.y, 0};
        };
        auto& citySystem = object.AddComponent<CitySystem>(*cities, &region, std::move(parts));
        // The cities the game spawns: the playable ranks only, as the region picks them.
        std::vector<const QMX::World::GeoFeature*> features;
        for (const int index : QMX::World::Region::PlayableCityFeatures(data))
            features.push_back(&data.Cities()[static_cast<std::size_t>(index)]);
        try {
            // The main building is spawned before the cities. If either step throws, the
            // half-built region is torn down and the error rethrown, so the shared scene keeps no
            // leftover object.
            system->SpawnMainBuilding();
            citySystem.SpawnCitiesFromGeoData(features, object.AddChild("Cities"));
        } catch (...) {
            object.DestroyImmediate();
            system = nullptr;
            throw;
        }
        // Destroyed inside the measured call, so each timing covers the teardown as well as the
        // build.
        object.DestroyImmediate();
        system = nullptr;
    }

    static Game& Get()
    {
        // Built on the first call, which comes from the registration below, so loading the content
        // counts towards no benchmark.
        static Game game;
        return game;
    }
};

void RegionSpawn(benchmark::State& state, int32_t regionId)
{
    Game& game = Game::Get();
    // The region's files are read once, before the measured builds: a first build of the game finds them loaded.
    try {
        game.atlas.GetRegionData(regionId);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) {
        try {
            game.FirstBuild(regionId);
        } catch (const std::exception& e) {
            // SkipWithError does not leave the loop by itself, hence the break. The other regions
            // still run.
            state.SkipWithError(e.what());
            break;
        }
    }
}

const bool registered = [] {
    Game& game = Game::Get();
    // The index is filled by atlas.Load in the constructor of Game. Each id is passed on as the
    // regionId argument of RegionSpawn, and the folder name serves only as the label.
    for (const auto& [id, region] : game.atlas.Model().RegionIndex)
        benchmark::RegisterBenchmark(("RegionSpawn/" + region.FolderName).c_str(), RegionSpawn, id)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
