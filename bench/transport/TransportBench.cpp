// Road routes on Bavaria's roads (ours from point to point, with stretch weights, against Boost.Graph's A* on the
// same graph and pairs), one frame of 100 / 1,000 / 10,000 cars on missions, the delivery estimate of a 10-vehicle
// mission, and granting and sending 100 / 1,000 / 10,000 cars at once.

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include <benchmark/benchmark.h>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>

#include "core/contracts/Tutorial.hpp"
#include "core/diagnostics/DeviceInfo.hpp"
#include "core/shared/MapObjectSystem.hpp"
#include "economy/effects/EffectSignals.hpp"
#include "engine/clipboard/Clipboard.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/time/Clocks.hpp"
#include "mapobjects/components/MapObjectsTestKit.hpp"
#include "mapobjects/components/SpawnPoint.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"
#include "mapobjects/production/ProductionSignals.hpp"
#include "transport/missions/MissionTimeEstimator.hpp"
#include "transport/missions/TransportManager.hpp"
#include "transport/missions/TransportMissionConfig.hpp"
#include "transport/routes/RouteFinder.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "transport/vehicles/VehicleFactory.hpp"
#include "transport/vehicles/VehicleLibrary.hpp"
#include "transport/vehicles/VehicleSystem.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/geodata/StorageConstants.hpp"
#include "world/roads/RoadNetwork.hpp"

namespace {

using namespace QMX;
using namespace QMX::Transport;
using engine::Int3;
using engine::Vec3;

struct NoClipboard final : engine::IClipboard
{
    void SetText(std::string_view) override {}
    std::string GetText() const override { return {}; }
};

// The least a concrete map object needs: each override answers with a constant. MakePlace adds one
// to both ends of the mission.
struct Place final : MapObjects::MapObject
{
    using MapObject::MapObject;
    std::string Icon() const override { return "🏭"; }
    bool ShouldDisplayUpgradableTab() const override { return false; }
    bool CanBeOpened() const override { return false; }
    std::string AnalyticalType() const override { return "bench"; }
};

struct PlaceDefinition final : MapObjects::IMapObjectDefinition
{
    // A member and not a literal in the getter, because AssetName returns a reference to it.
    std::string Asset = "Place";
    MapObjects::GameModelDefinition Model;
    const std::string& AssetName() const override { return Asset; }
    std::string TranslatedName() const override { return Asset; }
    const MapObjects::GameModelDefinition& GameModel() const override { return Model; }
};

struct Region final : IVehicleRegion
{
    std::vector<MapObjects::Targetable*> Spawns;
    // The object under which newly granted cars are put. VehicleFrame and SendCars point it at a
    // fleet for a while, so that destroying the fleet removes just those cars, and then set it
    // back to the garage.
    engine::SceneObject* Parent = nullptr;
    // Must be set before Vehicles is called, which dereferences it. The constructor of Bench does
    // so as soon as the system exists.
    VehicleSystem* System = nullptr;
    int32_t RegionId() const override { return 1591; }
    std::vector<MapObjects::Targetable*> SpawnPoints() const override { return Spawns; }
    engine::SceneObject* VehicleParent() const override { return Parent; }
    IVehicleSystem& Vehicles() override { return *System; }
    std::string MainRegionAccessBuildingId() const override { return "HQ"; }
    int32_t ActivationOrderIndex() const override { return 0; }
};

// One object plays the world for both the vehicles and the missions. It knows a single region,
// 1591, and names no parent for cars of its own, so cars get theirs from the region.
struct WorldSide final : IVehicleWorld, IMissionWorld
{
    Region* Current = nullptr;
    engine::SceneObject* VehicleParent() const override { return nullptr; }
    IVehicleRegion* CurrentRegion() const override { return Current; }
    std::optional<int32_t> CurrentRegionId() const override { return 1591; }
    bool IsKnownRegion(int32_t regionId) const override { return regionId == 1591; }
    std::optional<int32_t> FrozenRegionOfCar(const std::string&) const override { return std::nullopt; }
};

/// Bavaria's road network and the whole transport of one region, for the whole run.
struct Bench
{
    // Members are built from top to bottom and destroyed in reverse, so each one that takes a
    // reference or pointer to another stands below it: jobs and scheduler below the clocks, routes
    // below the pathfinder and the bus.
    engine::Pathfinder pathfinder;
    engine::ConsoleRegistry console;
    NoClipboard clipboard;
    engine::FrameClock frames;
    engine::ManualClock clock;
    Core::DeviceInfo device;
    Core::LoadingScreenSystem jobs{frames, device};
    engine::MainThreadScheduler scheduler{frames, clock};
    engine::SchedulerScope scope{scheduler};
    // Before the kit: its scenes' objects leave the registry when the kit goes.
    Core::MapObjectSystem<MapObjects::MapObject> registry;
    motest::World kit;
    engine::SignalBus bus;
    // What the cars and missions fire while nobody of the tutorial or the HUD listens.
    bool declared = [this] {
        // Runs as the initializer of a member, which places it after the construction of the bus
        // and before that of the route finder, the first to receive the bus. The bool itself says
        // nothing more.
        MapObjects::ProductionSignals::Declare(bus);
        bus.Declare<OnTransportMissionVehicleRegisteredSignal>(true);
        bus.Declare<OnTransportMissionVehicleUnregisteredSignal>(true);
        bus.Declare<Core::FireTutorialTriggerSignal>(true);
        bus.Declare<Core::PointableObjectSpawnedSignal>(true);
        bus.Declare<Core::TutorialUnmaskElementSpawnedSignal>(true);
        bus.Declare<Economy::MapSpeedModifiedSignal>(true);
        bus.Declare<MapObjects::MapSpawnPointsChanged>(true);
        bus.Declare<MapObjects::ExpShareEffectEmitRequestSignal>(true);
        return true;
    }();
    RouteFinder routes{pathfinder, &bus};
    WorldSide world;
    Region region;
    PlaceDefinition placeDefinition;
    // Stands above the manager, which keeps a plain pointer to it, so the manager is destroyed
    // first. The library and the factory below follow the same rule.
    std::unique_ptr<MissionFactory> missions;
    std::unique_ptr<TransportManager> manager;
    Core::DefinitionLibrary<MapObjects::VehicleDefinition> definitions;
    std::unique_ptr<VehicleLibrary> library;
    std::unique_ptr<VehicleFactory> factory;
    VehicleSystem* vehicles = nullptr;
    World::RoadNetwork* network = nullptr;
    // Start and end points of the route benchmarks. The first pair also serves as the two places
    // of the missions.
    std::vector<std::pair<Vec3, Vec3>> pairs;
    // This and the pointers below are not owned; the components and objects live in the kit's
    // scene and the missions in the manager.
    MapObjects::Targetable* pick = nullptr;
    MapObjects::Targetable* drop = nullptr;
    TransportMission* onTheRoad = nullptr; // the frame's cars
    engine::SceneObject* garage = nullptr; // where the region's cars are made
    engine::SceneObject* fleet = nullptr;  // the frame's cars' own parent

    Bench()
    {
        World::FolderWorldDataSource source(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
        World::Atlas atlas(source);
        atlas.Load(World::StoragePaths::WorldMetaFileAddress);
        // Cloned because the atlas and its source are locals of this constructor, while the bench
        // stays for the whole run.
        const Core::Geometry roads = Core::GeometryView(atlas.GetRegionData(1591).Roads()).Clone();
        auto& object = kit.scene.CreateObject("RoadNetwork");
        object.AddComponent<engine::MeshFilter>();
        object.AddChild(World::RoadNetwork::BackgroundName).AddComponent<engine::MeshFilter>();
        network = &object.AddComponent<World::RoadNetwork>(
            World::RoadNetworkServices{pathfinder, console, clipboard, routes, jobs});
        network->Initialize(roads);
        // The shoulders are finished here, with the scheduler pumped by this thread, so that their
        // work does not run on into a timing.
        while (!network->ShouldersDone()) {
            scheduler.Pump();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        std::vector<Vec3> live;
        // Only nodes with connections, so that a route can start and end there. Positions are kept
        // and not nodes, since our route finder is asked with points.
        for (const auto& n : network->Graph()->Nodes())
            if (n && n->HasConnectionList() && n->ConnectionCount() > 0) live.push_back(n->Position().ToVec3());
        // The fixed seed gives both route benchmarks, and later runs, the same 1,000 pairs. A pair
        // may happen to have the same point twice.
        std::mt19937 rng(29);
        std::uniform_int_distribution<std::size_t> any(0, live.size() - 1);
        for (int i = 0; i < 1000; ++i)
            pairs.emplace_back(live[any(rng)], live[any(rng)]);

        auto car = std::make_shared<MapObjects::TransporterDefinition>();
        car->SetName("T0Car");
        car->IconEmoji = "🚐";
        car->BaseSpeedValue = 0.4f;
        car->PlayerVehicle = true;
        car->Purchase = MapObjects::ManualPurchasableDataDefinition{};
        // The load of one car, which the amounts in SendCars and VehicleFrame are measured
        // against.
        car->BaseCapacity = 10;
        // The key is the name that GrantVehicle is called with throughout.
        definitions.SetDefinitions({{"T0Car", car}});
        library = std::make_unique<VehicleLibrary>(definitions);
        missions = std::make_unique<MissionFactory>(MissionServices{&world, &kit.ids, &bus, nullptr, nullptr});
        manager = std::make_unique<TransportManager>(
            TransportManagerServices{missions.get(), &routes, nullptr, nullptr, nullptr});
        VehicleServices s;
        s.Clock = &kit.clock;
        s.EngineTime = &frames;
        s.Effects = &kit.effects;
        s.EffectFactory = &kit.effectFactory;
        s.Routes = &routes;
        s.Bus = &bus;
        s.ProductLibrary = &kit.products;
        s.ProductFactory = &kit.factory;
        s.Ids = &kit.ids;
        s.Registry = &registry;
        // Needs the manager to exist already, which is why it is made before the services are
        // filled in.
        s.Missions = manager.get();
        s.Production.Clock = &kit.clock;
        s.Production.Ids = &kit.ids;
        engine::SceneObject& regionObject = kit.scene.CreateObject("Region");
        vehicles = &regionObject.AddComponent<VehicleSystem>(
            VehicleSystemServices{nullptr, library.get(), &kit.effects, &kit.clock, &world});
        // The region and its vehicle system refer to each other, so both links are set here,
        // before anything can be granted.
        vehicles->SetParentRegion(&region);
        region.System = vehicles;
        region.Parent = &regionObject.AddChild("Vehicles");
        garage = region.Parent;
        world.Current = &region;
        // Answers with the one region for any object. It captures this, so the factory must not
        // outlive the bench.
        factory = std::make_unique<VehicleFactory>(s, *library, [this](engine::SceneObject&) { return &region; });
        // The factory can only be handed over now, as it is made after the system. Granting a car
        // has to wait for this line.
        vehicles->SetFactory(factory.get());
        pick = &MakePlace("Pick", pairs[0].first);
        drop = &MakePlace("Drop", pairs[0].second);
        // Only the pickup is a spawn point, so cars have their starting place where the goods are.
        region.Spawns.push_back(pick);
    }

    // Builds one end of a mission: a storage, a target tied to it for stock and deposits, and the
    // map object on top. All share the same id. The storage is initialized first because the
    // target is given a pointer to it.
    MapObjects::Targetable& MakePlace(const std::string& id, Vec3 at)
    {
        engine::SceneObject& object = kit.scene.CreateObject(id);
        object.Transform().SetPosition(at);
        auto& storage = object.AddComponent<MapObjects::Storage>(kit.products, kit.factory, kit.ids);
        storage.Initialize(id);
        auto& targetable = object.AddComponent<MapObjects::RegionalTargetable>(kit.factory, nullptr, nullptr);
        targetable.Initialize(id);
        targetable.SetAttachedStorage(&storage);
        targetable.SetDepositDecider(&storage);
        // The entrance is the position itself, and that was drawn from the road nodes, so the
        // place lies right on the network.
        targetable.SetEntrancePosition(at);
        object.AddComponent<Place>(registry, kit.ids).Initialize(id, placeDefinition);
        return targetable;
    }

    // Grants the cars, puts the goods into the pickup and sends everything on one mission. The
    // cars come under whatever parent the region has at that moment. The result belongs to the
    // manager and stays valid only until the mission is taken down.
    TransportMission* Send(int cars, int64_t amount)
    {
        std::vector<TransporterVehicle*> team;
        for (int i = 0; i < cars; ++i)
            team.push_back(vehicles->GrantVehicle("T0Car"));
        // The goods must be in stock before the mission is made for the same amount.
        pick->AttachedStorage()->Deposit("A", amount);
        // The number of current missions goes into the owner's name, to tell it from those still
        // running.
        auto mission = missions->CreateNew(1591, "Owner" + std::to_string(manager->Missions().size()), {{"A", amount}},
                                           *pick, *drop);
        // Taken before the move, after which the unique pointer is null.
        TransportMission* raw = mission.get();
        manager->SendTransportMission(std::move(mission), team);
        return raw;
    }

    /// The frame's cars that have not yet driven out on their mission.
    int CarsStillInTheGarage() const
    {
        // Needs a fleet on the road; VehicleFrame asks only after Send has set it.
        int waiting = 0;
        for (const TransporterVehicle* car : onTheRoad->VehiclesOnMission())
            if (car->CurrentState() == Core::TransporterState::WaitingForMissionTime) ++waiting;
        return waiting;
    }

    /// The frame's cars leave their mission and the scene.
    void TakeOffTheRoad()
    {
        // Nothing to do before the first fleet has been sent.
        if (!onTheRoad) return;
        // A copy, because unregistering a car changes the list that would otherwise be walked. The
        // loop below goes through it from the last car to the first.
        const std::vector<TransporterVehicle*> members(onTheRoad->VehiclesOnMission().begin(),
                                                       onTheRoad->VehiclesOnMission().end());
        for (auto it = members.rbegin(); it != members.rend(); ++it)
            onTheRoad->TryUnregisterFromMission(**it);
        // The steps depend on each other: the cars leave, the mission is cancelled, the manager's
        // tick deals with the cancelled mission, and only then are the cars' objects destroyed.
        // The pointers are cleared at the end so that the next call finds nothing.
        onTheRoad->CancelMission();
        manager->Tick();
        if (fleet) fleet->Destroy();
        kit.scenes.EndOfFrame();
        onTheRoad = nullptr;
        fleet = nullptr;
    }

    // One step of the game. Both clocks move first so that the updates see the new time, and
    // routes and missions are ticked once the scene is through with its frame. The scheduler is
    // not pumped and its own clock does not move, so neither is part of the frame's cost.
    void Frame(double seconds)
    {
        kit.clock.Now += seconds;
        frames.Advance(seconds);
        kit.scenes.Update();
        kit.scenes.LateUpdate();
        kit.scenes.EndOfFrame();
        routes.Tick();
        manager->Tick();
    }

    static std::unique_ptr<Bench>& Holder()
    {
        static std::unique_ptr<Bench> bench;
        return bench;
    }
    static Bench& Get()
    {
        // Loading the roads happens here on the first call, so it falls into the setup of
        // whichever benchmark runs first and outside its loop.
        if (!Holder()) Holder() = std::make_unique<Bench>();
        return *Holder();
    }
};

// Mean seconds of one Boost route, written by RoadRouteBoost. Zero means that it has not run.
double& BoostSeconds()
{
    static double seconds = 0;
    return seconds;
}

using BoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                         boost::property<boost::edge_weight_t, uint32_t>>;
using BoostVertex = boost::graph_traits<BoostGraph>::vertex_descriptor;
// Thrown by the visitor to end the search as soon as the goal is taken off the queue.
struct FoundGoal
{};
struct GoalVisitor : boost::default_astar_visitor
{
    BoostVertex goal;
    template <class G> void examine_vertex(BoostVertex v, const G&)
    {
        if (v == goal) throw FoundGoal{};
    }
};
struct Heuristic : boost::astar_heuristic<BoostGraph, double>
{
    // Indexed by vertex, which equals the node's index in the graph built below. Not owned, so the
    // vector must outlive the search.
    const std::vector<Int3>* positions;
    Int3 goal;
    double operator()(BoostVertex v) const { return ((*positions)[v] - goal).Magnitude(); }
};

void RoadRouteBoost(benchmark::State& state)
{
    Bench& b = Bench::Get();
    const auto& nodes = b.network->Graph()->Nodes();
    // A vertex for each slot, empty ones too, so that a node's index can be used directly as its
    // vertex.
    BoostGraph g(nodes.size());
    std::vector<Int3> positions(nodes.size());
    for (const auto& n : nodes) {
        if (!n) continue;
        positions[n->Index()] = n->Position();
        for (const auto& conn : n->Connections())
            if (conn.Node != n.get()) boost::add_edge(n->Index(), conn.Node->Index(), conn.Cost, g);
    }
    std::vector<std::pair<BoostVertex, BoostVertex>> pairs;
    // The points are turned into vertices before the timing, so Boost's time covers the searches
    // alone, while ours starts from the points.
    for (const auto& [s, e] : b.pairs)
        pairs.emplace_back(b.pathfinder.GetNearest(Int3::FromVec3(s))->Index(),
                           b.pathfinder.GetNearest(Int3::FromVec3(e))->Index());
    std::vector<BoostVertex> parent(nodes.size());
    std::vector<double> distance(nodes.size()), rank(nodes.size());
    double seconds = 0;
    std::size_t queries = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto& [s, e] : pairs) {
            GoalVisitor visitor;
            visitor.goal = e;
            Heuristic h;
            h.positions = &positions;
            h.goal = positions[e];
            try {
                boost::astar_search(g, s, h,
                                    boost::visitor(visitor)
                                        .predecessor_map(parent.data())
                                        .distance_map(distance.data())
                                        .rank_map(rank.data()));
            } catch (const FoundGoal&) {
                // An unreachable goal does not get here; the search then ends by returning.
                benchmark::DoNotOptimize(distance[e]);
            }
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        queries += pairs.size();
    }
    // Overwritten by each call of the function, so the value left for our benchmark is that of the
    // last run.
    BoostSeconds() = seconds / double(queries);
    state.SetItemsProcessed(int64_t(queries));
}

void RoadRouteOurs(benchmark::State& state)
{
    Bench& b = Bench::Get();
    double seconds = 0;
    std::size_t queries = 0;
    for (auto _ : state) {
        // Without this the second round would be answered from what the first one stored. It comes
        // before the clock is read, so clearing does not count towards the ratio.
        b.routes.ClearSegmentCache();
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto& [s, e] : b.pairs)
            benchmark::DoNotOptimize(b.routes.GetFullRoute(s, e, DistanceCalculationMode::Driving));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        queries += b.pairs.size();
    }
    // Below 1 we are faster. The check avoids a division by zero when a filter has left Boost's
    // benchmark out.
    if (BoostSeconds() > 0) state.counters["time_vs_boost"] = (seconds / double(queries)) / BoostSeconds();
    state.SetItemsProcessed(int64_t(queries));
    // A fingerprint of every route's waypoints, so that a faster search is seen to find the same routes.
    uint64_t fingerprint = 1469598103934665603ull;
    // Asked for again after the timed loop, so the hashing costs nothing there. Pairs without a
    // route leave the fingerprint as it is.
    for (const auto& [s, e] : b.pairs) {
        RoutePtr route = b.routes.GetFullRoute(s, e, DistanceCalculationMode::Driving);
        if (!route) continue;
        for (const engine::Vec3& p : route->Waypoints())
            for (const float c : {p.x, p.y, p.z}) {
                uint32_t bits = 0;
                // Takes the exact bits of the float, so even the smallest change in a coordinate
                // shows, and so does 0.0 against -0.0.
                std::memcpy(&bits, &c, sizeof bits);
                // Multiplying after each xor makes the order of the waypoints count. The product
                // wraps around, which is well defined for unsigned numbers.
                fingerprint = (fingerprint ^ bits) * 1099511628211ull;
            }
    }
    // Counters are doubles, which hold whole numbers exactly only up to 2^53. The remainder stays
    // near 10^9 and so loses no digit.
    state.counters["routes_fingerprint"] = static_cast<double>(fingerprint % 1000000007ull);
}

/// One frame of exactly that many cars on the road: the cars are sent once for each count, in a fleet of their own
/// that goes before the next count's, so each frame has only its own cars.
void VehicleFrame(benchmark::State& state)
{
    Bench& b = Bench::Get();
    const int cars = static_cast<int>(state.range(0));
    // The library calls this function more than once for a count, and the fleet already on the
    // road is then used again. Only a different count pays for the setup.
    if (!b.onTheRoad || static_cast<int>(b.onTheRoad->VehiclesOnMission().size()) != cars) {
        b.TakeOffTheRoad();
        b.fleet = &b.garage->AddChild("Fleet" + std::to_string(cars));
        b.region.Parent = b.fleet;
        // For 1,000 cars this is 10,000,000 units, so 10,000 for each car or 1,000 loads of 10.
        // The mission is thus long enough that the cars stay busy over the measured frames.
        b.onTheRoad = b.Send(cars, 1000000LL * cars / 100);
        // Set back at once, so that cars granted later by other benchmarks do not go down with
        // this fleet.
        b.region.Parent = b.garage;
        // A team drives out one car at a time, 1.5 s apart: the clock runs on in whole seconds until the last one
        // has left, so that every count's frame is one of cars all on their trips, not of cars mostly waiting.
        for (int second = 0; second < 2 * cars && b.CarsStillInTheGarage() > 0; ++second)
            b.Frame(1.0);
        // One more simulated second in frames of the measured length, so that the timing does not
        // begin right after the coarse steps of a second.
        for (int i = 0; i < 60; ++i)
            b.Frame(1.0 / 60);
    }
    // Catches a team that was sent incomplete, and a wait that ran into its limit. For 100 cars
    // the last leaves after about 150 s, within the 200 s allowed.
    if (static_cast<int>(b.onTheRoad->VehiclesOnMission().size()) != cars || b.CarsStillInTheGarage() > 0) {
        state.SkipWithError("the cars on the road are not the ones asked for");
        return;
    }
    for (auto _ : state)
        b.Frame(1.0 / 60);
    state.counters["cars"] = static_cast<double>(b.onTheRoad->VehiclesOnMission().size());
    // The count over the elapsed time, turned over, is the time of one frame: 500 frames in 2 s
    // make 4 ms.
    state.counters["frame_ms"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The same for one car: 500 frames of 1,000 cars in 2 s make 4 us.
    state.counters["us_per_car"] = benchmark::Counter(double(state.iterations()) * cars,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/// Granting n new cars and sending them all on one mission, as a player's biggest order does; the cars and the
/// mission go again after each round, outside the timing.
void SendCars(benchmark::State& state)
{
    Bench& b = Bench::Get();
    const int cars = static_cast<int>(state.range(0));
    // Remembered so that the region gets its usual parent back after each round.
    engine::SceneObject* const garage = b.region.Parent;
    double grantSeconds = 0, sendSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A parent for this round alone; destroying it afterwards removes the cars granted in the
        // round.
        engine::SceneObject& fleet = garage->AddChild("Fleet");
        b.region.Parent = &fleet;
        // One full load for each car at a capacity of 10, so 1,000 units for 100 cars.
        b.pick->AttachedStorage()->Deposit("A", 10 * cars);
        auto mission = b.missions->CreateNew(1591, "Fleet" + std::to_string(b.manager->Missions().size()),
                                             {{"A", 10 * cars}}, *b.pick, *b.drop);
        TransportMission* sent = mission.get();
        state.ResumeTiming();
        // Separate clock readings split the round into granting and sending, which the library's
        // single timing cannot show.
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < cars; ++i)
            b.vehicles->GrantVehicle("T0Car");
        const auto t1 = std::chrono::steady_clock::now();
        // Choosing the team by its distance from the pickup is part of what an order does, so it
        // counts as sending.
        const auto team = b.vehicles->GetAvailableTransporterClosestToPickup(b.pick->EntrancePosition(), "T0Car", cars);
        const bool ok = b.manager->SendTransportMission(std::move(mission), team);
        const auto t2 = std::chrono::steady_clock::now();
        state.PauseTiming();
        grantSeconds += std::chrono::duration<double>(t1 - t0).count();
        sendSeconds += std::chrono::duration<double>(t2 - t1).count();
        // The mission must have taken on exactly the number of cars asked for, or the times would
        // belong to a smaller order.
        if (!ok || static_cast<int>(sent->VehiclesOnMission().size()) != cars) {
            state.SkipWithError("the cars were not sent");
            break;
        }
        // Copied because the mission's own list changes as the cars leave it.
        const std::vector<TransporterVehicle*> members(sent->VehiclesOnMission().begin(),
                                                       sent->VehiclesOnMission().end());
        for (auto it = members.rbegin(); it != members.rend(); ++it)
            sent->TryUnregisterFromMission(**it);
        sent->CancelMission();
        b.manager->Tick();
        // Before the fleet is destroyed, so that the region does not keep pointing at an object
        // that is gone.
        b.region.Parent = garage;
        fleet.Destroy();
        b.kit.scenes.EndOfFrame();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    // The mean over the rounds, from seconds to milliseconds.
    state.counters["grant_ms"] = 1000 * grantSeconds / n;
    state.counters["send_ms"] = 1000 * sendSeconds / n;
}

void Estimate(benchmark::State& state)
{
    Bench& b = Bench::Get();
    const int64_t cargo = state.range(0);
    std::vector<TransporterVehicle*> team;
    // Ready cars from an earlier call are taken first, so repeated calls by the library do not
    // grant ten new ones each time. Cars out on a mission are passed over.
    for (TransporterVehicle* t : b.vehicles->SpawnedTransporterVehicles())
        if (t->CurrentState() == Core::TransporterState::Ready && team.size() < 10) team.push_back(t);
    while (team.size() < 10)
        team.push_back(b.vehicles->GrantVehicle("T0Car"));
    // Made once outside the loop, so that only the estimate is timed and not the setup of its
    // configuration.
    const TransportMissionConfig config(b.routes, team, b.pick, b.drop, {{"A", cargo}});
    for (auto _ : state)
        benchmark::DoNotOptimize(config.GetMissionTime());
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Boost's routes come first, since ours reports its ratio against the time they leave behind.
    benchmark::RegisterBenchmark("RoadRoute/boost/DE-BY", RoadRouteBoost)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RoadRoute/ours/DE-BY", RoadRouteOurs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("VehicleFrame", VehicleFrame)
        ->Arg(100)
        ->Arg(1000)
        ->Arg(10000)
        ->Unit(benchmark::kMicrosecond);
    // The argument is the cargo: 10,000,000 units for ten cars, so 100,000 loads of 10 per car
    // would be ten times too many; it is 100,000 loads for each car.
    benchmark::RegisterBenchmark("Estimate", Estimate)->Arg(10000000)->Unit(benchmark::kMicrosecond);
    // The rounds are fixed at three, as each one grants, sends and removes the whole fleet, most
    // of it outside the timing that the library would use to choose a number.
    benchmark::RegisterBenchmark("SendCars", SendCars)
        ->Arg(100)
        ->Arg(1000)
        ->Arg(10000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Takes the bench down while main is still running, and not among the statics after it, as it
    // holds the road geometry and the scenes.
    Bench::Holder().reset();
    return 0;
}
