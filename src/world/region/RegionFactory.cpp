/*
 * Builds a regional map under the world's region anchor and returns a handle on it. Creating one,
 * fresh or from a snapshot, looks up the atlas data, builds the template with a copy of the stored
 * services, then initializes the region and destroys it again if that throws. The handle keeps a
 * reference that can turn empty, so it still answers once the map is gone. The installer collects
 * the services from the container when the factory is first resolved, and the world itself is
 * looked up at each build.
 */
#include "world/region/RegionFactory.hpp"

#include "core/config/GameConfig.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/settings/VideoSettings.hpp"
#include "core/shared/Errors.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/clipboard/Clipboard.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/pathfinding/Pathfinder.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/decor/ClimateSystem.hpp"
#include "world/decor/DecorLibrary.hpp"
#include "world/region/Region.hpp"
#include "world/region/RegionalSystemInstaller.hpp"
#include "world/roads/RoadNetwork.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/World.hpp"
#include "world/strategic/WorldInstaller.hpp"

namespace QMX::World {
namespace {

/// What the region needs that a scene without a console or clipboard does not have.
struct RegionFallbacks
{
    // Held by the container as a single, because the road network services keep references to
    // these and need them to live as long as the factory.
    engine::ConsoleRegistry Console;
    engine::MemoryClipboard Clipboard;
};

} // namespace

// The id is stored apart from the reference, so it can still be read after the region is
// destroyed.
RegionHandle::RegionHandle(Region& region, int32_t regionId) : region_(&region), regionId_(regionId) {}

Persistence::Box<Persistence::RegionSaveModel> RegionHandle::GetSaveSnapshot() const
{
    // A living region writes its full state. Once it is gone, the result is a model made from the
    // id alone, so the caller gets a box in either case.
    if (const Region* region = region_.Get())
        return Persistence::Box<Persistence::RegionSaveModel>::Make(region->GetSaveSnapshot());
    return Persistence::Box<Persistence::RegionSaveModel>::Make(regionId_);
}

Region* RegionHandle::Get() const
{
    return region_.Get();
}

void RegionHandle::DestroyRegion()
{
    // Does nothing when the map is already gone, so a repeated call is harmless.
    if (Region* region = region_.Get()) region->DestroyRegion();
}

RegionFactory::RegionFactory(IAtlas& atlas, std::function<IWorld*()> world, RegionTemplateServices services)
    : atlas_(atlas), world_(std::move(world)), services_(std::move(services))
{}

Region& RegionFactory::Instantiate()
{
    // An unset function, a missing world and a missing anchor all end in the same error below,
    // before any object has been added to the scene.
    IWorld* world = world_ ? world_() : nullptr;
    engine::Transform* anchor = world ? world->RegionAnchorTransform() : nullptr;
    if (!anchor) throw Core::InvalidOperationError("The world has no region anchor to build a region under.");
    engine::SceneObject& root = anchor->Object().AddChild("Region");
    // The world pointer goes into a copy, so the stored services stay as they were installed and
    // each build gets the world current at that moment.
    RegionTemplateServices services = services_;
    services.Fog.World = world;
    return RegionTemplate::Build(root, services);
}

std::unique_ptr<IRegion> RegionFactory::CreateFresh(IStrategicRegion& owner)
{
    // Looked up before anything is instantiated, so a failing lookup leaves no region object
    // behind.
    const AtlasRegion& data = atlas_.GetRegionData(owner.Info().RegionId());
    Region& region = Instantiate();
    try {
        region.Initialize(data, owner);
    } catch (...) {
        // Nothing is undone; the half-built map goes with the failure, so no second map stays around.
        region.DestroyRegion();
        throw;
    }
    return std::make_unique<RegionHandle>(region, owner.Info().RegionId());
}

std::unique_ptr<IRegion> RegionFactory::CreateFromSnapshot(IStrategicRegion& owner,
                                                           const Persistence::RegionSaveModel& snapshot)
{
    // The atlas data and the handle's id follow the snapshot's region id, not the owner's, so the
    // snapshot must belong to the owner for the two to agree.
    const AtlasRegion& data = atlas_.GetRegionData(snapshot.RegionId);
    Region& region = Instantiate();
    try {
        region.Initialize(data, owner, snapshot);
    } catch (...) {
        // As in CreateFresh: the partly restored map is removed and the caller sees the original
        // exception.
        region.DestroyRegion();
        throw;
    }
    return std::make_unique<RegionHandle>(region, snapshot.RegionId);
}

void RegionInstaller::Install(engine::Container& c)
{
    // A pathfinder bound earlier is kept, so the route finder and the road network share that one.
    if (!c.IsBound<engine::Pathfinder>()) c.BindSingle<engine::Pathfinder>();
    // Bound under its own type rather than as IRouteFinder, so the factory's lookup of
    // IRouteFinder below finds one bound elsewhere and can tell when there is none.
    c.BindSingle<RegionRouteFinder>(
        [](engine::Resolver& r) { return std::make_unique<RegionRouteFinder>(r.Get<engine::Pathfinder>()); });
    c.BindSingle<RegionFallbacks>();
    c.BindSingle<IClimateSystem, ClimateSystem>(
        [](engine::Resolver& r) { return std::make_unique<ClimateSystem>(r.Get<engine::AssetStore>()); });
    c.BindSingle<RoadDecorSettings>([](engine::Resolver& r) {
        return std::make_unique<RoadDecorSettings>(RoadDecorSettings::Load(r.Get<engine::AssetStore>()));
    });
    c.BindSingle<ClimateAwareDecorLibrary>([](engine::Resolver& r) {
        return std::make_unique<ClimateAwareDecorLibrary>(r.Get<IClimateSystem>(), r.Get<engine::AssetStore>());
    });
    c.BindSingle<IRegionFactory, RegionFactory>([](engine::Resolver& r) {
        auto& fallbacks = r.Get<RegionFallbacks>();
        engine::ConsoleRegistry* console = r.TryGet<engine::ConsoleRegistry>(); // none without the console
        engine::IClipboard* clipboard = r.TryGet<engine::IClipboard>();         // the console's, as above
        Core::LoadingScreenSystem& loading = r.Get<Core::LoadingScreenSystem>();
        // The scene's route finder (the transport's) when one is bound; one A* per question otherwise.
        IRouteFinder* bound = r.TryGet<IRouteFinder>(); // a composition without transport has none
        IRouteFinder& routes = bound ? *bound : r.Get<RegionRouteFinder>();
        // The road network takes references, so a missing console or clipboard is replaced by a
        // fallback here. The other services take the console as a pointer that may be null.
        RegionTemplateServices services{
            RoadNetworkServices{r.Get<engine::Pathfinder>(), console ? *console : fallbacks.Console,
                                clipboard ? *clipboard : fallbacks.Clipboard, routes, loading},
            HiddenAreaServices{},
            ResourceSystemServices{},
            GroundDecorServices{},
            RoadDecorServices{},
            {}};
        // Bound by the regional system installer, which runs after this one; resolved on first use.
        services.AddRegionalSystems = r.Get<RegionalSystemComposer>().Composer();
        // Set before the resource, decor and road decor services, which copy this pointer below.
        services.Fog.Bus = &r.Get<engine::SignalBus>();
        services.Fog.LoadingScreen = &loading;
        services.Fog.Console = console;
        services.Resources.Console = console;
        services.Resources.Bus = services.Fog.Bus;
        services.Resources.Assets = &r.Get<engine::AssetStore>();
        services.Decor.Climate = &r.Get<IClimateSystem>();
        services.Decor.Library = &r.Get<ClimateAwareDecorLibrary>();
        services.Decor.Bus = services.Fog.Bus;
        services.Decor.Console = console;
        const Core::VideoSettings& video = r.Get<Core::VideoSettings>();
        // A function instead of a value, so a quality changed in the settings is seen at the next
        // call. It refers to the video settings, which must outlive the region's services.
        services.Decor.Quality = [&video] { return video.Quality(); };
        services.RoadDecor.Settings = &r.Get<RoadDecorSettings>();
        services.RoadDecor.Config = &r.Get<Core::GameConfig>();
        services.RoadDecor.LoadingScreen = &loading;
        services.RoadDecor.Bus = services.Fog.Bus;
        services.RoadDecor.Console = console;
        services.RoadDecor.Quality = [&video] { return video.Quality(); };
        // The slot is captured, not its value, so the factory can be made before the world exists
        // and picks up whatever the slot holds when a region is built.
        WorldSlot* slot = &r.Get<WorldSlot>();
        return std::make_unique<RegionFactory>(
            r.Get<IAtlas>(), [slot]() -> IWorld* { return slot->Value; }, std::move(services));
    });
}

} // namespace QMX::World
