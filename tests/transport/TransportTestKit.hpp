/*
 * Builds a small world in code and lets a test move its time by hand. SetUpRegion declares the
 * signals, lays the roads, fills the vehicle library and wires the mission manager, then makes a
 * global and a regional vehicle system that share one factory. Grant adds a vehicle to one of the
 * two systems, Send books goods at the pick place and hands a mission to the manager, and Frame
 * moves the clock before it updates the scene, the routes and the manager. The services hold plain
 * pointers into the fixture and the scene, so the order of setup and teardown matters.
 */
#pragma once

/// A region for transport tests: a real road network and route finder, the real vehicle system, factory,
/// missions and manager, two places with storages on the road, and hand-made car and plane definitions.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/contracts/Tutorial.hpp"
#include "core/shared/MapObjectSystem.hpp"
#include "economy/effects/EffectSignals.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/components/MapObject.hpp"
#include "mapobjects/components/MapObjectsTestKit.hpp"
#include "mapobjects/components/SpawnPoint.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"
#include "mapobjects/production/ProductionSignals.hpp"
#include "transport/missions/TransportManager.hpp"
#include "transport/routes/RouteFinder.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "transport/vehicles/VehicleFactory.hpp"
#include "transport/vehicles/VehicleLibrary.hpp"
#include "transport/vehicles/VehicleSystem.hpp"
#include "world/roads/RoadsFixture.hpp"

namespace QMX::Transport::Testing {

using engine::Vec3;

/// A map object that is only a place: a storage behind a targetable.
struct Place final : MapObjects::MapObject
{
    using MapObject::MapObject;
    std::string Icon() const override { return "🏭"; }
    bool ShouldDisplayUpgradableTab() const override { return false; }
    bool CanBeOpened() const override { return false; }
    std::string AnalyticalType() const override { return "test_building"; }
};

// Answers the vehicle system's questions from plain fields that a test may change at will. System
// has to be set before Vehicles() is called, because the pointer is dereferenced without a check;
// SetUpRegion sets it and Parent once the scene objects exist.
struct Region final : IVehicleRegion
{
    // The same number is the default region of Send and stands in WorldSide::Regions, so a mission
    // sent with the defaults belongs to a region the world knows.
    int32_t Id = 7;
    int32_t Activation = 0;
    std::vector<MapObjects::Targetable*> Spawns;
    engine::SceneObject* Parent = nullptr;
    VehicleSystem* System = nullptr;
    int32_t RegionId() const override { return Id; }
    // Returns a copy of the list, so a test can replace Spawns after setup and the next call gives
    // the new places.
    std::vector<MapObjects::Targetable*> SpawnPoints() const override { return Spawns; }
    engine::SceneObject* VehicleParent() const override { return Parent; }
    IVehicleSystem& Vehicles() override { return *System; }
    std::string MainRegionAccessBuildingId() const override { return "HQ"; }
    int32_t ActivationOrderIndex() const override { return Activation; }
};

// One object stands behind three interfaces, so the vehicle systems, the missions and the manager
// agree on which region is current.
struct WorldSide final : IVehicleWorld, IMissionWorld, IMissionPipRegion
{
    engine::SceneObject* Parent = nullptr;
    Region* Current = nullptr;
    engine::SceneObject* VehicleParent() const override { return Parent; }
    IVehicleRegion* CurrentRegion() const override { return Current; }
    std::optional<int32_t> CurrentRegionId() const override
    {
        // With no current region the answer is an empty optional and not 0, which the tests use as
        // a region number for the planes' statistics.
        return Current ? std::optional<int32_t>(Current->Id) : std::nullopt;
    }
    // Here a region counts as built exactly while it is the current one.
    IVehicleRegion* CurrentBuiltRegion() const override { return Current; }
    /// The regions this world holds, and the cars kept in the maps of those not built now.
    std::set<int32_t> Regions{7, 8, 9};
    // Car id to region id. It starts empty, so FrozenRegionOfCar finds no car until a test adds
    // one.
    std::map<std::string, int32_t> FrozenCars;
    bool IsKnownRegion(int32_t regionId) const override { return Regions.contains(regionId); }
    std::optional<int32_t> FrozenRegionOfCar(const std::string& carId) const override
    {
        const auto it = FrozenCars.find(carId);
        // The found id is wrapped explicitly because nullopt and a plain int32_t have no common
        // type for the conditional operator.
        return it == FrozenCars.end() ? std::nullopt : std::optional<int32_t>(it->second);
    }
    void SwitchTo(Region* region)
    {
        // Current changes before the event fires, so a listener that asks for the current region
        // gets the new one. Null is allowed and means that no region is open.
        Current = region;
        OnCurrentRegionChanged.Invoke();
    }
};

// Makes a player's vehicle kind. The speed number is not on one scale for all kinds: a car with 1
// covers 100 km in 100 s, and the plane with 60 needs a little more than that for the same
// distance.
inline std::shared_ptr<MapObjects::TransporterDefinition> Transporter(const std::string& id, Core::VehicleType type,
                                                                      float baseSpeed, float capacity,
                                                                      MapObjects::VehicleSubtype subType)
{
    auto d = std::make_shared<MapObjects::TransporterDefinition>();
    d->SetName(id);
    d->IconEmoji = type == Core::VehicleType::Car ? "🚚" : "✈️";
    d->BaseSpeedValue = baseSpeed;
    d->PlayerVehicle = true;
    d->VehicleKind = type;
    d->SubTypeValue = subType;
    // Purchase has to hold a value before the arrow may reach BaseCost, so the empty definition is
    // assigned first.
    d->Purchase = MapObjects::ManualPurchasableDataDefinition{};
    d->Purchase->BaseCost = 100;
    d->BaseCapacity = capacity;
    return d;
}

/// The ambient car: not the player's, at 1 km/s.
inline std::shared_ptr<MapObjects::VehicleDefinition> AmbientCar()
{
    auto extra = std::make_shared<MapObjects::VehicleDefinition>();
    extra->SetName("CarExtra");
    extra->IconEmoji = "🚗";
    extra->BaseSpeedValue = 1;
    return extra;
}

// Has no SetUp of its own: a derived fixture calls SetUpRegion. Whatever is to replace a default,
// such as externalDefinitions or notificationSink, must be set before that call, which reads it
// once.
class TransportFixture : public World::Testing::RoadsFixture
{
protected:
    motest::World kit;
    motest::Stats stats;
    // Members are built in the order of their declaration, so the bus exists before the decor
    // signal is declared on it and before the route finder gets its address. They are destroyed in
    // reverse, so the route finder goes first.
    engine::SignalBus bus;
    // The game's composition declares the decor's request signal; a decor made with the fixture hears it at once.
    bool decorRequestsDeclared = (bus.Declare<MapObjects::ExpShareEffectEmitRequestSignal>(true), true);
    Core::MapObjectSystem<MapObjects::MapObject> registry;
    RouteFinder routes{pathfinder, &bus};
    WorldSide world;
    Region region;
    MissionServices missionServices;
    std::unique_ptr<MissionFactory> missionFactory;
    std::unique_ptr<TransportManager> manager;
    VehicleServices services;
    /// The views vehicles are drawn with; set before the region is set up.
    VehicleVisualizerServices visuals;
    Core::DefinitionLibrary<MapObjects::VehicleDefinition> definitions;
    std::unique_ptr<VehicleLibrary> library;
    std::unique_ptr<VehicleFactory> factory;
    // Both systems are components owned by their scene objects; these pointers are good until the
    // scenes are unloaded.
    VehicleSystem* regional = nullptr;
    VehicleSystem* global = nullptr;
    engine::SceneObject* regionObject = nullptr;
    MapObjects::IProductionNotifications* notificationSink = nullptr;
    /// The vehicle kinds instead of the hand-made ones, when set before the region is set up.
    const Core::DefinitionLibrary<MapObjects::VehicleDefinition>* externalDefinitions = nullptr;
    // The triggers fired so far, as numbers in firing order, so that a test can count how often
    // one occurred.
    std::vector<int> tutorial;
    engine::Subscription tutorialWatch;

    // The scene goes first: its objects unregister from the services declared here.
    ~TransportFixture() override { scenes.UnloadAll(); }

    /// Road from the pick place (0, 0) to the drop place (100, 0); the region's spawn point at the pick place.
    void SetUpRegion(const std::string& roads = "LINESTRING (0 0, 100 0)")
    {
        // The declarations come before the route finder is initialized and before the manager and
        // vehicles are made, so that their signals are already known to the bus.
        MapObjects::ProductionSignals::Declare(bus);
        bus.Declare<OnTransportMissionVehicleRegisteredSignal>(true);
        bus.Declare<OnTransportMissionVehicleUnregisteredSignal>(true);
        bus.Declare<Core::FireTutorialTriggerSignal>(true);
        // This signal and the next are asked about first, so an earlier declaration of them is not
        // repeated.
        if (!bus.IsDeclared<Core::PointableObjectSpawnedSignal>())
            bus.Declare<Core::PointableObjectSpawnedSignal>(true);
        if (!bus.IsDeclared<Core::TutorialUnmaskElementSpawnedSignal>())
            bus.Declare<Core::TutorialUnmaskElementSpawnedSignal>(true);
        // The effects' and the buildings' signals that the route finder and the missions hear.
        bus.Declare<Economy::MapSpeedModifiedSignal>(true);
        bus.Declare<MapObjects::MapSpawnPointsChanged>(true);
        tutorialWatch = bus.Subscribe<Core::FireTutorialTriggerSignal>(
            [this](const auto& s) { tutorial.push_back(static_cast<int>(s.Trigger)); });
        // The roads are laid before the route finder is initialized. A test that builds other
        // roads later also calls ClearSegmentCache, so that segments found on the old roads are
        // not used again.
        Build(roads);
        routes.Initialize();

        // Speeds and capacities are round so that results can be worked out by hand: on the
        // default road a T0Car needs 100 s each way, and 25 units take it three loads of 10, 10
        // and 5.
        std::map<std::string, std::shared_ptr<MapObjects::VehicleDefinition>> defs;
        defs["T0Car"] = Transporter("T0Car", Core::VehicleType::Car, 1, 10, MapObjects::VehicleSubtype::Minivan);
        defs["T1Van"] = Transporter("T1Van", Core::VehicleType::Car, 1, 25, MapObjects::VehicleSubtype::Van);
        defs["T0Plane"] = Transporter("T0Plane", Core::VehicleType::Plane, 60, 10, MapObjects::VehicleSubtype::Plane);
        defs["CarExtra"] = AmbientCar();
        definitions.SetDefinitions(defs);
        // External definitions replace the map above as a whole; the two are not merged, so a test
        // that sets them can grant only the kinds they hold.
        library = std::make_unique<VehicleLibrary>(externalDefinitions ? *externalDefinitions : definitions);

        missionServices = MissionServices{&world, &kit.ids, &bus, nullptr, nullptr};
        missionFactory = std::make_unique<MissionFactory>(missionServices);
        manager = std::make_unique<TransportManager>(
            TransportManagerServices{missionFactory.get(), &routes, nullptr, &world, notificationSink});

        services.Clock = &kit.clock;
        // Engine time is a second time source beside kit.clock. Frame itself adds only to
        // kit.clock, so a test that watches particles advances this one too.
        services.EngineTime = &frames;
        services.Stats = &stats;
        services.Effects = &kit.effects;
        services.EffectFactory = &kit.effectFactory;
        services.Routes = &routes;
        services.Bus = &bus;
        services.ProductLibrary = &kit.products;
        services.ProductFactory = &kit.factory;
        services.Ids = &kit.ids;
        services.Registry = &registry;
        services.Missions = manager.get();
        services.Production.Bus = &bus;
        services.Production.Clock = &kit.clock;
        services.Production.Ids = &kit.ids;
        services.Production.Effects = &kit.effects;
        services.Production.EffectFactory = &kit.effectFactory;

        engine::SceneObject& worldObject = scene.CreateObject("GlobalVehicleSystem");
        // This system gets no parent region. Grant puts planes here, while cars go to the regional
        // one.
        global = &worldObject.AddComponent<VehicleSystem>(
            VehicleSystemServices{nullptr, library.get(), &kit.effects, &kit.clock, &world});
        world.Parent = &worldObject.AddChild("Vehicles");
        services.GlobalVehicles = global;

        regionObject = &scene.CreateObject("Region");
        regional = &regionObject->AddComponent<VehicleSystem>(
            VehicleSystemServices{nullptr, library.get(), &kit.effects, &kit.clock, &world});
        regional->SetParentRegion(&region);
        region.System = regional;
        region.Parent = &regionObject->AddChild("Vehicles");
        world.Current = &region;
        // Made after both systems because its services name the global one, and then handed back
        // to both. The function tells a vehicle's region from where its parent object hangs: below
        // the region's object it is this region, anywhere else there is none, as for planes.
        factory = std::make_unique<VehicleFactory>(
            services, *library,
            [this](engine::SceneObject& parent) -> IVehicleRegion* {
                return parent.IsChildOf(*regionObject) ? &region : nullptr;
            },
            visuals);
        regional->SetFactory(factory.get());
        global->SetFactory(factory.get());

        // The two places stay at these points whatever roads were passed in; they do not move to
        // the ends of another line.
        pick = &MakePlace("Pick", {0, 0, 0});
        drop = &MakePlace("Drop", {100, 0, 0});
        // The pick place is thereby the garage as well, so a car starts its first pickup with no
        // way to drive.
        region.Spawns.push_back(pick);
    }

    // Makes a place whose storage is both the attached storage and the deposit decider, so goods
    // sent to it show up in the amounts a test reads. The scene owns the object behind the
    // returned reference.
    MapObjects::RegionalTargetable& MakePlace(const std::string& id, Vec3 at)
    {
        engine::SceneObject& object = scene.CreateObject(id);
        object.Transform().SetPosition(at);
        auto& storage = object.AddComponent<MapObjects::Storage>(kit.products, kit.factory, kit.ids);
        storage.Initialize(id);
        auto& targetable = object.AddComponent<MapObjects::RegionalTargetable>(kit.factory, nullptr, nullptr);
        targetable.Initialize(id);
        targetable.SetAttachedStorage(&storage);
        targetable.SetDepositDecider(&storage);
        targetable.SetEntrancePosition(at);
        object.AddComponent<Place>(registry, kit.ids).Initialize(id, placeDefinition);
        return targetable;
    }

    TransporterVehicle& Grant(const std::string& typeId = "T0Car")
    {
        VehicleSystem& system = library->Get(typeId).Type() == Core::VehicleType::Plane ? *global : *regional;
        TransporterVehicle* vehicle = system.GrantVehicle(typeId);
        EXPECT_NE(vehicle, nullptr);
        return *vehicle;
    }

    /// A mission of the products from the pick place to the drop place, sent with the vehicles.
    TransportMission* Send(std::vector<MapObjects::ProductTransfer> products, std::vector<TransporterVehicle*> vehicles,
                           int32_t regionId = 7)
    {
        // The goods are put in stock first because sending books them out of the pick place. After
        // a refusal they are back in that storage.
        for (const auto& p : products)
            pick->AttachedStorage()->Deposit(p.ProductId, p.Amount);
        // Owners are numbered from 1 over the whole test, so the first mission can be looked up as
        // "Owner1".
        auto mission = missionFactory->CreateNew(regionId, "Owner" + std::to_string(++owners), products, *pick, *drop);
        // Taken before the move, since the manager owns the mission afterwards. Use the pointer
        // only while the manager still has the mission, and keep its id for later questions.
        TransportMission* raw = mission.get();
        if (!manager->SendTransportMission(std::move(mission), vehicles)) return nullptr;
        return raw;
    }

    /// Moves real time on and runs one frame of the scene and the frame's ticks.
    void Frame(double seconds)
    {
        // The clock moves first, so the whole step is seen as one stretch of elapsed time:
        // Frame(1100) is one absence of 1100 s and not many small frames. Frame(0) lets pending
        // work go on without any time passing.
        kit.clock.Now += seconds;
        scenes.Update();
        scenes.LateUpdate();
        scenes.EndOfFrame();
        routes.Tick();
        manager->Tick();
    }
    int64_t Delivered(const std::string& product = "A") const
    {
        return drop->AttachedStorage()->GetStoredProductAmount(product);
    }

    // Shared by the places of a test. It returns references to its own fields, so it lives in the
    // fixture, whose destructor unloads the scene before the members go.
    struct PlaceDefinition final : MapObjects::IMapObjectDefinition
    {
        std::string Asset = "Place";
        const std::string& AssetName() const override { return Asset; }
        std::string TranslatedName() const override { return Asset; }
        MapObjects::GameModelDefinition Model;
        const MapObjects::GameModelDefinition& GameModel() const override { return Model; }
    } placeDefinition;
    MapObjects::RegionalTargetable* pick = nullptr;
    MapObjects::RegionalTargetable* drop = nullptr;
    int owners = 0;
};

} // namespace QMX::Transport::Testing
