#include "world/region/RegionalSystemInstaller.hpp"

#include "core/shared/IdentifiableSystem.hpp"
#include "core/shared/SharedSignals.hpp"
#include "core/shared/UserMode.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/effects/EffectDefinitions.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "economy/orders/ProductOrderConfig.hpp"
#include "economy/orders/ProductOrderFactory.hpp"
#include "economy/products/ProductFactory.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "economy/rewards/RewardServices.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingFactory.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/cities/CitySystem.hpp"
#include "mapobjects/definitions/ProductionDefinitions.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"
#include "world/region/Region.hpp"
#include "world/region/RegionChainProgress.hpp"
#include "world/region/RegionProductOrderSource.hpp"
#include "world/roads/RoadNetwork.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/StrategicSignals.hpp"
#include "world/strategic/World.hpp"
#include "world/strategic/WorldInstaller.hpp"

namespace QMX::World {
namespace {

template <class S> void DeclareOnce(engine::SignalBus& bus)
{
    if (!bus.IsDeclared<S>()) bus.Declare<S>(false);
}

/// The game scene's services a building is composed with; those not bound stay empty.
MapObjects::ProductionServices ProductionServicesOf(engine::Resolver& r)
{
    MapObjects::ProductionServices s;
    s.Bus = r.TryGet<engine::SignalBus>();
    s.Clock = r.TryGet<Core::ITimeSystem>();
    s.Ids = r.TryGet<Core::IdentifiableSystem>();
    s.Currencies = r.TryGet<Economy::ICurrencyManipulation>();
    s.Diamonds = r.TryGet<Economy::IDiamondTimeValueConversion>();
    s.PremiumGrants = r.TryGet<Economy::IPremiumCurrencyGrants>();
    s.Effects = r.TryGet<Economy::IEffectSystem>();
    s.EffectFactory = r.TryGet<Economy::IEffectFactory>();
    s.Stats = r.TryGet<Economy::IGameStatsSystem>();
    s.Analytics = r.TryGet<Online::IAnalyticsQueue>();
    s.Notifications = r.TryGet<MapObjects::IProductionNotifications>();
    s.World = r.TryGet<MapObjects::IProductionWorld>();
    s.BoxDrops = r.TryGet<MapObjects::IProcessingBoxDrops>();
    s.Texts = r.TryGet<MapObjects::IFlyingTextStyle>();
    s.Products = r.TryGet<Economy::IProductFactory>();
    s.Valuation = r.TryGet<MapObjects::IProductMoneyValuation>();
    return s;
}

/// The building library and factory of the game scene. The one place to hand over to the buildings' own
/// installer once it exists.
void BindBuildings(engine::Container& c)
{
    c.BindSingle<MapObjects::BuildingLibrary>([](engine::Resolver& r) {
        return std::make_unique<MapObjects::BuildingLibrary>(r.Get<MapObjects::ProductionDefinitions>().Buildings());
    });
    c.BindSingle<MapObjects::IBuildingFactory, MapObjects::BuildingFactory>([](engine::Resolver& r) {
         MapObjects::BuildingFactoryServices s;
         s.Production = ProductionServicesOf(r);
         s.Buffers.Factory = r.TryGet<Economy::IProductFactory>();
         s.Buffers.Bus = s.Production.Bus;
         s.Buffers.Effects = s.Production.Effects;
         s.Buffers.Clock = s.Production.Clock;
         s.Buffers.Stats = s.Production.Stats;
         s.Products = r.TryGet<Economy::IProductLibrary>();
         s.ProductFactory = s.Buffers.Factory;
         s.RegionOf = [](engine::SceneObject& parent) {
             Region* region = FindRegionalSystem<Region>(parent);
             return MapObjects::BuildingRegionParts{FindRegionalSystem<MapObjects::BuildingSystem>(parent),
                                                    region ? &region->ParentRegion() : nullptr, nullptr, {}, {}};
         };
         const Economy::EffectLevelScalingLibrary* scaling = r.TryGet<Economy::EffectLevelScalingLibrary>();
         s.ScalingGroup = [scaling](const std::string& id) -> const Economy::EffectLevelScalingModelGroup* {
             return scaling ? scaling->Find(id) : nullptr;
         };
         return std::make_unique<MapObjects::BuildingFactory>(s, r.Get<MapObjects::BuildingLibrary>());
     }).NonLazy();
}

void BindCities(engine::Container& c)
{
    c.BindSingle<MapObjects::CityFactory>([](engine::Resolver& r) {
         MapObjects::CityFactoryServices s;
         s.Products = r.TryGet<Economy::IProductLibrary>();
         s.ProductFactory = r.TryGet<Economy::IProductFactory>();
         s.Ids = r.TryGet<Core::IdentifiableSystem>();
         s.Bus = r.TryGet<engine::SignalBus>();
         WorldSlot* slot = r.TryGet<WorldSlot>();
         s.HasCurrentRegion = [slot] { return slot && slot->Value && slot->Value->CurrentRegion(); };
         s.ClosestRoadNode = [](engine::Vec2 p) {
             const RoadNetwork* roads = RoadNetwork::Current();
             return roads ? roads->FindClosestNode(p.x, p.y) : engine::Vec3{p.x, p.y, 0};
         };
         const auto& cities = r.Get<MapObjects::ProductionDefinitions>().Cities();
         const MapObjects::CityLibrary library{cities.Find("SmallCity").get(), cities.Find("MediumCity").get(),
                                               cities.Find("LargeCity").get()};
         return std::make_unique<MapObjects::CityFactory>(s, library);
     }).NonLazy();
}

} // namespace

void RegionalSystemComposer::AddSystems(engine::SceneObject& root, Region& region) const
{
    const RegionalSystemServices& s = services_;
    if (s.BuildingFactory && s.MainBuilding) {
        MapObjects::BuildingSystemServices buildings;
        buildings.Factory = s.BuildingFactory;
        buildings.Bus = s.Bus;
        buildings.Currencies = s.Currencies;
        buildings.Region = &region;
        root.AddComponent<MapObjects::BuildingSystem>(buildings, s.MainBuilding);
    }
    if (s.CityFactory) root.AddComponent<MapObjects::CitySystem>(*s.CityFactory, &region.ParentRegion());
    if (s.Progress && s.Bus) root.AddComponent<RegionChainProgress>(*s.Progress, *s.Bus);
    if (s.Orders.Factory && s.Orders.Configs && s.Orders.Clock && s.Orders.Bus) {
        auto& source = root.AddComponent<RegionProductOrderSource>();
        root.AddComponent<Economy::ProductOrderRegionAnchor>(source);
        root.AddComponent<Economy::ProductOrderSystem>(s.Orders, source);
    }
}

void RegionalSystemInstaller::Install(engine::Container& c)
{
    // Buildings apply their level effects as they are composed.
    const bool production = c.IsBound<MapObjects::ProductionDefinitions>() && c.IsBound<Economy::IProductFactory>() &&
                            c.IsBound<Economy::IEffectSystem>() && c.IsBound<Economy::IEffectFactory>();
    if (production) {
        BindBuildings(c);
        BindCities(c);
    }
    c.BindSingle<RegionalSystemComposer>([production](engine::Resolver& r) {
        RegionalSystemServices s;
        s.Bus = r.TryGet<engine::SignalBus>();
        if (production) {
            s.BuildingFactory = &r.Get<MapObjects::IBuildingFactory>();
            s.MainBuilding = r.Get<MapObjects::BuildingLibrary>().GetBuildingDefinitionOfTypeId(
                MapObjects::Building::MainBuildingTypeId);
            s.CityFactory = &r.Get<MapObjects::CityFactory>();
        }
        s.Currencies = r.TryGet<Economy::ICurrencyInformation>();
        s.Orders.Factory = r.TryGet<Economy::ProductOrderFactory>();
        s.Orders.Bus = s.Bus;
        s.Orders.Clock = r.TryGet<Core::ITimeSystem>();
        s.Orders.Configs = r.TryGet<Economy::ProductOrderConfigDatabase>();
        s.Orders.Effects = r.TryGet<Economy::IEffectSystem>();
        s.Orders.EffectFactory = r.TryGet<Economy::IEffectFactory>();
        s.Orders.UserMode = r.TryGet<Core::IUserModeSystem>();
        s.Orders.Commands = r.TryGet<Economy::ProductOrderDeveloperCommands>();
        s.Orders.Details = r.TryGet<Economy::IOrderDetailsView>();
        s.Progress = r.TryGet<Economy::IProgressSystem>();
        return std::make_unique<RegionalSystemComposer>(s);
    });
    if (auto* bus = c.TryGet<engine::SignalBus>()) {
        DeclareOnce<Core::RegionDecorRebuildRequired>(*bus);
        DeclareOnce<OnRegionLevelChanged>(*bus);
    }
}

} // namespace QMX::World
