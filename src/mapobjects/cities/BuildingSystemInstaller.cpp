/*
 * Composes the building and city side of the map in two stages that share one container. The scene
 * stage declares the building signals and binds the shared services: lookup, libraries, building
 * factory, sounds, decor and the cities' random source. The region stage draws on those bindings,
 * makes a region context and a city factory for one region, and hangs its systems on the region's
 * object as components. The region registry ties both together: the region stage enters its parts
 * there, and the building factory reads them back by a building's parent object. The scene stage
 * has to run first, since the region stage gets the registry, library and factory from it.
 */
#include "mapobjects/cities/BuildingSystemInstaller.hpp"

#include <memory>
#include <stdexcept>

#include "core/contracts/MapObjectPresentation.hpp"
#include "core/contracts/ViewHosts.hpp"
#include "core/random/DefaultRandomnessSource.hpp"
#include "core/resources/SharedResources.hpp"
#include "core/shared/IdentifiableSystem.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/effects/EffectDefinitions.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "economy/products/ProductFactory.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "economy/rewards/RewardServices.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/tween/TweenManager.hpp"
#include "mapobjects/buildings/AtlasBuildingRegionContext.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingLookupSystem.hpp"
#include "mapobjects/buildings/BuildingSignals.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/buildings/MapPropsLibrary.hpp"
#include "mapobjects/buildings/RegionBuildingRegistry.hpp"
#include "mapobjects/cities/CityArea.hpp"
#include "mapobjects/cities/CitySystem.hpp"
#include "mapobjects/cities/FuelStationPresentation.hpp"
#include "mapobjects/definitions/ProductionDefinitions.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/StrategicAssets.hpp"

namespace QMX::MapObjects {

namespace {

/// The production services, bound as a whole by the scene's composition.
const ProductionServices& ProductionServicesFrom(engine::Container& c)
{
    return c.Get<ProductionServices>();
}

/// The definitions the scene's building and city libraries read.
struct BuildingDefinitionsSource
{
    // Dereferenced without a check by the building library, the props library and the region
    // stage. The binding in Install sets it from a reference, so an instance taken from the
    // container has it filled.
    const ProductionDefinitions* Definitions = nullptr;
};

/// The cities' one random source of the scene, seeded once: the second region's cities continue its draws.
struct CitiesSpatialRandom
{
    // The regions share this generator, so the order in which they are built is part of the
    // result: swapping two regions gives each a different stretch of the same sequence.
    Core::DefaultRandomnessSource Random{CityFactory::CitiesSpatialSeed};
};

/// The map's decor pieces, drawn in the colours of the game's materials.
constexpr const char* FireworksPath = "Definitions/Decor/Fireworks.json";
constexpr const char* SharedExperienceFlightPath = "Definitions/Decor/SharedExperienceFlight.json";

MapObjectDecorLibrary LoadDecorLibrary(const engine::AssetStore& assets)
{
    MapObjectDecorLibrary library;
    // Takes the bare material name and adds folder and extension: "MapDecorRoadLineMaterial" is
    // read from "Graphics/Materials/MapDecorRoadLineMaterial.json".
    auto load = [&assets](const char* name) {
        return World::StrategicAssets::LoadMaterialFile(assets, std::string("Graphics/Materials/") + name + ".json");
    };
    library.ObjectSelection = load("MapDecorObjectSelectionMaterial");
    library.TargetHighlight = load("MapDecorTargetHighlightMaterial");
    library.RangeIndicator = load("MapDecorRangeIndicatorMaterial");
    library.RoadLineConnection = load("MapDecorRoadLineMaterial");
    library.ParabolicIndicator = load("MapDecorParabolaMaterial");
    library.SharedExperience = load("MapDecorSharedExperienceMaterial");
    library.Fireworks = FireworksSets::FromJson(assets.ReadText(FireworksPath), FireworksPath);
    library.SharedExperienceSpeed =
        Core::AnimationCurve::FromJson(assets.ReadText(SharedExperienceFlightPath), SharedExperienceFlightPath);
    return library;
}

/// The cities' fireworks: the scene decor's set, once the decor is placed.
class DecorCityFireworks final : public ICityFireworks
{
public:
    explicit DecorCityFireworks(const MapObjectDecorSlot& decor) : decor_(decor) {}
    void Play(int32_t intensity, engine::SceneObject& target) override
    {
        // The slot is asked again on each call rather than once in the constructor, because this
        // object can be made before the decor is placed. Until then Value() gives null and the
        // request for fireworks is dropped.
        if (MapObjectDecorSystem* decor = decor_.Value()) decor->FireworksSet().Play(intensity, target);
    }

private:
    // Held by reference, so the slot has to outlive this object; both are bound as singles in the
    // same block of Install.
    const MapObjectDecorSlot& decor_;
};

/// The buildings' sounds, played by the scene's audio.
class AudioBuildingSounds final : public IBuildingSounds
{
public:
    explicit AudioBuildingSounds(Core::IMapObjectSounds& sounds) : sounds_(sounds) {}
    void PlayConstructionSfx() override { sounds_.PlayConstructionSfx(); }
    void PlayConstructionFinishedSfx() override { sounds_.PlayConstructionFinishedSfx(); }
    void PlayBuildingUpgradeSfx() override { sounds_.PlayBuildingUpgradeSfx(); }

private:
    Core::IMapObjectSounds& sounds_;
};

/// The scene's decor system, placed in the region's scene by its slot.
MapObjectDecorSystem* DecorFor(engine::Container& c, engine::SceneObject& regionObject)
{
    // Takes the address of the reference that In returns, so callers get a non-null pointer and
    // need no check. It is the call through which a region hands its scene to the slot.
    return &c.Get<MapObjectDecorSlot>().In(regionObject.Scene());
}

/// Keeps the region's building context alive with its systems and takes the region off the lookup when its
/// object goes.
class RegionBuildingsLink final : public engine::Component
{
public:
    // Takes over the context and the city factory. The region's systems work with plain pointers
    // or references to them, so this component has to stay on the object as long as those systems
    // do.
    RegionBuildingsLink(RegionBuildingRegistry& registry, int32_t regionId,
                        std::unique_ptr<IBuildingRegionContext> context, std::unique_ptr<CityFactory> cities)
        : registry_(registry), regionId_(regionId), context_(std::move(context)), cities_(std::move(cities))
    {}
    IBuildingRegionContext& Context() const { return *context_; }
    CityFactory& Cities() const { return *cities_; }

protected:
    // The entry is removed by region id, the same id that the region stage passes to Add, so both
    // must come from the one context.
    void OnDestroy() override { registry_.Remove(regionId_); }

private:
    RegionBuildingRegistry& registry_;
    int32_t regionId_;
    std::unique_ptr<IBuildingRegionContext> context_;
    std::unique_ptr<CityFactory> cities_;
};

} // namespace

// Fuel station presentation, building sounds and decor slot are bound only when nothing has bound
// them yet. A composition that wants its own versions has to bind them before this call.
void BuildingSystemInstaller::Install(engine::Container& c)
{
    // The construction signals and the spawn points' signal a region's buildings fire.
    BuildingSignals::Declare(c.Get<engine::SignalBus>());
    c.BindSingle<RegionBuildingRegistry>();
    c.BindSingle<BuildingLookupSystem>([](engine::Resolver& r) {
        return std::make_unique<BuildingLookupSystem>(r.Get<World::IWorld>(), r.Get<engine::SignalBus>(),
                                                      r.Get<RegionBuildingRegistry>());
    });
    c.BindSingle<IBuildingLookupTools, BuildingLookupSystem>();
    c.BindSingle<BuildingDefinitionsSource>([](engine::Resolver& r) {
        auto source = std::make_unique<BuildingDefinitionsSource>();
        source->Definitions = &r.Get<ProductionDefinitions>();
        return source;
    });
    c.BindSingle<BuildingLibrary>([](engine::Resolver& r) {
        return std::make_unique<BuildingLibrary>(r.Get<BuildingDefinitionsSource>().Definitions->Buildings());
    });
    c.BindSingle<IBuildingFactory, BuildingFactory>([](engine::Resolver& r) {
        BuildingFactoryServices services;
        services.Production = ProductionServicesFrom(r);
        // The storage buffers get the same product factory, bus, effects, clock and stats as the
        // buildings. The braces fill the fields by position, so a change of field order in
        // StorageBufferServices has to be followed here.
        services.Buffers =
            StorageBufferServices{services.Production.Products, services.Production.Bus, services.Production.Effects,
                                  services.Production.Clock, services.Production.Stats};
        services.Products = &r.Get<Economy::IProductLibrary>();
        services.ProductFactory = services.Production.Products;
        auto& registry = r.Get<RegionBuildingRegistry>();
        // One factory serves the buildings of every region, so it can't hold a region's parts
        // itself. It looks them up from the parent object at each call, which finds a region only
        // after the region stage has added it to the registry.
        services.RegionOf = [&registry](engine::SceneObject& parent) { return registry.PartsOf(parent); };
        services.FrameClock = &r.Get<engine::IFrameClock>();
        // The views are the HUD's: the buildings' own tests compose buildings without any.
        services.Visuals = BuildingVisualizerServices{r.TryGet<BuildingViewLibrary>(), // none in a buildings test
                                                      nullptr, // the slot's, given once a region is placed (UseDecor)
                                                      &r.Get<IBuildingSounds>(), services.Production.Bus,
                                                      r.TryGet<Core::IViewHosts>()}; // none in a buildings test
        services.FuelStationPresentation = &r.Get<IFuelStationPresentation>();
        auto& scaling = r.Get<Economy::EffectLevelScalingLibrary>();
        // Captures the scaling library by reference and searches it at the time of the call, so
        // the library has to live as long as the factory that keeps this function.
        services.ScalingGroup = [&scaling](const std::string& id) { return scaling.Find(id); };
        return std::make_unique<BuildingFactory>(std::move(services), r.Get<BuildingLibrary>());
    });
    c.BindSingle<CitiesSpatialRandom>();
    c.BindSingle<MapPropsLibrary>([](engine::Resolver& r) {
        const ProductionDefinitions& definitions = *r.Get<BuildingDefinitionsSource>().Definitions;
        // The two predicates let the props library ask whether a building or vehicle id exists in
        // the production definitions, without knowing the definitions' own types.
        return std::make_unique<MapPropsLibrary>(MapPropsLibrary::FromJson(
            r.Get<engine::AssetStore>().ReadText(MapPropsLibrary::Path), MapPropsLibrary::Path,
            [&definitions](const std::string& id) { return definitions.Buildings().Find(id) != nullptr; },
            [&definitions](const std::string& id) { return definitions.Vehicles().Find(id) != nullptr; }));
    });
    if (!c.IsBound<IFuelStationPresentation>())
        c.BindSingle<IFuelStationPresentation, FuelStationPresentation>([](engine::Resolver& r) {
            return std::make_unique<FuelStationPresentation>(
                r.Get<engine::TweenManager>(), r.Get<Core::IMapObjectSounds>(), r.Get<Core::IEmojiSprites>(),
                ProductionServicesFrom(r).World, r.Get<MapPropsLibrary>());
        });
    if (!c.IsBound<IBuildingSounds>())
        c.BindSingle<IBuildingSounds, AudioBuildingSounds>(
            [](engine::Resolver& r) { return std::make_unique<AudioBuildingSounds>(r.Get<Core::IMapObjectSounds>()); });
    if (!c.IsBound<MapObjectDecorSlot>()) {
        c.BindSingle<MapObjectDecorSlot>([](engine::Resolver& r) {
            return std::make_unique<MapObjectDecorSlot>(
                LoadDecorLibrary(r.Get<engine::AssetStore>()), &r.Get<engine::SignalBus>(), &r.Get<IRoadPathSearch>(),
                &r.Get<engine::IFrameClock>(), &r.Get<Core::ISharedResources>());
        });
        // Checked only when the slot is bound here, because DecorCityFireworks plays through that
        // slot. A composition that brings its own slot skips this block too and has to bind
        // ICityFireworks itself: the region stage gets it without a fallback.
        if (!c.IsBound<ICityFireworks>())
            c.BindSingle<ICityFireworks, DecorCityFireworks>(
                [](engine::Resolver& r) { return std::make_unique<DecorCityFireworks>(r.Get<MapObjectDecorSlot>()); });
    }
}

// The order of the steps matters. The context comes first because the id and the road lookup are
// taken from it; the link then takes ownership of context and city factory; the areas exist before
// the building and city systems that refer to them; and the registry entry comes last, when the
// building system it points to exists.
RegionBuildingSystems BuildingSystemInstaller::Install(engine::Container& c, const RegionBuildingSetup& region)
{
    // Checked before anything is added to the object, so a refused setup leaves it unchanged. The
    // remaining pointers and functions of the setup are handed on as they are and may be empty.
    if (!region.RegionObject || !region.BuildingParent || !region.Atlas)
        throw std::invalid_argument("A region's buildings need its object, its building parent and its atlas data.");
    auto& registry = c.Get<RegionBuildingRegistry>();
    auto& library = c.Get<BuildingLibrary>();
    const ProductionServices& production = ProductionServicesFrom(c);
    engine::SceneObject& object = *region.RegionObject;

    auto context =
        std::make_unique<AtlasBuildingRegionContext>(*region.Atlas, *region.BuildingParent, region.ChainTier);
    // The id and the plain pointer below are read before the context is moved into the link.
    // Moving the unique_ptr changes the owner but not the address, so `roads` stays valid for as
    // long as the link lives.
    const int32_t regionId = context->RegionId();
    IBuildingRegionContext* roads = context.get();

    const ProductionDefinitions& definitions = *c.Get<BuildingDefinitionsSource>().Definitions;
    MapObjectDecorSystem* decor = DecorFor(c, object);
    // The building factory was bound with a null decor, which is filled in here, before this
    // region's building system is made. The cast leaves any other IBuildingFactory implementation
    // as it is.
    if (auto* factory = dynamic_cast<BuildingFactory*>(&c.Get<IBuildingFactory>())) factory->UseDecor(decor);
    CityLibrary cities{definitions.Cities().Find("SmallCity").get(), definitions.Cities().Find("MediumCity").get(),
                       definitions.Cities().Find("LargeCity").get()};
    CityFactoryServices cityServices;
    cityServices.Products = &c.Get<Economy::IProductLibrary>();
    cityServices.ProductFactory = production.Products;
    cityServices.Ids = production.Ids;
    cityServices.Bus = production.Bus;
    // Without a world the function stays empty, and a city whose HasCurrentRegion is empty answers
    // CanBeOpened with false.
    if (IProductionWorld* world = production.World)
        cityServices.HasCurrentRegion = [world] { return world->CurrentRegionId().has_value(); };
    cityServices.Random = &c.Get<CitiesSpatialRandom>().Random;
    cityServices.Visuals = CityVisualizerServices{c.TryGet<CityViewLibrary>(), // none in a buildings test
                                                  decor, &c.Get<ICityFireworks>(), production.Bus};
    // The city factory borrows the entrance banner from the building views, so cities and
    // buildings show the same one. Without that library the function stays empty.
    if (const auto* views = c.TryGet<BuildingViewLibrary>()) // none in a buildings test
        cityServices.DressEntranceBanner = views->BuildingEntranceBannerTemplate;
    auto cityFactory = std::make_unique<CityFactory>(cityServices, cities);

    auto& link =
        object.AddComponent<RegionBuildingsLink>(registry, regionId, std::move(context), std::move(cityFactory));
    auto& areas = object.AddComponent<CityAreaRegistry>();

    BuildingSystemServices services;
    services.Factory = &c.Get<IBuildingFactory>();
    services.Bus = production.Bus;
    services.Currencies = &c.Get<Economy::ICurrencyInformation>();
    services.Region = roads;
    // The building system is looked up when the function runs, because it doesn't exist yet at
    // this point: it is constructed from these very services. A call made before it is attached
    // does nothing. The references to the areas and the object stay good while the region's object
    // exists.
    services.RefreshCityAreaOwnership = [&areas, &object] {
        if (auto* system = object.GetComponent<BuildingSystem>())
            areas.RefreshOwnershipDelayed(system->SpawnedBuildings());
    };
    // The definition of the main building type is fetched from the scene's library and given to
    // the system at construction.
    auto& buildings = object.AddComponent<BuildingSystem>(
        services, library.GetBuildingDefinitionOfTypeId(Building::MainBuildingTypeId));

    CityRegionParts parts;
    parts.AreaRegistry = &areas;
    parts.ClosestRoadNode = region.ClosestRoadNode;
    parts.Targetables.ActiveOrderNeeds = region.ActiveOrderNeeds;
    parts.Targetables.StartOrderFulfilment = region.StartOrderFulfilment;
    parts.RegionLevel = region.RegionLevel;
    // Replaces a missing road-graph lookup with the closest road point at height 0. If the region
    // has no such point the input comes back: (12, 7) without a road gives (12, 7, 0).
    if (!parts.ClosestRoadNode)
        parts.ClosestRoadNode = [roads](engine::Vec2 p) {
            const engine::Vec2 road = roads->ClosestRoadPoint(p).value_or(p);
            return engine::Vec3{road.x, road.y, 0};
        };
    // The city system gets the factory owned by the link, not the local unique_ptr, which was
    // emptied by the move above. `parts` is moved as well and can't be used after this line.
    auto& citySystem = object.AddComponent<CitySystem>(link.Cities(), region.ParentRegion, std::move(parts));

    // From here on the region can be found by its id and by its building parent. The link's
    // OnDestroy takes the entry out again.
    registry.Add(regionId, *region.BuildingParent,
                 BuildingRegionParts{&buildings, region.ParentRegion, region.RegionStorage, region.UnloadingBuffer,
                                     region.Cars, region.ChainTier});
    // The pointers refer to components of the region's object, so they are the caller's to use
    // only until that object is destroyed.
    return RegionBuildingSystems{&buildings, &citySystem, &areas};
}

} // namespace QMX::MapObjects
