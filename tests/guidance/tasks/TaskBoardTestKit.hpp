#pragma once

/// The task board in tests: a small world of regions with activation indices and levels, building counts a test
/// sets, the real catalogue, factory and kinds in a container, and recording stand-ins for telemetry, toasts,
/// the camera and rewards.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/shared/HudRequestSignals.hpp"
#include "core/shared/IdentifiableSystem.hpp"
#include "economy/adstack/AdStackBuffSystem.hpp"
#include "economy/dailyboxes/DailyBoxesSystem.hpp"
#include "economy/orders/ProductOrderSignals.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "economy/shared/EnumNames.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "guidance/tasks/PlayerGuidanceInstaller.hpp"
#include "guidance/tasks/PlayerGuidanceSystem.hpp"
#include "guidance/tasks/PlayerGuidanceTaskRewardDatabase.hpp"
#include "guidance/tasks/PlayerTaskFactory.hpp"
#include "guidance/tasks/PlayerTaskStatusChangedSignal.hpp"
#include "guidance/tutorial/TutorialGameLookup.hpp"
#include "hud/modes/HudSignals.hpp"
#include "mapobjects/buildings/BuildingLibrary.hpp"
#include "mapobjects/buildings/BuildingSignals.hpp"
#include "mapobjects/buildings/IBuildingLookupTools.hpp"
#include "mapobjects/production/ProductProcessor.hpp"
#include "mapobjects/production/Upgradable.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"
#include "support/fakes/FakeMapCamera.hpp"
#include "support/fakes/FakeProgress.hpp"
#include "support/fakes/FakeSharedResources.hpp"
#include "support/fakes/FakeTutorial.hpp"
#include "ui/dialogs/ToastSystem.hpp"
#include "ui/localisation/Translator.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/camera/IMapCameraController.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/RegionLevelingData.hpp"
#include "world/strategic/RegionUnlockProgressSystem.hpp"
#include "world/strategic/StrategicSignals.hpp"

namespace tasktest {

using namespace QMX;
using Guidance::TaskId;

// Country, biggest city and region name all return the same string, so a test cannot tell from the
// text which of them was used.
class RegionInfo final : public World::IRegionInformation
{
public:
    int32_t Id = 0;
    std::string Name = "Region";
    // Stays empty; it is a member because ConnectedRegions returns a reference and needs something
    // that outlives the call.
    std::vector<int32_t> None;
    int32_t RegionId() const override { return Id; }
    const std::string& Country() const override { return Name; }
    Core::Envelope Bounds() const override { return {}; }
    Core::GeometryView Border() const override { return {}; }
    const std::string& BiggestCity() const override { return Name; }
    Core::Coord BiggestCityPosition() const override { return {}; }
    const std::string& RegionName() const override { return Name; }
    const std::vector<int32_t>& ConnectedRegions() const override { return None; }
    // Equality is by address: two infos with the same Id are still different regions.
    bool Equals(const IRegionInformation* other) const override { return other == this; }
    int32_t GetHashCode() const override { return Id; }
    std::string ToString() const override { return Name; }
};

/// A strategic region of an id, a state, an activation index and a level.
class Region final : public World::IStrategicRegion
{
public:
    RegionInfo InfoData;
    Core::RegionState StateValue = Core::RegionState::Playable;
    std::optional<int32_t> ActivationIndex;
    // Mutable because the const accessors below hand out non-const references to these two.
    mutable World::RegionLevelingData Leveling;
    mutable World::RegionComponentData Data;

    /// Levels only rise, as the region's do.
    void RaiseLevelTo(int32_t level)
    {
        // Adds only the gap between the level's total threshold and what the region already has.
        // Raising to 1 and then to 2 therefore lands on the threshold of 2 instead of stacking
        // both totals.
        Leveling.AddExperience(World::RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(level) -
                               Leveling.CurrentExperience());
    }

    std::string Id() const override { return std::to_string(InfoData.Id); }
    std::string ObjectName() const override { return InfoData.Name; }
    std::string AnalyticalType() const override { return "region"; }
    Core::RegionState State() const override { return StateValue; }
    const World::IRegionInformation& Info() const override { return InfoData; }
    // A null child stands for a region whose local side is not loaded.
    World::IRegion* ChildRegion() const override { return nullptr; }
    std::optional<int32_t> RegionActivationOrderIndex() const override { return ActivationIndex; }
    const Economy::IProductionChainDefinition* RegionProductionChain() const override { return nullptr; }
    World::RegionComponentData& Components() const override { return Data; }
    World::RegionLevelingData& LevelInformation() const override { return Leveling; }
    engine::Vec3 Centroid() const override { return {}; }
    const World::RegionOpeningTracker* OpeningTracker() const override { return nullptr; }
    void UnlockRegion(bool) override {}
    void UnfreezeRegion() override {}
    void FreezeRegion() override {}
    const Persistence::FrozenRegionSaveModel* FrozenRegionData() const override { return nullptr; }
    Persistence::StrategicRegionSaveModel GetSaveSnapshot() const override { return {}; }
    void LoadSignal(const Persistence::StrategicRegionSaveModel&) override {}
    World::StrategicRegionVisualizer* InitializeVisualizer() override { return nullptr; }
};

/// Regions by activation index; no strategic map, so the show-me flows that walk it find nothing.
class TaskWorld final : public World::IWorld
{
public:
    // Held by pointer so that a Region keeps its address when the vector grows. Current,
    // Board::first and the references AddRegion returns rely on this.
    std::vector<std::unique_ptr<Region>> Regions;
    World::IStrategicRegion* Current = nullptr;
    World::MapViewState View = World::MapViewState::Global;
    std::vector<std::string> Log;

    // Only appends: it neither selects the region nor checks for a repeated id or index. A region
    // added without an index cannot be found by index.
    Region& AddRegion(int32_t id, std::optional<int32_t> activationIndex)
    {
        auto& r = *Regions.emplace_back(std::make_unique<Region>());
        r.InfoData.Id = id;
        r.InfoData.Name = "Region " + std::to_string(id);
        r.ActivationIndex = activationIndex;
        return r;
    }

    World::IStrategicRegion* CurrentRegion() const override { return Current; }
    World::MapViewState CurrentMapViewState() const override { return View; }
    engine::Transform* VehicleParentObject() const override { return nullptr; }
    engine::Transform* RegionAnchorTransform() const override { return nullptr; }
    // The interface returns a reference, so there is no null to hand back, and a call throws
    // std::logic_error.
    World::StrategicMap& StrategicMap() const override { throw std::logic_error("no strategic map"); }
    void TransitionToView(World::MapViewState toView) override
    {
        // The change is immediate and is logged even if the view was already the requested one.
        View = toView;
        Log.push_back(toView == World::MapViewState::Local ? "view local" : "view global");
    }
    // Stores the address of the region, which must therefore outlive its time as Current. The bool
    // argument is ignored, and the body finishes without waiting on anything.
    engine::Task<> SetCurrentRegion(World::IStrategicRegion& region, bool) override
    {
        Current = &region;
        Log.push_back("region " + region.Id());
        co_return;
    }
    const World::IRegionInformation* FindRegionByPosition(float, float, float) const override { return nullptr; }
    engine::Task<> InitializeVisualizersAsync(int) override { co_return; }
    std::vector<Persistence::StrategicRegionSaveModel> GetAllPlayableRegionsData() const override { return {}; }
    World::IStrategicRegion* GetRegionWithActivationIndex(int32_t index) override
    {
        // Regions are searched in the order they were added, so the first match wins if an index
        // repeats. An empty optional never equals a number, so regions without an index are passed
        // over, and no match gives null.
        for (auto& r : Regions)
            if (r->ActivationIndex == index) return r.get();
        return nullptr;
    }
};

/// Operating counts a test sets per building type and activation index (-1: the sum it sets for all regions),
/// and the building records it lists.
struct Lookup final : MapObjects::IBuildingLookupTools
{
    std::map<std::pair<std::string, int32_t>, int> Operating;
    std::vector<Persistence::BuildingSaveModel> Buildings;
    std::vector<std::string> Log;

    // Sets values instead of adding to them, and writes the -1 entry with the same count.
    // Operate("SaltExtractor", 0, 1) followed by Operate("SaltExtractor", 1, 2) leaves 1 at index
    // 0, 2 at index 1 and 2, not 3, at -1.
    void Operate(const std::string& type, int32_t index, int count = 1)
    {
        Operating[{type, index}] = count;
        Operating[{type, -1}] = count;
    }
    void AddBuilding(const std::string& id, const std::string& type, Core::BuildingState state, int32_t level)
    {
        Persistence::BuildingSaveModel b;
        b.Id = id;
        b.BuildingTypeId = type;
        b.CurrentState = state;
        // The upgrade level sits inside two optional parts of the save model, so each is created
        // before the level is written. The level is stored exactly as passed.
        b.UpgradableComponent.Emplace().UpgradeLevel.Emplace().Level = level;
        Buildings.push_back(std::move(b));
    }
    // Only logs the request; the world's Current is left alone, so a test checks this path through
    // Lookup::Log and not through TaskWorld::Log. The type is taken by value, so the coroutine
    // holds its own copy.
    engine::Task<> SwitchCurrentRegionToRegionWithBuildingDefinition(std::string type) override
    {
        Log.push_back("switch to region with " + type);
        co_return;
    }
    World::IStrategicRegion* GetRegionThatContainsBuildingWithSpecificId(const std::string&) override
    {
        return nullptr;
    }
    std::vector<Persistence::BuildingSaveModel> GetAllPlayerBuildingsData() const override { return Buildings; }
    // Stays empty even after AddBuilding, because the listed records are given no region. Only
    // GetAllPlayerBuildingsData returns them.
    std::vector<Persistence::BuildingSaveModel> GetPlayerBuildingsDataInRegion(int32_t) const override { return {}; }
    int GetOperatingBuildingCount(const std::string& type, int32_t index) override
    {
        // Uses find and not operator[], so asking about an unknown type or index gives 0 without
        // adding an entry. Index -1 is looked up like any other key.
        auto it = Operating.find({type, index});
        return it == Operating.end() ? 0 : it->second;
    }
};

struct Progression final : Economy::IPlayerProgression
{
    int32_t Level = 0;
    // Independent of TaskWorld: adding a region there does not raise this count, so a test that
    // needs two playable regions sets it itself.
    int32_t Regions = 1;
    int32_t PlayerLevel() override { return Level; }
    int32_t PlayablePlayerRegionCount() override { return Regions; }
};

/// "name type=... id=..." per telemetry event.
struct Analytics final : Online::IAnalyticsQueue
{
    // Only telemetry events are recorded; the conversion, actionable, trace and generic events are
    // dropped.
    std::vector<std::string> Telemetry;
    void PushConversionEvent(const std::string&, double, Online::GameEventProperties) override {}
    void PushConversionEvent(const std::string&, double, std::optional<std::string>, std::optional<std::string>,
                             Online::GameEventProperties) override
    {}
    void PushActionableEvent(const std::string&, Online::GameEventProperties) override {}
    void PushTelemetryEvent(const std::string& name, Online::GameEventProperties props) override
    {
        std::string line = name;
        // Properties are appended in the order they were given, so an expected line depends on
        // that order as well as on the values.
        for (const auto& p : props)
            line += " " + p.ToString();
        Telemetry.push_back(line);
    }
    void PushTraceEvent(const std::string&, Online::GameEventProperties) override {}
    void PushEvent(std::shared_ptr<const Online::GameEvent>) override {}
};

struct Toasts final : UI::IToastSystem
{
    // Keeps each message with its duration, in the order shown.
    std::vector<std::pair<std::string, float>> Shown;
    void ShowToast(const std::string& message, float seconds) override { Shown.emplace_back(message, seconds); }
};

using Camera = qmxtest::FakeMapCamera;

/// No regional map is built: no live buildings or orders.
struct NoRegionalMap final : Guidance::ITutorialGameLookup
{
    // Null even though the board owns a TaskWorld. Code that needs that world has to get it
    // through the IWorld binding.
    World::IWorld* World() const override { return nullptr; }
    Guidance::CurrentRegionSystems CurrentRegion() const override { return {}; }
    Transport::VehicleSystem* GlobalVehicles() const override { return nullptr; }
    engine::Camera* MainCamera() const override { return nullptr; }
    Hud::VehicleSelectorUI* VehicleSelector() const override { return nullptr; }
    std::vector<World::WorldMapInput*> WorldMapInputs() const override { return {}; }
    std::vector<engine::ScrollRect*> ScrollViewsOf(const std::string&) const override { return {}; }
    std::string ActiveSceneName() const override { return {}; }
};

struct Product final : Economy::IProductDefinition
{
    // Stored as strings because the accessors return references to them.
    std::string Id, IconText;
    int32_t TierValue = 1;
    Product(std::string id, int32_t tier) : Id(std::move(id)), IconText("🥕"), TierValue(tier) {}
    const std::string& ProductId() const override { return Id; }
    const std::string& Icon() const override { return IconText; }
    int32_t Tier() const override { return TierValue; }
    // The name equals the id, so text built from a product's name can be predicted from the id
    // alone.
    std::string ProductName() const override { return Id; }
};

/// Every product of the catalogue at tier 1, unless a test sets another tier.
struct Products final : Economy::IProductLibrary
{
    std::map<std::string, std::unique_ptr<Product>> Owned;
    // A view by id of the products held in Owned; both maps must change together, which Add takes
    // care of.
    std::map<std::string, const Economy::IProductDefinition*> All;
    Product& Add(const std::string& id, int32_t tier = 1)
    {
        auto& p = Owned[id];
        // Adding an id again destroys the earlier Product and points All at the new one.
        // References to the earlier one are then dangling, so change a tier this way before
        // anything has picked the product up.
        p = std::make_unique<Product>(id, tier);
        All[id] = p.get();
        return *p;
    }
    const std::map<std::string, const Economy::IProductDefinition*>& AvailableProducts() const override { return All; }
    const Economy::IProductDefinition& GetProductDefinitionById(const std::string& id) const override
    {
        auto it = All.find(id);
        // Returns a reference, so an unknown id has to throw; a test that uses a product outside
        // the board's list must Add it first.
        if (it == All.end()) throw std::out_of_range("no product " + id);
        return *it->second;
    }
    const Economy::IProductionChainDefinition* GetProductionChainByTier(int32_t) const override { return nullptr; }
};

/// A claimed order of a category.
struct Order final : Economy::IProductOrderInfo
{
    Core::ProductOrderCategory CategoryValue = Core::ProductOrderCategory::Filler;
    // The id of the region the board starts in.
    int32_t RegionId() const override { return 7; }
    Core::ProductOrderCategory Category() const override { return CategoryValue; }
};

/// Counts its applications; throws on the one a test names.
struct Reward final : Economy::IGameReward
{
    std::string IdText;
    // Points at the counter in Rewards, which its rewards share, so a reward must not be applied
    // once that Rewards object is gone.
    int* Applied;
    bool Throws = false;
    Reward(std::string id, int* applied) : IdText(std::move(id)), Applied(applied) {}
    const std::string& Id() const override { return IdText; }
    float Amount() const override { return 1; }
    std::string RewardIcon() const override { return "🎁"; }
    std::string DisplayValue() const override { return "1"; }
    std::string DisplayShortName() const override { return IdText; }
    std::string Description() const override { return IdText; }
    void ApplyReward() override
    {
        // Throws before the counter is raised, so a failed reward is not counted. Applying a good
        // one and then a failing one leaves Applied at 1.
        if (Throws) throw std::runtime_error("the reward failed");
        ++*Applied;
    }
    Core::Rarity Rarity() const override { return Core::Rarity::Common; }
    void SetRarityValue(Core::Rarity) override {}
    Persistence::Union<Persistence::RewardSaveBase> GetSaveSnapshot() const override { return {}; }
};

/// Two counting rewards per task; `FailSecond` makes the next list's second reward throw.
struct Rewards final : Guidance::IPlayerGuidanceTaskRewardDatabase
{
    int Applied = 0;
    // Stays set until the test clears it, so later lists fail in the same way.
    bool FailSecond = false;
    std::vector<std::shared_ptr<Reward>> Made;
    // Makes a new pair on each call, with ids such as "ProduceBeetroots a" and "ProduceBeetroots
    // b". Two calls for the same task give four separate rewards that share one counter.
    std::vector<Economy::RewardPtr> GetRewardsForTask(TaskId id) override
    {
        auto a = std::make_shared<Reward>(std::string(Guidance::EnumName(id)) + " a", &Applied);
        auto b = std::make_shared<Reward>(std::string(Guidance::EnumName(id)) + " b", &Applied);
        // The flag is copied when the reward is made, so changing FailSecond afterwards does not
        // affect rewards already handed out.
        b->Throws = FailSecond;
        // Shares ownership with the returned list, so a test can still inspect a reward after the
        // task has let go of it.
        Made.push_back(a);
        Made.push_back(b);
        return {a, b};
    }
};

/// "New ProduceBeetroots", "StepChange ...", "Completed ..." per notice.
struct Notices
{
    std::vector<std::string> Lines;
    // Declared after Lines, so it is destroyed first, while the list its handler writes to still
    // exists.
    engine::Subscription Sub;
    explicit Notices(engine::SignalBus& bus)
    {
        // The handler captures this, so the object must not be copied or moved while it is
        // subscribed.
        Sub = bus.Subscribe<Guidance::PlayerTaskStatusChangedSignal>([this](const auto& s) {
            Lines.push_back(std::string(Guidance::EnumName(s.NewStatus)) + " " +
                            std::string(Guidance::EnumName(s.Task->TaskDefinition().TaskId())));
        });
    }
};

/// Upgradable building definitions of the types the catalogue names, by kind.
struct BuildingDefinitions
{
    std::vector<std::unique_ptr<MapObjects::BuildingDefinition>> Owned;
    // Plain pointers to the objects in Owned, in the order added; this is the list the board's
    // BuildingLibrary is built from.
    std::vector<const MapObjects::BuildingDefinition*> All;
    template <class D> D& Add(const std::string& type, int32_t maxLevel = 10)
    {
        auto d = std::make_unique<D>();
        d->SetName(type);
        d->BuildingIconEmoji = "🏭";
        d->MaximumLevel = maxLevel;
        // Taken before the unique_ptr is moved away. The move changes the owner and not the
        // object's address, so the reference and the pointer in All stay valid.
        D& ref = *d;
        All.push_back(d.get());
        Owned.push_back(std::move(d));
        return ref;
    }
    BuildingDefinitions()
    {
        Add<MapObjects::ProductExtractorBuildingDefinition>("BeetrootExtractor");
        Add<MapObjects::ProductExtractorBuildingDefinition>("SaltExtractor");
        Add<MapObjects::ProductProcessorBuildingDefinition>("SugarProcessingBuilding");
        Add<MapObjects::RegionAccessBuildingDefinition>("MainRegionAccessBuilding");
        // A maximum level of 0 makes this the type that cannot be upgraded, which the upgrade task
        // tests depend on. The others take the default of 10.
        Add<MapObjects::FuelStationBuildingDefinition>("FuelStation", 0);
    }
};

/// The board in a container with the real catalogue, factory and kinds.
struct Board
{
    // The container is given references to members declared after it. Members are destroyed in
    // reverse order, so those are gone before the container is, and nothing should be resolved
    // from it during teardown.
    engine::Container c;
    engine::SignalBus bus;
    engine::FrameClock clock;
    TaskWorld world;
    Lookup lookup;
    Progression progression;
    qmxtest::FakeProgress unlocks;
    qmxtest::FakeTutorial tutorial;
    qmxtest::FakeSharedResources shared;
    Analytics analytics;
    Toasts toasts;
    Camera camera;
    NoRegionalMap regional;
    Core::IdentifiableSystem identifiables;
    Products products;
    BuildingDefinitions definitions;
    std::unique_ptr<MapObjects::BuildingLibrary> buildings;
    Rewards rewards;
    // Has no services and reports no regions, so the database sees no region with unlock progress.
    World::RegionUnlockProgressSystem regionUnlocks{nullptr, nullptr,
                                                    [] { return std::vector<const World::IStrategicRegion*>{}; }};
    // Declared before the database, which receives it by reference, and so destroyed after it.
    std::unique_ptr<Guidance::PlayerGuidanceSystem> system;
    std::unique_ptr<Guidance::PlayerGuidanceTaskDatabase> database;
    std::unique_ptr<Guidance::PlayerTaskFactory> factory;
    // The region with id 7 and activation index 0, owned by the world.
    Region* first = nullptr;

    Board()
    {
        // Signals are declared before the system and the factory are built, so they are known to
        // the bus by the time something can subscribe. Add a line here when a task kind starts to
        // use another signal.
        bus.Declare<Guidance::PlayerTaskStatusChangedSignal>(true);
        bus.Declare<Economy::ProductOrderClaimedSignal>(true);
        bus.Declare<MapObjects::BuildingConstructionFinishedSignal>(true);
        bus.Declare<World::OnStrategicRegionStateChangedSignal>(true);
        bus.Declare<World::OnRegionLevelChanged>(true);
        bus.Declare<Hud::ProductCollectedSignal>(true);
        bus.Declare<MapObjects::OnProductProcessingCompletion>(true);
        bus.Declare<MapObjects::UpgradableLevelUpSignal>(true);
        bus.Declare<Core::StartObjectDetailsViewSignal>(true);
        bus.Declare<Hud::StartConstructionSelectionViewSignal>(true);
        for (const char* id : {"Beetroot", "Sugar", "Salt", "Wheat", "Flour", "Cake"})
            products.Add(id);
        // The definitions member filled its list in its own constructor, so the list is complete
        // at this point.
        buildings = std::make_unique<MapObjects::BuildingLibrary>(definitions.All);
        first = &world.AddRegion(7, 0);
        // The board starts with this region selected while the view is still global.
        world.Current = first;
        c.BindInstance<engine::SignalBus>(bus);
        c.BindInstance<World::IWorld>(world);
        c.BindInstance<Core::ISharedResources>(shared);
        c.BindInstance<Guidance::ITutorialGameLookup>(regional);
        c.BindInstance<UI::IToastSystem>(toasts);
        c.BindInstance<World::IMapCameraController>(camera);
        c.BindInstance<Core::IdentifiableSystem>(identifiables);
        c.BindInstance<MapObjects::BuildingLibrary>(*buildings);
        c.BindInstance<MapObjects::IBuildingLookupTools>(lookup);
        c.BindInstance<Economy::IProductLibrary>(products);
        c.BindInstance<Economy::IPlayerProgression>(progression);
        // Receives the container itself, not the single services, so a larger rig can still bind
        // more into it after the board is built.
        factory = std::make_unique<Guidance::PlayerTaskFactory>(c);
        // The first spawn run comes one cooldown after the start.
        system = std::make_unique<Guidance::PlayerGuidanceSystem>(
            Guidance::PlayerGuidanceServices{bus, clock, tutorial, world, progression, analytics}, [] { return 0.0f; });
        // The last argument answers 0 for any number, so what the database asks through it has the
        // same result in every test.
        database = std::make_unique<Guidance::PlayerGuidanceTaskDatabase>(
            Guidance::TaskDatabaseServices{world, unlocks, lookup, regionUnlocks, progression,
                                           [](int32_t) { return 0; }},
            *system);
        database->Initialize();
        // Closes the circle: the database needed the system to be constructed, and the system
        // needs the database, the rewards and the factory. This must come before the first Tick.
        system->SetCollaborators(*database, rewards, *factory);
    }

    /// One frame of the given length.
    void Frame(double seconds = 1.0)
    {
        // The clock moves before the tick, so the system sees the new time in the same frame.
        // Frame(5) is one tick that is five seconds long, not five ticks.
        clock.Advance(seconds);
        system->Tick();
    }
    // Returns the ids in the order the system holds its tasks, as a copy that later ticks do not
    // change.
    std::vector<TaskId> BoardIds() const
    {
        std::vector<TaskId> ids;
        for (const auto& t : system->CurrentTasks())
            ids.push_back(t->TaskDefinition().TaskId());
        return ids;
    }
    Guidance::PlayerTask& Task(TaskId id) const
    {
        for (const auto& t : system->CurrentTasks())
            if (t->TaskDefinition().TaskId() == id) return *t;
        // Throws when the task is missing, so a wrong expectation ends the test at this call. The
        // returned reference is good only as long as the system keeps that task.
        throw std::logic_error("not on the board");
    }
};

} // namespace tasktest
