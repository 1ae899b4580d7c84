/*
 * Binds the world's services in the container and builds the map's scene objects, bridging the gap
 * between the two moments. Install runs first and binds a WorldSlot that is still empty. Services
 * resolved early go through that slot, which gives neutral answers or throws until BuildWorldScene
 * creates the World, puts it in the slot and announces it. The same step attaches the World to
 * WorldPersistence, which until then keeps the loaded branch itself. The remaining classes turn
 * world signals into economy events and analytics records, or fill in for a chain library or
 * region factory that nobody bound earlier.
 */
#include "world/strategic/WorldInstaller.hpp"

#include <chrono>
#include <random>

#include "core/config/GameConfig.hpp"
#include "core/contracts/Tutorial.hpp"
#include "core/diagnostics/CrashReportProfiler.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/resources/LightingProfiles.hpp"
#include "core/shared/Errors.hpp"
#include "core/shared/IdentifiableSystem.hpp"
#include "core/shared/SharedSignals.hpp"
#include "core/time/ServerTime.hpp"
#include "core/util/FileCacheProvider.hpp"
#include "economy/products/ProductFactory.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/Log.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/PostProcessing.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "mapobjects/definitions/ProductionDefinitions.hpp"
#include "mapobjects/production/ProductionServices.hpp"
#include "online/analytics/EventVocabulary.hpp"
#include "online/analytics/QmxAnalytics.hpp"
#include "persistence/store/PersistenceSignals.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/borders/BorderBand.hpp"
#include "world/strategic/CloudSpawner.hpp"
#include "world/strategic/LightingProfileAssigner.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/RegionLevelingData.hpp"
#include "world/strategic/RegionUnlockProgressSystem.hpp"
#include "world/strategic/StrategicAssets.hpp"
#include "world/strategic/StrategicCurvatureHandler.hpp"
#include "world/strategic/StrategicMap.hpp"
#include "world/strategic/StrategicRegion.hpp"
#include "world/strategic/StrategicRegionTargetable.hpp"
#include "world/strategic/StrategicRegionTemplate.hpp"
#include "world/strategic/StrategicSignals.hpp"
#include "world/strategic/World.hpp"

namespace QMX::World {
namespace {

const engine::Logger kLog{"World"};

// A region with no regional map behind it: it holds the region's id and a save snapshot, so a
// region can be opened and saved again with its stored data intact. CreateFresh passes a null
// snapshot, CreateFromSnapshot a copy of the saved one.
class AtlasRegionStandIn final : public IRegion
{
public:
    AtlasRegionStandIn(IAtlas& atlas, int32_t regionId, Persistence::Box<Persistence::RegionSaveModel> snapshot)
        : regionId_(regionId), snapshot_(std::move(snapshot))
    {
        // The regional map builds from the atlas data; reading it here proves the region's files.
        atlas.GetRegionData(regionId);
        // From here on the snapshot is never null, which GetSaveSnapshot relies on when it
        // dereferences it. A fresh region gets a model made from its id alone.
        if (!snapshot_) snapshot_ = Persistence::Box<Persistence::RegionSaveModel>::Make(regionId);
    }
    int32_t RegionId() const override { return regionId_; }
    Persistence::Box<Persistence::RegionSaveModel> GetSaveSnapshot() const override
    {
        // Hands out a new model built from the kept one, so replacing or editing the result does
        // not touch the region's own snapshot.
        return Persistence::Box<Persistence::RegionSaveModel>::Make(*snapshot_);
    }
    void DestroyRegion() override {}

private:
    int32_t regionId_;
    Persistence::Box<Persistence::RegionSaveModel> snapshot_;
};

// The server's time as a save timestamp. It is split into whole seconds and a remainder because
// FromUnixSeconds takes no fraction.
Persistence::DateTimeOffset ServerNow()
{
    const auto since = Core::ServerTime::UtcNow().time_since_epoch();
    const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    Persistence::DateTimeOffset t = Persistence::DateTimeOffset::FromUnixSeconds(seconds);
    // Ticks are tenths of a microsecond, hence the factor of 10. A time 1.25 s after the epoch
    // gives 1 second and a remainder of 250000 microseconds, which adds 2500000 ticks. Anything
    // finer than a microsecond is cut off.
    t.Ticks +=
        std::chrono::duration_cast<std::chrono::microseconds>(since - std::chrono::seconds(seconds)).count() * 10;
    return t;
}

/// The production chains read straight from their definitions, while the economy's product library is not
/// installed in the scene.
class DefinitionChainLibrary final : public Economy::IProductionChainLibrary
{
public:
    // Collects the chain pointers once. The definitions stay a member beside the list, so the
    // object they came from lives as long as this library does.
    DefinitionChainLibrary(const engine::AssetStore& assets, const engine::Localization& texts)
        : definitions_(assets, texts)
    {
        for (const Economy::IProductionChainDefinition* chain : definitions_.ProductionChains())
            chains_.push_back(chain);
    }
    const std::vector<const Economy::IProductionChainDefinition*>& AvailableProductionChains() const override
    {
        return chains_;
    }
    const Economy::IProductionChainDefinition* GetProductionChainByTier(int32_t tier) const override
    {
        // A linear search in definition order: if two chains had the same tier, the first would be
        // returned. A tier without a chain gives null.
        for (const Economy::IProductionChainDefinition* chain : chains_)
            if (chain->ChainTier() == tier) return chain;
        return nullptr;
    }
    std::vector<int32_t> GetProductionChainTierForProduct(const std::string&) const override { return {}; }

private:
    MapObjects::ProductionDefinitions definitions_;
    std::vector<const Economy::IProductionChainDefinition*> chains_;
};

/// A baked border mesh, or null when it is missing or unreadable (logged).
std::shared_ptr<engine::Mesh> LoadBaked(const engine::AssetStore& assets, const std::string& path)
{
    // A missing file returns null without a log entry; only a file that exists but fails to decode
    // is logged as an error. A caller that needs to report a missing mesh does so itself, as the
    // inland borders do.
    if (!assets.Exists(path)) return nullptr;
    std::string error;
    auto mesh = BorderBand::Decode(assets.ReadBytes(path), &error);
    if (!mesh) {
        kLog.Error("Baked border {Path} cannot be read: {Error}", path, error);
        return nullptr;
    }
    return std::make_shared<engine::Mesh>(std::move(*mesh));
}

/// Random draws of the region switch; seeded by the device, as the switch's timing is not content.
struct SwitchRandom
{
    std::mt19937 bits{std::random_device{}()};
};

} // namespace

// Once a world is attached it receives the signal and nothing is kept here. Before that, the
// branch is stored for OnSaveSignal to write back.
void WorldPersistence::OnLoadSignal(const Persistence::LoadSignal& signal)
{
    kLog.Debug("Loaded the {Branch} branch", "world");
    if (world_) {
        world_->OnLoadSignal(signal);
        return;
    }
    // A signal without a model leaves the branch kept so far as it is.
    if (const Persistence::SaveModel* m = signal.Model()) kept_ = m->World;
}

void WorldPersistence::OnSaveSignal(const Persistence::SaveSignal& signal)
{
    if (world_) {
        world_->OnSaveSignal(signal);
        return;
    }
    Persistence::SaveModel* m = signal.Model();
    // A world branch already present in the model is left alone, so this fallback never overwrites
    // one.
    if (!m || m->World) return;
    if (kept_)
        m->World = kept_;
    else
        m->World.Emplace();
}

// Translates bus signals that carry region pointers into events that carry region ids, so the
// economy needs no strategic region type. With a null bus the two queries still work, but neither
// event is raised.
WorldRegions::WorldRegions(WorldSlot& slot, engine::SignalBus* bus) : slot_(slot)
{
    if (!bus) return;
    // The signal type needs its full namespace here: inside this class the plain name means the
    // inherited event that the handler invokes. Signals with a null region are dropped.
    onLevel_ = bus->Subscribe<QMX::World::OnRegionLevelChanged>([this](const QMX::World::OnRegionLevelChanged& s) {
        if (s.StrategicRegion) OnRegionLevelChanged.Invoke(s.StrategicRegion->Info().RegionId());
    });
    onState_ =
        bus->Subscribe<OnStrategicRegionStateChangedSignal>([this](const OnStrategicRegionStateChangedSignal& s) {
            if (s.Region) OnStrategicRegionStateChanged.Invoke(s.Region->Info().RegionId(), s.Region->State());
        });
}

std::optional<int32_t> WorldRegions::CurrentRegionId() const
{
    // No world yet and a world without a current region give the same answer, nullopt.
    if (!slot_.Value || !slot_.Value->CurrentRegion()) return std::nullopt;
    return slot_.Value->CurrentRegion()->Info().RegionId();
}

std::vector<Economy::StrategicRegionInfo> WorldRegions::StrategicRegions() const
{
    std::vector<Economy::StrategicRegionInfo> out;
    // The slot is filled before the world's Map is set, so both are checked. Until the map exists
    // the list is empty, which a caller cannot tell from a map without regions.
    if (!slot_.Value || !slot_.Value->Map) return out;
    for (IStrategicRegion* r : slot_.Value->Map->StrategicRegions())
        out.push_back({r->Info().RegionId(), r->State(), r->LevelInformation().Level(), r->Info().RegionName(),
                       r->RegionProductionChain()});
    return out;
}

std::unique_ptr<IRegion> AtlasRegionFactory::CreateFresh(IStrategicRegion& owner)
{
    return std::make_unique<AtlasRegionStandIn>(atlas_, owner.Info().RegionId(), nullptr);
}

std::unique_ptr<IRegion> AtlasRegionFactory::CreateFromSnapshot(IStrategicRegion&,
                                                                const Persistence::RegionSaveModel& snapshot)
{
    // The region id comes from the snapshot, not from the owner, whose parameter is unnamed. The
    // snapshot is copied because the caller only lends it by reference.
    return std::make_unique<AtlasRegionStandIn>(atlas_, snapshot.RegionId,
                                                Persistence::Box<Persistence::RegionSaveModel>::Make(snapshot));
}

void QueueStrategicAnalytics::RegionStateChange(const std::string& action, int32_t regionId,
                                                const std::string& orderIndex, double expansionDistance)
{
    // The properties are passed by position, without names, so their order here is part of the
    // event's format. The region id is sent as text, unlike the numbers in RegionLevelUp.
    Online::QmxAnalytics::Queue().PushConversionEvent(
        "region_state_change", 0,
        Online::MakeProperties("region_state_change",
                               {action, std::to_string(regionId), orderIndex, expansionDistance}));
}

void QueueStrategicAnalytics::RegionLevelUp(int32_t previousLevel, int32_t newLevel, int32_t tier, int64_t experience)
{
    Online::QmxAnalytics::Queue().PushTelemetryEvent(
        "region_level_up", Online::MakeProperties("region_level_up", {previousLevel, newLevel, tier, experience}));
}

SlotWorld::SlotWorld(WorldSlot& slot) : slot_(slot)
{
    // The scene's world announces its region changes; they are passed on as this world's.
    const auto attach = [this](World& world) {
        onRegionChanged_ = world.OnCurrentRegionChanged.Subscribe(
            [this](IStrategicRegion* region) { OnCurrentRegionChanged.Invoke(region); });
    };
    // Covers both orders of creation: a world already in the slot is attached at once, a later one
    // when the slot announces it. Without the first case, a SlotWorld made after the scene's world
    // would miss its region changes.
    if (slot_.Value) attach(*slot_.Value);
    onFilled_ = slot_.OnFilled.Subscribe(attach);
}

// Used by the calls that have no neutral answer: the map itself, view changes, region switches and
// the visual build. The other methods test the slot and return a default instead.
World& SlotWorld::Get() const
{
    if (!slot_.Value) throw Core::InvalidOperationError("The world was asked for before the scene made it.");
    return *slot_.Value;
}

IStrategicRegion* SlotWorld::CurrentRegion() const
{
    return slot_.Value ? slot_.Value->CurrentRegion() : nullptr;
}

MapViewState SlotWorld::CurrentMapViewState() const
{
    // Without a world the view counts as Global, although the World's own field starts as Local.
    // The answer can therefore change when the slot is filled, with no transition having taken
    // place.
    return slot_.Value ? slot_.Value->CurrentMapViewState() : MapViewState::Global;
}

engine::Transform* SlotWorld::VehicleParentObject() const
{
    return slot_.Value ? slot_.Value->VehicleParentObject() : nullptr;
}

engine::Transform* SlotWorld::RegionAnchorTransform() const
{
    return slot_.Value ? slot_.Value->RegionAnchorTransform() : nullptr;
}

int32_t SlotWorld::Seed() const
{
    // The fallback is the constant that World::Seed returns, so the seed is 42 before and after
    // the world exists, and values derived from it early stay valid.
    return slot_.Value ? slot_.Value->Seed() : World::WorldSeed;
}

StrategicMap& SlotWorld::StrategicMap() const
{
    // Throws without a world, but a world whose Map is not yet set would be dereferenced through
    // null. Ask HasStrategicMap first, which checks for both.
    return Get().StrategicMap();
}

bool SlotWorld::HasStrategicMap() const
{
    return slot_.Value && slot_.Value->HasStrategicMap();
}

void SlotWorld::TransitionToView(MapViewState toView)
{
    Get().TransitionToView(toView);
}

engine::Task<> SlotWorld::SetCurrentRegion(IStrategicRegion& region, bool isInit)
{
    // This is a plain forwarding call, not a coroutine, so a missing world throws at the call
    // itself and not when the task is awaited.
    return Get().SetCurrentRegion(region, isInit);
}

const IRegionInformation* SlotWorld::FindRegionByPosition(float x, float y, float z) const
{
    return slot_.Value ? slot_.Value->FindRegionByPosition(x, y, z) : nullptr;
}

engine::Task<> SlotWorld::InitializeVisualizersAsync(int timeSliceMs)
{
    return Get().InitializeVisualizersAsync(timeSliceMs);
}

std::vector<Persistence::StrategicRegionSaveModel> SlotWorld::GetAllPlayableRegionsData() const
{
    return slot_.Value ? slot_.Value->GetAllPlayableRegionsData()
                       : std::vector<Persistence::StrategicRegionSaveModel>{};
}

IStrategicRegion* SlotWorld::GetRegionWithActivationIndex(int32_t activationIndex)
{
    return slot_.Value ? slot_.Value->GetRegionWithActivationIndex(activationIndex) : nullptr;
}

void WorldInstaller::DeclareSignals(engine::SignalBus& bus)
{
    bus.Declare<Core::MapViewChanged>(true);
    bus.Declare<InterRegionProductTransferTargetSelectionStartedSignal>(false);
    bus.Declare<OnStrategicRegionStateChangedSignal>(true);
    bus.Declare<OnRegionLevelChanged>(true);
    bus.Declare<Core::RegionDecorRebuildRequired>(true);
}

void WorldInstaller::Install(engine::Container& c)
{
    // Signals are declared before anything is bound, because services bound below, such as
    // WorldRegions, subscribe to them as soon as they are resolved.
    DeclareSignals(c.Get<engine::SignalBus>());
    // A library bound earlier wins. The economy's installer therefore has to run before this one
    // for its library to be used; the same rule holds for IWorld and IRegionFactory below.
    if (!c.IsBound<Economy::IProductionChainLibrary>())
        c.BindSingle<Economy::IProductionChainLibrary, DefinitionChainLibrary>([](engine::Resolver& r) {
            return std::make_unique<DefinitionChainLibrary>(r.Get<engine::AssetStore>(), r.Get<engine::Localization>());
        });
    c.BindSingle<WorldPersistence>();
    // One shared slot for the whole container. SlotWorld and WorldRegions keep references to it,
    // so the scene fills this instance and must not replace it.
    c.BindSingle<WorldSlot>();
    // The scene's world is made after the container starts; whoever asks for it before gets the slot's face.
    if (!c.IsBound<IWorld>())
        c.BindSingle<IWorld, SlotWorld>(
            [](engine::Resolver& r) { return std::make_unique<SlotWorld>(r.Get<WorldSlot>()); });
    c.BindSingle<Economy::IWorldRegions, WorldRegions>([](engine::Resolver& r) {
        return std::make_unique<WorldRegions>(r.Get<WorldSlot>(), &r.Get<engine::SignalBus>());
    });
    // The regional map's factory when its installer ran first; the atlas stand-in otherwise.
    if (!c.IsBound<IRegionFactory>())
        c.BindSingle<IRegionFactory, AtlasRegionFactory>(
            [](engine::Resolver& r) { return std::make_unique<AtlasRegionFactory>(r.Get<IAtlas>()); });
    c.BindSingle<IStrategicAnalytics, QueueStrategicAnalytics>();
}

void WorldInstaller::InstallRegionUnlockProgress(engine::Container& c)
{
    c.BindSingle<RegionUnlockProgressSystem>([](engine::Resolver& r) {
         // Takes the address of the slot's pointer, not its present value. The system is created
         // at container start, when the slot may still be empty, and the lambda below reads the
         // pointer afresh on each call, so it sees the world once it is there.
         World** world = &r.Get<WorldSlot>().Value;
         return std::make_unique<RegionUnlockProgressSystem>(
             &r.Get<Economy::IProductionChainLibrary>(), &r.Get<engine::SignalBus>(), [world] {
                 std::vector<const IStrategicRegion*> out;
                 if (*world)
                     for (IStrategicRegion* region : (*world)->StrategicMap().StrategicRegions())
                         out.push_back(region);
                 return out;
             });
     }).NonLazy();
    c.BindSingle<IRegionUnlockProgress, RegionUnlockProgressSystem>();
}

WorldGameServices WorldGameServices::Resolve(engine::Container& c)
{
    // The fields are plain pointers to objects obtained from the container and own nothing, so the
    // container has to outlive whoever uses them.
    WorldGameServices game;
    game.UnlockProgress = &c.Get<IRegionUnlockProgress>();
    game.Identifiables = &c.Get<Core::IdentifiableSystem>();
    game.Stats = &c.Get<Economy::IGameStatsSystem>();
    game.LevelProgression = &c.Get<IStrategicRegionLevelProgressionSystem>();
    game.Products = &c.Get<Economy::IProductLibrary>();
    game.ProductFactory = &c.Get<Economy::IProductFactory>();
    game.Production = &c.Get<MapObjects::ProductionServices>();
    game.MissionIndicators = &c.Get<IMissionIndicators>();
    return game;
}

WorldSceneObjects BuildWorldScene(engine::Scene& scene, engine::Container& c)
{
    // The services are resolved before the other overload runs, so a failure there happens before
    // any scene object has been created.
    return BuildWorldScene(scene, c, WorldGameServices::Resolve(c));
}

WorldSceneObjects BuildWorldScene(engine::Scene& scene, engine::Container& c, const WorldGameServices& game)
{
    const engine::AssetStore& assets = c.Get<engine::AssetStore>();
    IAtlas& atlas = c.Get<IAtlas>();
    auto* bus = &c.Get<engine::SignalBus>();
    // Shared by the two random functions below, so both draw from one generator, which lives as
    // long as either function does.
    auto random = std::make_shared<SwitchRandom>();

    StrategicServices services;
    services.Bus = bus;
    services.UnlockProgress = game.UnlockProgress;
    services.Identifiables = game.Identifiables;
    services.Stats = game.Stats;
    services.Analytics = &c.Get<IStrategicAnalytics>();
    services.LevelProgression = game.LevelProgression;
    services.Regions = &c.Get<IRegionFactory>();
    services.Chains = &c.Get<Economy::IProductionChainLibrary>();
    services.Products = game.Products;
    services.ProductFactory = game.ProductFactory;
    services.ServerNow = ServerNow;
    services.Production = game.Production;
    services.MissionIndicators = game.MissionIndicators;
    // A tool or a test without the project's services triangulates every overlay at each start.
    services.Cache = c.TryGet<Core::ICacheProvider>();

    WorldServices worldServices;
    worldServices.Bus = bus;
    worldServices.Atlas = &atlas;
    worldServices.LoadingScreen = &c.Get<Core::LoadingScreenSystem>();
    worldServices.Console = c.TryGet<engine::ConsoleRegistry>(); // none in a composition without the console
    worldServices.RandomInt = [random](int min, int max) {
        // The standard distribution includes both ends, so max - 1 makes the upper bound
        // exclusive: 0 and 3 give 0, 1 or 2. The caller must keep min below max, as an empty range
        // is undefined behaviour.
        return std::uniform_int_distribution<int>(min, max - 1)(random->bits);
    };
    worldServices.RandomFloat = [random](float min, float max) {
        return std::uniform_real_distribution<float>(min, max)(random->bits);
    };
    worldServices.StartTrace = [](const std::string& name) { Core::CrashReportProfiler::StartOperation(name); };
    worldServices.FinishTrace = [](const std::string& name) { Core::CrashReportProfiler::FinishOperation(name); };
    worldServices.WriteAnalyticsContext = [](std::optional<int32_t> id, std::optional<int32_t> index,
                                             std::optional<int32_t> level) {
        // Taken by reference so the writes reach the shared context. Empty values are written too,
        // which clears a region's data once there is no current region.
        auto& context = Online::QmxAnalytics::Context();
        context.CurrentRegionId = id;
        context.CurrentRegionIndex = index;
        context.RegionLevel = level;
    };

    engine::SceneObject& root = scene.CreateObject("World");
    // The services are moved into the world and must not be read here afterwards. Camera is still
    // null at this point; World::SetMapCamera can supply it later.
    World& world = root.AddComponent<World>(std::move(worldServices));
    // Has to come before the region factory below, which copies the services by value. Set any
    // later, each region would get a null World.
    services.World = &world;
    // The value is set before the event, so a listener that reads the slot already finds the
    // world. Map, RegionAnchor and VehicleParent are still null then, so listeners may subscribe
    // to the world but not yet use its map.
    c.Get<WorldSlot>().Value = &world;
    c.Get<WorldSlot>().OnFilled.Invoke(world);
    c.Get<WorldPersistence>().Attach(&world);
    LightingProfileAssigner::Build(root, Core::LightingProfiles::Load(assets), world, atlas, *bus);
    world.RegionAnchor = &root.AddChild("RegionAnchor").Transform();
    world.VehicleParent = &root.AddChild("VehicleParent").Transform();

    const StrategicRegionMaterials materials = StrategicAssets::LoadMaterials(assets);
    const auto baked = [&assets](int32_t regionId) {
        return LoadBaked(assets, BorderBand::ResourcePath(regionId) + BorderBand::FileExtension);
    };
    engine::SceneObject& mapObject = root.AddChild("StrategicMap");
    // The map keeps this factory after the function returns, so materials, the mesh loader and the
    // services are captured by value. The scene is captured by reference and must outlive the map.
    StrategicMap::Factory factory = [&scene, &mapObject, materials, baked,
                                     services](const IRegionInformation& info) -> StrategicRegion& {
        engine::SceneObject& object =
            scene.Instantiate("StrategicRegion", StrategicRegionTemplate::Build(materials, baked, services.Production));
        StrategicRegion& region = object.AddComponent<StrategicRegion>(info, services);
        // Called once the component sits on its object, and before the map receives the region.
        region.OnCreated();
        (void)mapObject;
        return region;
    };
    // World::Map is assigned only after the component has been constructed, so HasStrategicMap is
    // still false while the StrategicMap constructor runs.
    world.Map = &mapObject.AddComponent<StrategicMap>(atlas, world, std::move(factory), bus,
                                                      &c.Get<Core::LoadingScreenSystem>());

    {
        engine::SceneObject& inland = scene.CreateObject("InlandBorders");
        inland.SetLayer(StrategicRegionTemplate::RegionsLayer);
        auto mesh = LoadBaked(assets, std::string(BorderBand::InlandResourcePath) + BorderBand::FileExtension);
        // The baked mesh only saves work at start. If it is missing or unreadable, one mesh is
        // built from the borders of all atlas regions, and the scene goes on with that.
        if (!mesh) {
            kLog.Warning("No baked inland borders: building them now");
            std::vector<Core::GeometryView> borders;
            for (const IRegionInformation* info : atlas.Regions())
                borders.push_back(info->Border());
            mesh = std::make_shared<engine::Mesh>(BorderBand::BuildInland(borders));
        }
        inland.AddComponent<engine::MeshFilter>().Mesh = mesh;
        auto& renderer = inland.AddComponent<engine::MeshRenderer>();
        renderer.SharedMaterial = StrategicAssets::LoadMaterial(assets, "InlandBorder");
        renderer.SortingOrder = StrategicRegionTemplate::BorderSortingOrder;
        inland.AddComponent<InlandBorderVisualizer>(*bus);
    }

    {
        // The sky over the strategic map, in its own layer of the scene.
        engine::SceneObject& sky = scene.CreateObject("StrategicClouds");
        // The same layer as the inland borders, so a camera or query that filters by layer treats
        // both alike.
        sky.SetLayer(StrategicRegionTemplate::RegionsLayer);
        // none in a composition without the console: the clouds then have no command
        auto& clouds = sky.AddComponent<CloudSpawner>(atlas, world, bus, c.TryGet<engine::ConsoleRegistry>(),
                                                      c.Get<engine::IFrameClock>());
        clouds.cloudsMaterial = StrategicAssets::LoadMaterial(assets, "StrategicClouds");
    }

    const StrategicCameraSettings cameraSettings = StrategicAssets::LoadCamera(assets);
    engine::SceneObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    const engine::Vec2 centre = c.Get<Core::ICameraConfig>().DefaultGlobalCameraPosition();
    // The configured centre gives x and y, and the height becomes a negative z. A centre of (10,
    // 20) with a height of 500 puts the camera at (10, 20, -500).
    cameraObject.Transform().SetPosition({centre.x, centre.y, -cameraSettings.GlobalHeightKm});
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.FieldOfView = cameraSettings.FieldOfView;
    // Whatever lies nearer than 1 or farther than 10000 units is clipped, so camera heights have
    // to keep the map inside this range.
    camera.NearClipPlane = 1;
    camera.FarClipPlane = 10000;
    camera.BackgroundColor = {0.55f, 0.70f, 0.82f, 1};
    // The lens distortion in the volume below is a post-processing effect and needs this flag to
    // show in the camera's picture.
    camera.RenderPostProcessing = true;

    engine::SceneObject& volumeObject = scene.CreateObject("GlobalVolume");
    auto& volume = volumeObject.AddComponent<engine::PostProcessVolume>();
    // Gives the profile a lens distortion with default values before the curvature handler joins
    // the same object.
    volume.Profile.LensDistortion = engine::LensDistortion{};
    auto& curvature = volumeObject.AddComponent<StrategicCurvatureHandler>();
    curvature.Curvature = StrategicAssets::LoadCurvature(assets);
    // Set after AddComponent, so the handler's constructor can use neither the curvature settings
    // nor the camera.
    curvature.gameCamera = &camera;
    // Borrowed pointers: the objects belong to the scene and are valid only as long as it keeps
    // them.
    return {&world, &camera, &curvature};
}

} // namespace QMX::World
