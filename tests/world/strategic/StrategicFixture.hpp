/*
 * Puts a real world and its regions on top of fakes that record calls or give fixed answers. The
 * constructor declares the signals and hooks up the log; a test then calls MakeWorld, which fills
 * the atlas, adds the world and its map to the scene and steps one frame. After that Region gives
 * access by id and Frame moves time. Recording fakes keep their records in public members, so
 * tests read them directly. The regions are given pointers to the fixture's members, so the scenes
 * are unloaded before those go.
 */
#pragma once
// A small strategic map on squares: fake atlas, chains, analytics, regional maps and statistics around the
// real regions, map and world, with frames stepped by hand.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/contracts/Tutorial.hpp"
#include "core/shared/IdentifiableSystem.hpp"
#include "core/shared/SharedSignals.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/ProductFactory.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/Material.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Tasks.hpp"
#include "engine/time/Clocks.hpp"
#include "mapobjects/components/MapObjectsTestKit.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/production/ProductionServices.hpp"
#include "persistence/store/PersistenceSignals.hpp"
#include "support/fakes/FakeRegionalMap.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/RegionLevelingData.hpp"
#include "world/strategic/RegionUnlockProgressSystem.hpp"
#include "world/strategic/StrategicMap.hpp"
#include "world/strategic/StrategicRegion.hpp"
#include "world/strategic/StrategicRegionTemplate.hpp"
#include "world/strategic/StrategicSignals.hpp"
#include "world/strategic/World.hpp"

namespace QMX::World::testing {

// A square region whose identity is its id alone: two with equal ids are equal, whatever their
// position or neighbours. Strings and neighbours are returned by reference, so they stay valid as
// long as this object does.
class FakeInfo final : public IRegionInformation
{
public:
    // x and y are the lower corner, and the ring repeats its first point because a polygon ring
    // has to be closed. Region 2 at (10, 0) covers 10 to 20 by 0 to 10, with its city at (15, 5).
    FakeInfo(int32_t id, double x, double y, std::vector<int32_t> neighbours, double size = 10)
        : id_(id), name_("City" + std::to_string(id)), connected_(std::move(neighbours)),
          border_(Core::Geometry::MakePolygon(
              std::vector<Core::Coord>{{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}, {x, y}})),
          city_{x + size / 2, y + size / 2}
    {}
    int32_t RegionId() const override { return id_; }
    const std::string& Country() const override { return country_; }
    Core::Envelope Bounds() const override { return border_.GetEnvelope(); }
    Core::GeometryView Border() const override { return border_; }
    const std::string& BiggestCity() const override { return name_; }
    Core::Coord BiggestCityPosition() const override { return city_; }
    const std::string& RegionName() const override { return name_; }
    const std::vector<int32_t>& ConnectedRegions() const override { return connected_; }
    bool Equals(const IRegionInformation* other) const override { return other && other->RegionId() == id_; }
    int32_t GetHashCode() const override { return id_; }
    std::string ToString() const override { return "Region " + std::to_string(id_); }

private:
    int32_t id_;
    std::string name_, country_ = "XX";
    std::vector<int32_t> connected_;
    Core::Geometry border_;
    Core::Coord city_;
};

// Serves the regions in the order they were added, which tests use by position, as order[3] for
// region 4. Nothing is loaded or cached, so Load and ClearCache do nothing.
class FakeAtlas final : public IAtlas
{
public:
    // Held by pointer so that growing the vector leaves the objects in place; order keeps plain
    // pointers to them.
    std::vector<std::unique_ptr<FakeInfo>> infos;
    std::vector<const IRegionInformation*> order;

    void Add(int32_t id, double x, double y, std::vector<int32_t> neighbours)
    {
        infos.push_back(std::make_unique<FakeInfo>(id, x, y, std::move(neighbours)));
        order.push_back(infos.back().get());
    }
    const std::vector<const IRegionInformation*>& Regions() const override { return order; }
    const IRegionInformation* Region(int32_t id) const override
    {
        for (auto* r : order)
            if (r->RegionId() == id) return r;
        return nullptr;
    }
    // Throws, so a test that comes to need region data fails loudly instead of working on invented
    // values.
    const AtlasRegion& GetRegionData(int32_t) override { throw std::out_of_range("no region data here"); }
    Core::GeometryView WorldBorder() const override { return {}; }
    void Load(std::string_view) override {}
    void ClearCache() override {}
    const IRegionInformation* FindRegionByPosition(double x, double y) const override
    {
        for (auto* r : order) {
            const auto e = r->Bounds();
            // Strict on all four sides, so a point on an edge belongs to no region: x = 10, shared
            // by regions 1 and 2, finds neither.
            if (x > e.minX && x < e.maxX && y > e.minY && y < e.maxY) return r;
        }
        return nullptr;
    }
};

// The id doubles as icon and name, so a test can expect the same text from all three.
class FakeProduct final : public Economy::IProductDefinition
{
public:
    explicit FakeProduct(std::string id) : id_(std::move(id)) {}
    const std::string& ProductId() const override { return id_; }
    const std::string& Icon() const override { return id_; }
    int32_t Tier() const override { return 0; }
    std::string ProductName() const override { return id_; }

private:
    std::string id_;
};

// One product is both what the chain makes and its final product. It is kept by reference and has
// to outlive the chain. The 20 per 14400 seconds are the figures the extractor tests count with.
class FakeChain final : public Economy::IProductionChainDefinition
{
public:
    FakeChain(int32_t tier, const FakeProduct& product) : tier_(tier), product_(product) {}
    int64_t ProductionAmount() const override { return 20; }
    float ProductionTime() const override { return 14400; }
    const Economy::IProductDefinition* ProducedProduct() const override { return &product_; }
    const std::string& ProducerAssetName() const override { return name_; }
    Economy::ProductionChainType ChainType() const override { return Economy::ProductionChainType::Regional; }
    int32_t ChainTier() const override { return tier_; }
    std::vector<const Economy::IProductExtractorDefinition*> ExtractorBuildingsList() const override { return {}; }
    std::vector<const Economy::IProductProcessorDefinition*> ProcessorBuildingsList() const override { return {}; }
    const Economy::IProductDefinition* FinalProduct() const override { return &product_; }
    std::vector<const Economy::IProductDefinition*> ProductsInChain() const override { return {&product_}; }
    bool IsDefinitionValid() const override { return true; }

private:
    int32_t tier_;
    const FakeProduct& product_;
    std::string name_ = "chain";
};

// Makes one chain per tier from 0 up, each with its own product: FakeChains(6) gives tiers 0 to 5
// and Final0 to Final5, and asking for tier 6 gives null.
class FakeChains final : public Economy::IProductionChainLibrary
{
public:
    explicit FakeChains(int tiers)
    {
        // Products come first because each chain binds a reference to its own; being held by
        // pointer, they do not move when the vector grows.
        for (int t = 0; t < tiers; ++t)
            products.push_back(std::make_unique<FakeProduct>("Final" + std::to_string(t)));
        for (int t = 0; t < tiers; ++t) {
            chains.push_back(std::make_unique<FakeChain>(t, *products[static_cast<size_t>(t)]));
            list.push_back(chains.back().get());
        }
    }
    const std::vector<const Economy::IProductionChainDefinition*>& AvailableProductionChains() const override
    {
        return list;
    }
    const Economy::IProductionChainDefinition* GetProductionChainByTier(int32_t tier) const override
    {
        for (auto* c : list)
            if (c->ChainTier() == tier) return c;
        return nullptr;
    }
    std::vector<int32_t> GetProductionChainTierForProduct(const std::string&) const override { return {}; }

    // Declared before chains, so the products are destroyed after the chains that refer to them.
    std::vector<std::unique_ptr<FakeProduct>> products;
    std::vector<std::unique_ptr<FakeChain>> chains;
    std::vector<const Economy::IProductionChainDefinition*> list;
};

/// The chains' products, for the regions' storages.
class FakeProducts final : public Economy::IProductLibrary
{
public:
    // Takes the product pointers once, so chains must be complete by now and outlive this object.
    explicit FakeProducts(const FakeChains& chains) : chains_(chains)
    {
        for (const auto& product : chains.products)
            map_[product->ProductId()] = product.get();
    }
    const std::map<std::string, const Economy::IProductDefinition*>& AvailableProducts() const override { return map_; }
    const Economy::IProductDefinition& GetProductDefinitionById(const std::string& id) const override
    {
        const auto it = map_.find(id);
        // The result is a reference and cannot be null, so an unknown id has to throw.
        if (it == map_.end()) throw std::out_of_range("no product " + id);
        return *it->second;
    }
    const Economy::IProductionChainDefinition* GetProductionChainByTier(int32_t tier) const override
    {
        return chains_.GetProductionChainByTier(tier);
    }
    /// A product outside the chains, for a test that stocks one by its id; the test keeps it alive.
    void Add(const Economy::IProductDefinition& product) { map_[product.ProductId()] = &product; }

private:
    const FakeChains& chains_;
    std::map<std::string, const Economy::IProductDefinition*> map_;
};

class FakeAnalytics final : public IStrategicAnalytics
{
public:
    struct StateChange
    {
        std::string Action;
        int32_t RegionId;
        std::string Index;
        double Distance;
    };
    std::vector<StateChange> states;
    // Each entry is previous level, new level, tier, experience: a jump from 0 to 3 at 100
    // experience is {0, 3, 0, 100}.
    std::vector<std::vector<int64_t>> levelUps;
    void RegionStateChange(const std::string& action, int32_t regionId, const std::string& orderIndex,
                           double distance) override
    {
        states.push_back({action, regionId, orderIndex, distance});
    }
    void RegionLevelUp(int32_t previousLevel, int32_t newLevel, int32_t tier, int64_t experience) override
    {
        levelUps.push_back({previousLevel, newLevel, tier, experience});
    }
    // The actions alone, in call order, for tests that do not compare region or distance.
    std::vector<std::string> Actions() const
    {
        std::vector<std::string> out;
        for (auto& s : states)
            out.push_back(s.Action);
        return out;
    }
};

class FakeStats final : public Economy::IGameStatsSystem
{
public:
    Economy::IGlobalStats global;
    std::map<int32_t, Economy::IRegionalStats> regional;
    Economy::IGlobalStats& Global() override { return global; }
    // operator[] creates the entry on first use, so no region has to be registered, and std::map
    // keeps the returned reference valid when others are added.
    Economy::IRegionalStats& Regional(int32_t id) override { return regional[id]; }
    // Loading and saving leave the counts alone, so totals run on across a load within a test.
    void OnLoadSignal(const Persistence::LoadSignal&) override {}
    void OnSaveSignal(const Persistence::SaveSignal&) override {}
};

// Writes one line per created map, telling fresh from restored. The maps get a pointer to the same
// log, so the factory has to outlive their use of it.
class FakeRegionFactory final : public IRegionFactory
{
public:
    std::vector<std::string> log;
    // Counts up over both kinds of creation, so each map gets a different number.
    int32_t next = 1;
    std::unique_ptr<IRegion> CreateFresh(IStrategicRegion& owner) override
    {
        log.push_back("fresh " + std::to_string(owner.Info().RegionId()));
        return std::make_unique<qmxtest::FakeRegionalMap>(owner.Info().RegionId(), next++, &log);
    }
    std::unique_ptr<IRegion> CreateFromSnapshot(IStrategicRegion& owner,
                                                const Persistence::RegionSaveModel& snapshot) override
    {
        // Both the buffer and its owner id are optional; if either is missing the line ends in
        // "none", as in "snapshot 2 none".
        const std::string from =
            snapshot.LocalRegionStorageBuffer && snapshot.LocalRegionStorageBuffer->AttachedToObjectId
                ? *snapshot.LocalRegionStorageBuffer->AttachedToObjectId
                : std::string("none");
        log.push_back("snapshot " + std::to_string(owner.Info().RegionId()) + " " + from);
        return std::make_unique<qmxtest::FakeRegionalMap>(owner.Info().RegionId(), next++, &log);
    }
};

class FakeLevels final : public IStrategicRegionLevelProgressionSystem
{
public:
    std::vector<std::pair<int32_t, int32_t>> calls;
    void OnStrategicRegionLevelUp(int32_t level, int32_t regionId) override { calls.emplace_back(level, regionId); }
};

/// Log events, captured for the test.
class CapturedLog final : public engine::ILogSink
{
public:
    std::vector<engine::LogEvent> events;
    void Emit(const engine::LogEvent& e) override { events.push_back(e); }
    // Matches any part of a message, so a test need not repeat the whole text.
    bool Contains(const std::string& text) const
    {
        for (auto& e : events)
            if (e.Message.find(text) != std::string::npos) return true;
        return false;
    }
};

// Makes four new materials on each call, so regions created with separate calls do not share them.
// The initialiser is positional and has to follow the member order of StrategicRegionMaterials.
inline StrategicRegionMaterials TestMaterials()
{
    auto make = [](const char* name, int queue) {
        auto m = std::make_shared<engine::Material>();
        m->Name = name;
        m->RenderQueue = queue;
        return m;
    };
    return {make("closed", 3000), make("opening", 3000), make("border", 3100), make("selected", 3200)};
}

class StrategicFixture : public ::testing::Test
{
protected:
    // Signals are declared before any world exists, as the world and its regions are given this
    // bus once MakeWorld runs.
    StrategicFixture()
    {
        bus.Declare<Core::MapViewChanged>(true);
        bus.Declare<InterRegionProductTransferTargetSelectionStartedSignal>();
        bus.Declare<OnStrategicRegionStateChangedSignal>(true);
        bus.Declare<OnRegionLevelChanged>(true);
        bus.Declare<ExperienceGrantedSignal>(true);
        bus.Declare<Economy::ProgressChangedEvent>(true); // the progress system's, faked here
        bus.Declare<StartMapViewSignal>(true);
        bus.Declare<Core::FireTutorialTriggerSignal>(true);
        // This signal and the next may have been declared already by the time this body runs, so
        // they are declared when still missing.
        if (!bus.IsDeclared<Core::PointableObjectSpawnedSignal>())
            bus.Declare<Core::PointableObjectSpawnedSignal>(true);
        if (!bus.IsDeclared<Core::TutorialUnmaskElementSpawnedSignal>())
            bus.Declare<Core::TutorialUnmaskElementSpawnedSignal>(true);
        bus.Declare<Persistence::LoadSignal>(true);
        bus.Declare<Persistence::SaveSignal>(true);
        scenes.SetActiveScene(scene);
        log = std::make_shared<CapturedLog>();
        // The sink is registered with the log as a whole, not with this fixture, so the destructor
        // has to take it out again or it would go on collecting from later tests.
        engine::Log::AddSink(log, engine::LogLevel::Verbose);
    }
    // Members go in reverse order of declaration, which would destroy identifiables before scenes;
    // unloading here turns that round for the regions.
    ~StrategicFixture() override
    {
        // The regions leave the id registry as they go, so they go before it does.
        scenes.UnloadAll();
        engine::Log::RemoveSink(log);
    }

    /// Regions 1-2-3 in a row, 4 apart from them.
    void MakeAtlas()
    {
        // The squares are 10 wide, so 1 touches 2 at x = 10 and 2 touches 3 at x = 20. The
        // neighbour lists name each pair from both sides.
        atlas.Add(1, 0, 0, {2});
        atlas.Add(2, 10, 0, {1, 3});
        atlas.Add(3, 20, 0, {2});
        atlas.Add(4, 100, 0, {});
    }

    // Hands out pointers into the fixture, so the result must not be used after it. World is read
    // at the time of the call and is null until MakeWorld has set it.
    StrategicServices Services()
    {
        StrategicServices s;
        s.Bus = &bus;
        s.World = world;
        s.UnlockProgress = &unlock;
        s.Identifiables = &identifiables;
        s.Stats = &stats;
        s.Analytics = &analytics;
        s.LevelProgression = &levels;
        s.Regions = &regions;
        s.Chains = &chains;
        s.Products = &products;
        s.ProductFactory = &productFactory;
        s.Production = &production;
        // A constant, unaffected by Frame or gameClock.
        s.ServerNow = [] { return Persistence::DateTimeOffset::FromUnixSeconds(1'700'000'000); };
        return s;
    }

    /// The world with its strategic map, started.
    World& MakeWorld(int randomInt = 150, float randomShare = 0.5f, bool standardAtlas = true)
    {
        // An atlas that a test has already filled is left alone; passing false keeps even an empty
        // one empty.
        if (standardAtlas && atlas.order.empty()) MakeAtlas();
        WorldServices ws;
        ws.Bus = &bus;
        ws.Atlas = &atlas;
        ws.LoadingScreen = nullptr;
        ws.Console = &console;
        // Returns the given value whatever the range and notes the last range asked for, so a test
        // can check both the request and its effect.
        ws.RandomInt = [this, randomInt](int min, int max) {
            drawnInt = {min, max};
            return randomInt;
        };
        ws.RandomFloat = [this, randomShare](float min, float max) {
            drawnFloat = {min, max};
            return randomShare;
        };
        engine::SceneObject& root = scene.CreateObject("World");
        // Set before the map is made: the map takes *world, and the region factory calls Services,
        // which passes this pointer on.
        world = &root.AddComponent<World>(std::move(ws));
        engine::SceneObject& mapObject = root.AddChild("StrategicMap");
        world->Map = &mapObject.AddComponent<StrategicMap>(
            atlas, *world,
            [this](const IRegionInformation& info) -> StrategicRegion& {
                return StrategicRegionTemplate::Create(scene, info, Services(), TestMaterials(), {});
            },
            &bus, nullptr);
        // Comes after Map is set, because the unlock system's region list reads world->Map as soon
        // as world is not null.
        unlock.Initialize();
        Frame();
        return *world;
    }

    // MakeWorld has to run first and the id has to be in the atlas. The cast reaches the full
    // region behind the map's interface and throws std::bad_cast for another type.
    StrategicRegion& Region(int32_t id)
    {
        return dynamic_cast<StrategicRegion&>(*world->Map->GetStrategicRegionById(id));
    }

    void Frame(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            // Both clocks move by the same 16 ms before the scenes update, and the scheduler is
            // pumped last, after that frame's updates. gameClock is left alone; tests move it
            // themselves.
            clock.Advance(std::chrono::milliseconds(16));
            frames.Advance(0.016);
            scenes.Update();
            scheduler.Pump();
        }
    }

    engine::FrameClock frames;
    engine::ManualClock clock;
    // Several members depend on earlier ones: the scheduler on both clocks, the scope on the
    // scheduler, products on chains. Their order of declaration has to be kept.
    engine::MainThreadScheduler scheduler{frames, clock};
    engine::SchedulerScope scope{scheduler};
    engine::SignalBus bus;
    engine::ConsoleRegistry console;
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Strategic");
    FakeAtlas atlas;
    FakeChains chains{6};
    FakeProducts products{chains};
    Economy::ProductFactory productFactory{products};
    // Collects the regions anew on each request. Before MakeWorld the list is empty, which the
    // check on world allows for.
    RegionUnlockProgressSystem unlock{&chains, &bus, [this] {
                                          std::vector<const IStrategicRegion*> out;
                                          if (world)
                                              for (auto* r : world->Map->StrategicRegions())
                                                  out.push_back(r);
                                          return out;
                                      }};
    Core::IdentifiableSystem identifiables;
    // What the regions' extractors work with: a game clock a test moves, and effects that change nothing.
    qmxtest::FakeClock gameClock{1000};
    motest::ScriptedEffects effects;
    motest::ScriptedEffectFactory effectFactory{effects, gameClock};
    // Filled by a lambda called on the spot, which stores addresses of members declared above.
    MapObjects::ProductionServices production = [this] {
        MapObjects::ProductionServices p;
        p.Bus = &bus;
        p.Clock = &gameClock;
        p.Ids = &identifiables;
        p.Effects = &effects;
        p.EffectFactory = &effectFactory;
        return p;
    }();
    FakeStats stats;
    FakeAnalytics analytics;
    FakeLevels levels;
    FakeRegionFactory regions;
    // Not owned: the World is a component of an object in the scene.
    World* world = nullptr;
    // The range last passed to RandomInt; drawnFloat does the same for RandomFloat.
    std::pair<int, int> drawnInt{};
    std::pair<float, float> drawnFloat{};
    std::shared_ptr<CapturedLog> log;
};

} // namespace QMX::World::testing
