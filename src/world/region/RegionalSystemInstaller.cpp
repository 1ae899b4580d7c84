#include "world/region/RegionalSystemInstaller.hpp"

#include "core/shared/SharedSignals.hpp"
#include "core/shared/UserMode.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "economy/orders/ProductOrder.hpp"
#include "economy/orders/ProductOrderConfig.hpp"
#include "economy/orders/ProductOrderFactory.hpp"
#include "economy/products/ProductFactory.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/buildings/BuildingSignals.hpp"
#include "mapobjects/buildings/ITapBoostableVehicle.hpp"
#include "mapobjects/cities/BuildingSystemInstaller.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "world/region/Region.hpp"
#include "world/region/RegionChainProgress.hpp"
#include "world/region/RegionProductOrderSource.hpp"
#include "world/roads/RoadNetwork.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/RegionLevelingData.hpp"
#include "world/strategic/StrategicSignals.hpp"

namespace QMX::World {
void RegionalSystemComposer::AddSystems(engine::SceneObject& root, Region& region, const AtlasRegion& atlas) const
{
    const RegionalSystemServices& s = services_;
    AddBuildingsAndCities(root, region, atlas);
    if (s.Progress && s.Bus) root.AddComponent<RegionChainProgress>(*s.Progress, *s.Bus);
    if (s.Orders.Factory && s.Orders.Configs && s.Orders.Clock && s.Orders.Bus) {
        auto& source = root.AddComponent<RegionProductOrderSource>();
        root.AddComponent<Economy::ProductOrderRegionAnchor>(source);
        root.AddComponent<Economy::ProductOrderSystem>(s.Orders, source);
    }
    if (s.Extensions)
        for (const Region::SystemsComposer& compose : s.Extensions->Composers)
            compose(root, region, atlas);
}

Region::SystemsComposer RegionalSystemComposer::Composer() const
{
    return [this](engine::SceneObject& root, Region& region, const AtlasRegion& atlas) {
        AddSystems(root, region, atlas);
    };
}

void RegionalSystemComposer::AddBuildingsAndCities(engine::SceneObject& root, Region& region,
                                                   const AtlasRegion& atlas) const
{
    if (!services_.Buildings) return;
    MapObjects::RegionBuildingSetup setup;
    setup.RegionObject = &root;
    setup.BuildingParent = &region.BuildingParent();
    setup.Atlas = &atlas;
    setup.ParentRegion = &region.ParentRegion();
    setup.ChainTier = region.ChainTier();
    // Processors take their inputs from the strategic region's storage and wholesalers sell from it; deliveries
    // to the headquarters go into the region's unloading buffer.
    setup.RegionStorage = region.StrategicRegion() ? region.StrategicRegion()->Components().Storage() : nullptr;
    // Its cities set off fireworks when the strategic region's level rises.
    setup.RegionLevel =
        region.StrategicRegion() ? &region.StrategicRegion()->LevelInformation().OnLevelChanged : nullptr;
    setup.UnloadingBuffer = [&region]() -> MapObjects::IProductDepositable* {
        return region.LocalRegionStorageBuffer();
    };
    // A city pulls what its active order still lacks.
    setup.ActiveOrderNeeds = [&root](const std::string& cityId) -> const MapObjects::StorageFulfillmentTracker* {
        const auto* orders = root.GetComponent<Economy::ProductOrderSystem>();
        const Economy::ProductOrder* order = orders ? orders->GetActiveOrderForMapObject(cityId) : nullptr;
        return order ? order->StorageFulfillment() : nullptr;
    };
    // Its fuel stations boost the region's own cars, whose register is composed onto the root later.
    setup.Cars = [&root] {
        const auto* cars = root.GetComponent<MapObjects::IRegionCarsSource>();
        return cars ? cars->Cars() : std::vector<MapObjects::ITapBoostableVehicle*>{};
    };
    setup.ClosestRoadNode = [](engine::Vec2 p) {
        const RoadNetwork* roads = RoadNetwork::Current();
        return roads ? roads->FindClosestNode(p.x, p.y) : engine::Vec3{p.x, p.y, 0};
    };
    MapObjects::BuildingSystemInstaller::Install(*services_.Buildings, setup);
}

RegionalSystemExtensions& RegionalSystemInstaller::Extensions(engine::Container& c)
{
    if (!c.IsBound<RegionalSystemExtensions>()) c.BindSingle<RegionalSystemExtensions>();
    return c.Get<RegionalSystemExtensions>();
}

void RegionalSystemInstaller::Install(engine::Container& c)
{
    Extensions(c);
    // Buildings apply their level effects as they are composed.
    const bool production = c.IsBound<Economy::IProductFactory>() && c.IsBound<Economy::IEffectSystem>() &&
                            c.IsBound<Economy::IEffectFactory>();
    engine::Container* buildings = production ? &c : nullptr;
    c.BindSingle<RegionalSystemComposer>([buildings](engine::Resolver& r) {
        RegionalSystemServices s;
        s.Bus = &r.Get<engine::SignalBus>();
        s.Buildings = buildings;
        // The order services come as a group: the game binds them all (ProductOrderSystemInstaller, the scene's
        // user mode, the production adapters' details opener); the regions' own tests compose regions without.
        s.Orders.Factory = r.TryGet<Economy::ProductOrderFactory>(); // none in a region test without orders
        s.Orders.Bus = s.Bus;
        s.Orders.Clock = &r.Get<Core::ITimeSystem>();
        s.Orders.Configs = r.TryGet<Economy::ProductOrderConfigDatabase>(); // as the factory
        s.Orders.Effects = &r.Get<Economy::IEffectSystem>();
        s.Orders.EffectFactory = &r.Get<Economy::IEffectFactory>();
        s.Orders.UserMode = r.TryGet<Core::IUserModeSystem>();                  // as the factory
        s.Orders.Commands = r.TryGet<Economy::ProductOrderDeveloperCommands>(); // as the factory
        s.Orders.Details = r.TryGet<Economy::IOrderDetailsView>();              // as the factory
        s.Progress = &r.Get<Economy::IProgressSystem>();
        s.Extensions = &r.Get<RegionalSystemExtensions>();
        return std::make_unique<RegionalSystemComposer>(s);
    });
    // Last, as the scene's building side: lookup, library, factories.
    if (production) MapObjects::BuildingSystemInstaller::Install(c);
}

} // namespace QMX::World
