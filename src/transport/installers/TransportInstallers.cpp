/*
 * Binds the vehicle and mission services into the container and composes the scene's vehicle
 * systems from them. Most bindings are factories that run when the service is resolved, and one
 * WorldAdapter, shared through its holder, lets missions and vehicles read a world that the scene
 * makes later. Each built region gets its own VehicleSystem through a composer registered at
 * install, while BuildGlobalVehicleSystem makes the world-wide one once the world stands in its
 * slot. Saved world-level vehicles pass through GlobalVehiclePersistence, which keeps them until
 * that system is attached.
 */
#include "transport/installers/TransportInstallers.hpp"

#include "core/config/GameConfig.hpp"
#include "core/shared/IdentifiableSystem.hpp"
#include "core/shared/MapObjectSystem.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "economy/levels/LevelProgressionServices.hpp"
#include "economy/products/ProductFactory.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/pathfinding/Pathfinder.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "mapobjects/definitions/ProductionDefinitions.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"
#include "persistence/records/VehicleRecords.hpp"
#include "persistence/records/WorldRecords.hpp"
#include "transport/installers/RegionalVehicles.hpp"
#include "transport/missions/TransportManager.hpp"
#include "transport/routes/RouteFinder.hpp"
#include "transport/vehicles/VehicleFactory.hpp"
#include "transport/vehicles/VehicleLibrary.hpp"
#include "transport/vehicles/VehicleSystem.hpp"
#include "ui/audio/IAudioSystem.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/pip/PipTypes.hpp"
#include "world/region/Region.hpp"
#include "world/region/RegionFactory.hpp"
#include "world/region/RegionalSystemInstaller.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/StrategicMap.hpp"
#include "world/strategic/StrategicServices.hpp"
#include "world/strategic/World.hpp"
#include "world/strategic/WorldInstaller.hpp"

namespace QMX::Transport {

namespace {

/// The vehicle definitions, read with the map objects when nothing else loaded them.
struct VehicleDefinitionsSource
{
    // Filled only when this source had to read the definitions itself; Definitions then points
    // into it, so the source must live as long as anything that uses the definitions.
    std::unique_ptr<MapObjects::ProductionDefinitions> Own;
    const MapObjects::ProductionDefinitions* Definitions = nullptr;
};

/// The world as missions and vehicles see it: the current built region's id and the world's vehicle parent.
class WorldAdapter final : public IMissionWorld, public IVehicleWorld, public IMissionPipRegion
{
public:
    /// The scene makes its world after the transport services are resolved: the world is read from its slot
    /// whenever it is needed, and its region changes are followed once the slot is filled (else loaded missions
    /// never unfreeze and their cargo is lost).
    explicit WorldAdapter(World::WorldSlot& slot) : slot_(slot)
    {
        // The slot may be filled already or only later, so both cases are handled; Follow ignores
        // a null world and one it already follows.
        Follow(slot_.Value);
        onFilled_ = slot_.OnFilled.Subscribe([this](World::World& filled) { Follow(&filled); });
    }
    const World::IWorld* CurrentWorld() const { return Current(); }
    // Empty without a world, without a current strategic region, or while that region has no built
    // map; the id is that of the built map, not of the strategic region.
    std::optional<int32_t> CurrentRegionId() const override
    {
        World::IStrategicRegion* region = Current() ? Current()->CurrentRegion() : nullptr;
        World::IRegion* built = region ? region->ChildRegion() : nullptr;
        return built ? std::optional<int32_t>(built->RegionId()) : std::nullopt;
    }
    // Looks through all strategic regions, built or not, so a mission of a region that is merely
    // not built at the moment still counts as known.
    bool IsKnownRegion(int32_t regionId) const override
    {
        // A world without its map cannot tell: its missions stay as saved.
        if (!Current() || !Current()->HasStrategicMap()) return true;
        for (const World::IStrategicRegion* region : Current()->StrategicMap().StrategicRegions())
            if (region->Info().RegionId() == regionId) return true;
        return false;
    }
    // Finds a car that exists only in a frozen region's save record, by walking the cars of each
    // frozen region until the id matches. Nothing is built or thawed for it. Empty when there is
    // no map or no frozen region holds the id; the cost grows with the number of saved cars.
    std::optional<int32_t> FrozenRegionOfCar(const std::string& carId) const override
    {
        if (!Current() || !Current()->HasStrategicMap()) return std::nullopt;
        for (const World::IStrategicRegion* region : Current()->StrategicMap().StrategicRegions()) {
            // Only a region in the Frozen state is asked for its record; for any other state the
            // null runs down the chain below and the region is skipped.
            const Persistence::FrozenRegionSaveModel* frozen =
                region->State() == World::RegionState::Frozen ? region->FrozenRegionData() : nullptr;
            // Each level of the saved region may be absent, so each step passes a null on instead
            // of reading through it.
            const auto* map = frozen ? frozen->RegionSaveModel.get() : nullptr;
            const auto* systems = map ? map->RegionalSystemsSaveModel.get() : nullptr;
            const auto* cars = systems ? systems->VehicleSystem.get() : nullptr;
            if (!cars || !cars->Vehicles) continue;
            for (const auto& record : *cars->Vehicles) {
                // The list holds records by a base type; one that is not a VehicleSaveModel casts
                // to null and is passed over.
                const auto* car = dynamic_cast<const Persistence::VehicleSaveModel*>(record.Get());
                if (car && car->Id == carId) return region->Info().RegionId();
            }
        }
        return std::nullopt;
    }
    // The world hands out a transform, the vehicles want its scene object; null while there is no
    // world or it has no parent object.
    engine::SceneObject* VehicleParent() const override
    {
        engine::Transform* parent = Current() ? Current()->VehicleParentObject() : nullptr;
        return parent ? &parent->Object() : nullptr;
    }
    IVehicleRegion* CurrentRegion() const override { return CurrentBuiltRegion(); }
    // Null when any link is absent: world, current region, built map, or the RegionalVehicles
    // component that the composer in VehicleSystemInstaller::Install puts on the region's root.
    // Callers must test the result.
    IVehicleRegion* CurrentBuiltRegion() const override
    {
        // The strategic region holds a handle on the regional map it built, not the map itself.
        World::IStrategicRegion* region = Current() ? Current()->CurrentRegion() : nullptr;
        auto* handle = dynamic_cast<World::RegionHandle*>(region ? region->ChildRegion() : nullptr);
        World::Region* built = handle ? handle->Get() : nullptr;
        return built ? built->Object().GetComponent<RegionalVehicles>() : nullptr;
    }

private:
    // Forwards the world's region changes as this adapter's own signal, without the region
    // argument, so listeners ask the adapter for the current region. The check against followed_
    // keeps one world from being subscribed to twice. The callback captures this, so the adapter
    // must stay at one address, which its holder's unique_ptr provides.
    void Follow(World::IWorld* world)
    {
        if (!world || world == followed_) return;
        followed_ = world;
        onChanged_ = world->OnCurrentRegionChanged.Subscribe(
            [this](World::IStrategicRegion*) { OnCurrentRegionChanged.Invoke(); });
    }
    World::IWorld* Current() const { return slot_.Value; }

    // Read anew on each question rather than copied, because its Value is still null when the
    // adapter is usually made; the slot must outlive the adapter.
    World::WorldSlot& slot_;
    World::IWorld* followed_ = nullptr;
    engine::Subscription onChanged_, onFilled_;
};

// Both installers bind this holder if the other has not, so missions and vehicles end up with the
// same adapter whichever runs first.
struct WorldAdapterHolder
{
    std::unique_ptr<WorldAdapter> Adapter;
};

/// Owns the world-wide system's face once the scene made its object.
struct GlobalVehicleSlot
{
    std::unique_ptr<GlobalVehicleSystem> Value;
};

/// The world the world's installer placed in its slot; none before the scene made it.
World::IWorld* FindWorld(engine::Resolver& r)
{
    return r.Get<World::WorldSlot>().Value;
}

// Makes the adapter on the first call and returns the same one afterwards. The factories and the
// transport manager are given its raw address, so the held adapter must not be replaced while they
// live.
WorldAdapter& AdapterOf(engine::Resolver& r)
{
    auto& holder = r.Get<WorldAdapterHolder>();
    if (!holder.Adapter) holder.Adapter = std::make_unique<WorldAdapter>(r.Get<World::WorldSlot>());
    return *holder.Adapter;
}

/// The region's ambient cars between its cities, under their own host so that "extras" hides only them.
/// The designers' list of a spawner: every non-player kind of its vehicle type.
std::vector<const MapObjects::VehicleDefinition*> ExtraKinds(engine::Container& c, Core::VehicleType type)
{
    // Borrowed pointers: the definitions stay with the library, which must outlive the spawners
    // that receive this list.
    std::vector<const MapObjects::VehicleDefinition*> kinds;
    for (const MapObjects::VehicleDefinition* kind : c.Get<VehicleLibrary>().Vehicles())
        if (!kind->IsPlayerVehicle() && kind->Type() == type) kinds.push_back(kind);
    return kinds;
}

// Gathers what a spawner needs at the moment it is composed; the car and the plane spawners get
// the same set and differ in their points of interest, host and kinds.
VehicleExtrasServices ExtrasServices(engine::Container& c)
{
    VehicleExtrasServices services;
    services.Clock = &c.Get<Core::ITimeSystem>();
    services.EngineTime = &c.Get<engine::IFrameClock>();
    services.Factory = &c.Get<VehicleFactory>();
    services.Debug = &c.Get<Core::IDebugConfig>();
    services.Console = c.TryGet<engine::ConsoleRegistry>(); // none in a composition without the console
    services.Pip = &c.Get<World::IPipSystem>();
    return services;
}

// Adds nothing at all when the library has no ambient car kind, so such a region has neither the
// spawner nor its points of interest.
void ComposeCarExtras(engine::Container& c, engine::SceneObject& root, World::Region& region, VehicleSystem& system,
                      engine::SceneObject& vehicleParent)
{
    auto kinds = ExtraKinds(c, Core::VehicleType::Car);
    if (kinds.empty()) return;
    // The spawner takes the cities by reference, so they are added first, on the same root object.
    auto& cities = root.AddComponent<RegionCityPOIs>(region);
    auto& extras = root.AddComponent<CarVehicleExtrasSystem>(ExtrasServices(c), cities, system);
    extras.Initialize(vehicleParent.AddChild("VehicleExtras"), std::move(kinds));
}

/// The world's ambient planes between strategic regions, under their own host below the world's vehicle parent.
void ComposePlaneExtras(engine::Container& c, engine::SceneObject& object, VehicleSystem& system,
                        const World::IWorld* world)
{
    engine::Transform* parent = world ? world->VehicleParentObject() : nullptr;
    auto kinds = ExtraKinds(c, Core::VehicleType::Plane);
    // A null world leaves parent null as well, so this test also guards the dereference of world
    // below.
    if (!parent || kinds.empty()) return;
    auto& regions = object.AddComponent<StrategicRegionPOIs>(*world);
    auto& extras = object.AddComponent<PlaneVehicleExtrasSystem>(ExtrasServices(c), regions, system);
    extras.Initialize(parent->Object().AddChild("PlaneExtras"), std::move(kinds));
}

} // namespace

// May be called early, for the world's road networks, and again from Install: the first call binds
// and later ones return at once, so there is a single route finder.
void VehicleSystemInstaller::BindRouteFinder(engine::Container& c)
{
    if (c.IsBound<RouteFinder>()) return;
    if (!c.IsBound<engine::Pathfinder>()) c.BindSingle<engine::Pathfinder>();
    c.BindSingle<RouteFinder>([](engine::Resolver& r) {
         return std::make_unique<RouteFinder>(r.Get<engine::Pathfinder>(), &r.Get<engine::SignalBus>());
     }).NonLazy();
    // Two different interfaces share a name: the first is this namespace's, the second the
    // world's. The world's is left as it is when something has already bound it.
    c.BindSingle<IRouteFinder, RouteFinder>();
    if (!c.IsBound<World::IRouteFinder>()) c.BindSingle<World::IRouteFinder, RouteFinder>();
}

void VehicleSystemInstaller::Install(engine::Container& c)
{
    BindRouteFinder(c);
    if (!c.IsBound<WorldAdapterHolder>()) c.BindSingle<WorldAdapterHolder>();
    c.BindSingle<GlobalVehicleSlot>();
    c.BindSingle<GlobalVehiclePersistence>();
    c.BindSingle<VehicleDefinitionsSource>([](engine::Resolver& r) {
        auto source = std::make_unique<VehicleDefinitionsSource>();
        // A composition without assets (a bare test container) gets no vehicle kinds.
        source->Definitions = r.TryGet<MapObjects::ProductionDefinitions>(); // the game's; a test may own them
        // Reading them here is the fallback when no definitions are bound, and it needs both
        // assets and texts. Without them Definitions stays null, and the library below is built
        // empty.
        if (!source->Definitions && r.IsBound<engine::AssetStore>() && r.IsBound<engine::Localization>()) {
            source->Own = std::make_unique<MapObjects::ProductionDefinitions>(r.Get<engine::AssetStore>(),
                                                                              r.Get<engine::Localization>());
            source->Definitions = source->Own.get();
        }
        return source;
    });
    c.BindSingle<VehicleLibrary>([](engine::Resolver& r) {
        const MapObjects::ProductionDefinitions* definitions = r.Get<VehicleDefinitionsSource>().Definitions;
        // Static, so the library can go on referring to the empty set after this factory function
        // has returned.
        static const Core::DefinitionLibrary<MapObjects::VehicleDefinition> none;
        return std::make_unique<VehicleLibrary>(definitions ? definitions->Vehicles() : none);
    });
    c.BindSingle<VehicleFactory>([](engine::Resolver& r) {
         VehicleServices s;
         s.Clock = &r.Get<Core::ITimeSystem>();
         s.EngineTime = &r.Get<engine::IFrameClock>();
         s.Effects = &r.Get<Economy::IEffectSystem>();
         s.EffectFactory = &r.Get<Economy::IEffectFactory>();
         s.Routes = &r.Get<RouteFinder>();
         s.Bus = &r.Get<engine::SignalBus>();
         s.Stats = &r.Get<Economy::IGameStatsSystem>();
         s.ProductLibrary = &r.Get<Economy::IProductLibrary>();
         s.ProductFactory = &r.Get<Economy::IProductFactory>();
         s.Ids = &r.Get<Core::IdentifiableSystem>();
         s.Registry = &r.Get<MapObjects::IMapObjectRegistry>();
         // Resolving the vehicle factory also resolves the transport manager, so MissionsInstaller
         // must have bound it before this function runs.
         s.Missions = &r.Get<TransportManager>();
         // Production gets the very pointers the vehicles use, so both run on one clock, one bus
         // and one register of ids.
         s.Production.Bus = s.Bus;
         s.Production.Clock = s.Clock;
         s.Production.Ids = s.Ids;
         s.Production.Effects = s.Effects;
         s.Production.EffectFactory = s.EffectFactory;
         // A car belongs to the region its parent sits in; a plane to none.
         const WorldAdapter* world = &AdapterOf(r);
         // The views receive a function, not a world pointer: at this point the world may not
         // exist yet, and the function reads the slot each time it is called.
         VehicleVisualizerServices visuals{&r.Get<VehicleViewLibrary>(), s.EngineTime,
                                           [world] { return world->CurrentWorld(); }};
         return std::make_unique<VehicleFactory>(
             s, r.Get<VehicleLibrary>(),
             [](engine::SceneObject& parent) { return World::FindRegionalSystem<IVehicleRegion>(parent); }, visuals);
     }).NonLazy();
    c.BindSingle<IVehicleFactory, VehicleFactory>();
    // Every built region gets its cars' register, saved with its snapshot.
    World::RegionalSystemInstaller::Extensions(c).Composers.push_back(
        [&c](engine::SceneObject& root, World::Region& region, const World::AtlasRegion&) {
            // The register and the region's face need each other: the system comes first,
            // RegionalVehicles takes a reference to it, and SetParentRegion then closes the
            // circle. The last service is null because this register belongs to a region; the
            // world-wide one gets the adapter there. The function keeps a reference to the
            // container, which must therefore outlive the composing of regions.
            auto& system = root.AddComponent<VehicleSystem>(
                VehicleSystemServices{&c.Get<VehicleFactory>(), &c.Get<VehicleLibrary>(),
                                      &c.Get<Economy::IEffectSystem>(), &c.Get<Core::ITimeSystem>(), nullptr});
            auto& vehicles = root.AddComponent<RegionalVehicles>(region, system);
            system.SetParentRegion(&vehicles);
            // Runs last, since it needs the finished register and the vehicle parent that
            // RegionalVehicles finds.
            ComposeCarExtras(c, root, region, system, *vehicles.VehicleParent());
        });
}

GlobalVehicleSystem* VehicleSystemInstaller::FindGlobalVehicleSystem(engine::Container& c)
{
    auto* slot = c.TryGet<GlobalVehicleSlot>(); // a composition without vehicles has none
    return slot ? slot->Value.get() : nullptr;
}

// Must run after the world is in its slot, because the planes' spawner needs the world's vehicle
// parent and is left out without it. It also needs Install to have run on the same container, for
// the slot and the persistence it fills.
GlobalVehicleSystem& VehicleSystemInstaller::BuildGlobalVehicleSystem(engine::Scene& scene, engine::Container& c)
{
    // The world exists now (the adapter attached to it when the world's slot was filled).
    World::IWorld* world = FindWorld(c);
    engine::SceneObject& object = scene.CreateObject("GlobalVehicleSystem");
    VehicleSystem& system = object.AddComponent<VehicleSystem>(
        VehicleSystemServices{&c.Get<VehicleFactory>(), &c.Get<VehicleLibrary>(), &c.Get<Economy::IEffectSystem>(),
                              &c.Get<Core::ITimeSystem>(), &AdapterOf(c)});
    // The factory learns of the world-wide system before Attach replays a kept save into it.
    c.Get<VehicleFactory>().SetGlobalVehicles(&system);
    auto& slot = c.Get<GlobalVehicleSlot>();
    slot.Value = std::make_unique<GlobalVehicleSystem>(system);
    c.Get<GlobalVehiclePersistence>().Attach(slot.Value.get());
    // Comes after Attach, so a save kept from before has been handed to the system by the time the
    // unlock announcements are set up.
    slot.Value->AnnounceUnlockedVehicles(c.Get<engine::SignalBus>(), c.Get<Economy::IUnlockDisplayWindow>(),
                                         c.Get<VehicleLibrary>());
    ComposePlaneExtras(c, object, system, world);
    return *slot.Value;
}

// Replays the kept save into the system and then lets go of it, so the same vehicles are not
// loaded again by a later call.
void GlobalVehiclePersistence::Attach(GlobalVehicleSystem* system)
{
    system_ = system;
    if (system_ && kept_) system_->OnLoadSignal(kept_.get());
    kept_ = nullptr;
}

// With a system attached the record goes straight through. Otherwise a box of its own is made from
// it, so the signal's pointer need not stay valid; a later load replaces it, and a null load
// clears it.
void GlobalVehiclePersistence::OnLoadSignal(Persistence::VehicleSystemSaveModel* vehicles)
{
    if (system_) {
        system_->OnLoadSignal(vehicles);
        return;
    }
    kept_ = vehicles ? Persistence::Box<Persistence::VehicleSystemSaveModel>::Make(*vehicles) : nullptr;
}

// A save made before the system exists writes back what was loaded, so the vehicles are not lost.
// With nothing loaded either, it returns an empty record, not an empty box.
Persistence::Box<Persistence::VehicleSystemSaveModel> GlobalVehiclePersistence::OnSaveSignal()
{
    if (system_) return system_->OnSaveSignal();
    return kept_ ? kept_ : Persistence::Box<Persistence::VehicleSystemSaveModel>::Make();
}

void MissionsInstaller::Install(engine::Container& c)
{
    // Resolved at once, unlike the services below, so the signal bus must be bound before this
    // installer runs.
    auto& bus = c.Get<engine::SignalBus>();
    bus.Declare<OnTransportMissionVehicleRegisteredSignal>(true);
    bus.Declare<OnTransportMissionVehicleUnregisteredSignal>(true);
    if (!c.IsBound<WorldAdapterHolder>()) c.BindSingle<WorldAdapterHolder>();
    c.BindSingle<MissionFactory>([](engine::Resolver& r) {
         return std::make_unique<MissionFactory>(MissionServices{&AdapterOf(r), &r.Get<Core::IdentifiableSystem>(),
                                                                 &r.Get<engine::SignalBus>(),
                                                                 &r.Get<UI::IAudioEmission>(), nullptr});
     }).NonLazy();
    c.BindSingle<TransportManager>([](engine::Resolver& r) {
         // The adapter is handed over here as the source of the current built region, which the
         // manager asks for when it shows a car leaving.
         return std::make_unique<TransportManager>(
             TransportManagerServices{&r.Get<MissionFactory>(), &r.Get<RouteFinder>(), &r.Get<World::IPipSystem>(),
                                      &AdapterOf(r), &r.Get<MapObjects::IProductionNotifications>()});
     }).NonLazy();
}

} // namespace QMX::Transport
