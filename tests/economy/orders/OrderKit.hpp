/*
 * Builds the world an order test runs in, so that a test can create orders, move time and read
 * what came out. The chain world supplies the products, a library and factory turn them into
 * stacks, and the order factory joins these with rewards and services. Fakes record analytics,
 * review requests, tutorial triggers and opened details in public fields. The constructor leaves a
 * region with cities but no order system; MakeSystem adds one and Frame then drives it. The raw
 * pointers to cities, storages and the system refer to components that live in the scene.
 */
#pragma once

/// A built region for order tests: cities with storages under a region root, the region's storage, the reward
/// and box factories of the reward kit, the order services and a scheduler on hand-driven clocks.

#include <memory>
#include <string>
#include <vector>

#include "OrderFakes.hpp"
#include "core/shared/IdentifiableSystem.hpp"
#include "core/shared/MapObjectSystem.hpp"
#include "core/shared/UserMode.hpp"
#include "economy/effects/EffectDefinitions.hpp"
#include "economy/effects/EffectFactory.hpp"
#include "economy/orders/ProductOrder.hpp"
#include "economy/orders/ProductOrderFactory.hpp"
#include "economy/orders/ProductOrderNeedsGenerator.hpp"
#include "economy/orders/ProductOrderRerollSystem.hpp"
#include "economy/orders/ProductOrderSystem.hpp"
#include "economy/products/ProductFactory.hpp"
#include "economy/rewardfakes/StashFakes.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/time/Clocks.hpp"
#include "mapobjects/components/MapObject.hpp"
#include "mapobjects/components/MapObjectsTestKit.hpp"
#include "mapobjects/components/Storage.hpp"

namespace ordertest {

/// The chain world's products as a library the product factory and storages read.
struct WorldLibrary final : IProductLibrary
{
    std::map<std::string, const IProductDefinition*> ById;
    // Fills the map once and stores raw pointers, so the world must outlive the library, and a
    // product added to the world afterwards is not found.
    explicit WorldLibrary(const ChainWorld& world)
    {
        for (const auto& p : world.Products)
            ById[p->Id] = p.get();
    }
    const std::map<std::string, const IProductDefinition*>& AvailableProducts() const override { return ById; }
    const IProductDefinition& GetProductDefinitionById(const std::string& id) const override
    {
        // An unknown id has to throw, because the interface returns a reference and has no null to
        // give.
        auto it = ById.find(id);
        if (it == ById.end()) throw QMX::Core::KeyNotFoundError("The given key '" + id + "' was not present.");
        return *it->second;
    }
    const IProductionChainDefinition* GetProductionChainByTier(int32_t) const override { return nullptr; }
};

struct FakeCity final : QMX::MapObjects::MapObject
{
    std::string Icon() const override { return "🏙"; }
    bool ShouldDisplayUpgradableTab() const override { return false; }
    bool CanBeOpened() const override { return true; }
    std::string AnalyticalType() const override { return "city"; }
    std::string Name() const override { return "City " + Id(); }
};

struct FakeOrderAnalytics final : IOrderAnalytics
{
    struct Sent
    {
        std::string Name;
        std::vector<OrderEventProperty> Properties;
        // Gives the first property with this key, or null if the event has none, so a test can
        // check for absence as well as for a value.
        const OrderEventProperty* Find(const std::string& key) const
        {
            for (const auto& p : Properties)
                if (p.Key == key) return &p;
            return nullptr;
        }
    };
    std::vector<Sent> Events;
    void PushTelemetryEvent(const std::string& name, std::vector<OrderEventProperty> properties) override
    {
        Events.push_back({name, std::move(properties)});
    }
};

struct FakePlatform final : IOrderReviewPlatform
{
    int Requests = 0;
    // One counter keeps two kinds of request apart: with ignoreInterval it grows by 100, without
    // it by 1. One of the first kind and two of the second give 102, which reads clearly while
    // there are fewer than 100 of the second.
    void TryRequestingReview(bool ignoreInterval) override { Requests += ignoreInterval ? 100 : 1; }
};

/// The tutorial triggers orders fire on the bus.
struct FakeTutorialTriggers
{
    std::vector<QMX::Core::TutorialTrigger> Fired;
    engine::Subscription OnFired;
    // The handler captures this, so the object must stay at the same address while it is
    // subscribed. A signal the bus already knows keeps its existing declaration.
    void Listen(engine::SignalBus& bus)
    {
        if (!bus.IsDeclared<QMX::Core::FireTutorialTriggerSignal>())
            bus.Declare<QMX::Core::FireTutorialTriggerSignal>(true);
        if (!bus.IsDeclared<QMX::Core::PointableObjectSpawnedSignal>())
            bus.Declare<QMX::Core::PointableObjectSpawnedSignal>(true);
        if (!bus.IsDeclared<QMX::Core::TutorialUnmaskElementSpawnedSignal>())
            bus.Declare<QMX::Core::TutorialUnmaskElementSpawnedSignal>(true);
        OnFired = bus.Subscribe<QMX::Core::FireTutorialTriggerSignal>(
            [this](const QMX::Core::FireTutorialTriggerSignal& s) { Fired.push_back(s.Trigger); });
    }
};

// Assigning Mode changes what UserMode() returns but tells nobody; a test that wants listeners to
// react must raise Changed as well.
struct FakeUserMode final : QMX::Core::IUserModeSystem
{
    QMX::Core::UserMode Mode = QMX::Core::UserMode::Player;
    engine::Event<QMX::Core::UserMode> Changed;
    QMX::Core::UserMode UserMode() const override { return Mode; }
    engine::Event<QMX::Core::UserMode>& OnUserModeChanged() override { return Changed; }
};

struct FakeDetails final : IOrderDetailsView
{
    std::vector<std::string> Opened;
    void OpenObjectDetails(const std::string& id) override { Opened.push_back(id); }
};

// Members are initialised in the order they are declared, and many bind to earlier ones: the
// library reads world, configs takes needs, and rewards takes the factories of kit. Moving a
// member above something its initialiser uses would reach an object that is not constructed yet.
struct OrderKit
{
    rewardtest::StashKit kit;
    ChainWorld world;
    WorldLibrary library{world};
    ProductFactory products{library};
    QMX::Core::IdentifiableSystem ids;
    QMX::Core::MapObjectSystem<QMX::MapObjects::MapObject> mapObjects;
    motest::Stats stats;
    motest::ScriptedEffects effects;
    FakeChainConfig chainConfig;
    RegionUnlockProgress unlocks;
    FakeValuation values;
    ProductOrderNeedsGenerator needs{chainConfig, world.Library, unlocks, std::make_unique<ScriptedRandom>()};
    ProductOrderConfigDatabase configs{values, needs};
    ProductOrderRewardsGenerator rewards{kit.Factory(), kit.Stashes()};
    FakeOrderAnalytics analytics;
    FakePlatform platform;
    FakeTutorialTriggers tutorial;
    FakeUserMode userMode;
    FakeDetails details;
    engine::ConsoleRegistry console;
    ProductOrderDeveloperCommands commands{&console};
    ProductOrderRerollSystem reroll{kit.Bus, kit.Clock, &analytics};
    ProductOrderServices services;
    // A pointer, so that it can be created in the constructor body once services has been filled
    // in.
    std::unique_ptr<ProductOrderFactory> factory;
    // The fixed seed makes the random draws the same in each run.
    QMX::Core::RandomGenerator random{7};

    engine::FrameClock frames;
    engine::ManualClock monotonic;
    engine::MainThreadScheduler scheduler{frames, monotonic};
    engine::SchedulerScope scope{scheduler};
    QMX::Economy::EffectDefinitions effectDefinitions;
    QMX::Economy::EffectFactory effectFactory{kit.Effects, kit.Clock, frames, effectDefinitions};
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Region");

    FakeRegion region;
    engine::SceneObject& root = scene.CreateObject("Region");
    QMX::MapObjects::Storage* regionStorage = nullptr;
    // Null until MakeSystem is called.
    ProductOrderSystem* system = nullptr;
    std::vector<FakeCity*> cities;

    /// A region on chain 0 at `level` with cities of the given ranks ("city0", "city1", ...).
    explicit OrderKit(int level = 6, std::vector<int> ranks = {0, 1, 2})
    {
        kit.Clock.Now = 1000;
        auto& bus = kit.Bus;
        // The order signals are declared before reroll.Initialize() and before any order exists,
        // so the bus knows them by the time order code can use them.
        if (!bus.IsDeclared<ProductOrderRegisteredSignal>()) bus.Declare<ProductOrderRegisteredSignal>(true);
        if (!bus.IsDeclared<ProductOrderUnregisteredSignal>()) bus.Declare<ProductOrderUnregisteredSignal>(true);
        if (!bus.IsDeclared<ProductOrderReadyToClaimSignal>()) bus.Declare<ProductOrderReadyToClaimSignal>(true);
        if (!bus.IsDeclared<ProductOrderClaimedSignal>()) bus.Declare<ProductOrderClaimedSignal>(true);
        if (!bus.IsDeclared<ProductOrderRerolledSignal>()) bus.Declare<ProductOrderRerolledSignal>(true);
        reroll.Initialize();

        services.Bus = &kit.Bus;
        services.Products = &products;
        services.Rewards = &kit.Factory();
        services.Stashes = &kit.Stashes();
        services.Reroll = &reroll;
        services.Stats = &stats;
        services.Analytics = &analytics;
        services.Platform = &platform;
        tutorial.Listen(kit.Bus);
        factory = std::make_unique<ProductOrderFactory>(services, mapObjects, rewards, configs);

        region.Id = 1;
        world.PlaceRegion(region, 0, level);
        // Written after PlaceRegion, so the id is 1 whatever that call puts into the region.
        region.Strategic.RegionId = 1;
        root.AddComponent<ProductOrderRegionAnchor>(region);
        regionStorage = &root.AddComponent<QMX::MapObjects::Storage>(library, products, ids);
        regionStorage->Initialize("REGION");
        region.Store = regionStorage;
        // The list sets both the number of cities and their ranks: {0, 1, 2} gives city0 rank 0,
        // city1 rank 1 and city2 rank 2, and an empty list gives a region without cities.
        for (size_t i = 0; i < ranks.size(); ++i)
            AddCity("city" + std::to_string(i), ranks[i]);
        // Products of other chains and final products count as producible too. A test about locked
        // products has to change these states itself.
        for (const auto& p : world.Products)
            region.Progress.States[p->Id] = ProductionChainNodeState::UnlockedCanProduce;
    }

    // Puts the city and its storage on one child object, which is how CityStorage gets from one to
    // the other. The id is set before registration, since the city is later looked up by it, and
    // the region's own list receives the same id with the rank.
    FakeCity& AddCity(const std::string& id, int rank)
    {
        auto& object = root.AddChild(id);
        auto& city = object.AddComponent<FakeCity>();
        city.SetId(id);
        object.AddComponent<QMX::MapObjects::Storage>(library, products, ids).Initialize(id);
        mapObjects.RegisterMapObject(city);
        region.Cities.push_back({id, rank});
        cities.push_back(&city);
        return city;
    }
    // The id must be one that was given to AddCity, because both lookups are dereferenced at once.
    QMX::MapObjects::Storage& CityStorage(const std::string& id)
    {
        return *mapObjects.GetMapObjectById(id)->GetComponent<QMX::MapObjects::Storage>();
    }

    // Each call adds another "Systems" object, and system and region.System then point to the
    // newest. Initialize runs inside the call, so anything that should differ at start-up, such as
    // the user mode or existing orders, must be set before it.
    ProductOrderSystem& MakeSystem()
    {
        ProductOrderSystemServices s;
        s.Factory = factory.get();
        s.Bus = &kit.Bus;
        s.Clock = &kit.Clock;
        s.Configs = &configs;
        s.Effects = &effects;
        s.EffectFactory = &effectFactory;
        s.UserMode = &userMode;
        s.Commands = &commands;
        s.Details = &details;
        s.Random = &random;
        system = &root.AddChild("Systems").AddComponent<ProductOrderSystem>(s, region);
        region.System = system;
        system->Initialize();
        return *system;
    }

    // One stack per entry, in list order; an id given twice makes two stacks and not one sum.
    std::vector<std::unique_ptr<IProduct>> Needs(std::vector<std::pair<std::string, int64_t>> list)
    {
        std::vector<std::unique_ptr<IProduct>> out;
        for (auto& [id, n] : list)
            out.push_back(products.Create(id, n));
        return out;
    }
    // The middle argument is the box reward and stays null, so the package holds money and, on
    // request, 7 experience for the kit's region.
    ProductOrderRewardPackage Money(float amount, bool withExperience = false)
    {
        return ProductOrderRewardPackage(
            kit.Factory().CreateCurrencyReward(QMX::Core::CurrencyType::Money, amount,
                                               QMX::Core::CurrencyDepositReason::ProductOrderClaimed, false),
            nullptr, withExperience ? kit.Factory().CreateExperienceReward(7, region.StrategicRegionId()) : nullptr);
    }
    // Takes needs and reward as given, so neither the needs generator nor the category's reward
    // rules decide them. The category defaults to Standard even though the order is made by hand.
    ProductOrder& Custom(const std::string& city, std::vector<std::pair<std::string, int64_t>> list,
                         QMX::Core::ProductOrderCategory category = QMX::Core::ProductOrderCategory::Standard,
                         int power = 5, bool withExperience = false)
    {
        return factory->CreateCustom(Needs(std::move(list)), Money(50, withExperience),
                                     ProductOrderSettings{city, power, category, {}});
    }

    /// One frame: clocks move by dt, components update, tasks run, ends of frame are done.
    void Frame(double dt = 1.0 / 60)
    {
        // The clocks all move before the updates, so components and tasks of one frame see the
        // same new time.
        kit.Clock.Now += dt;
        frames.Advance(dt);
        // The cast drops fractions of a millisecond: the default 1/60 s is 16.67 ms but moves this
        // clock by 16, so 60 frames add 960 ms here while kit.Clock gains about a second. A dt of
        // 0.5 adds exactly 500.
        monotonic.Advance(std::chrono::milliseconds(static_cast<int64_t>(dt * 1000)));
        scenes.Update();
        scenes.LateUpdate();
        scheduler.Pump();
        scenes.EndOfFrame();
    }
};

} // namespace ordertest
