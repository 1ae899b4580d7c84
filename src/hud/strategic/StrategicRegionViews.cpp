/*
 * Gives each strategic region its nameplate and the component that answers for it in the object
 * details, and shows the plates only in the global map view. Build gathers the services and puts
 * the component on its own canvas; Start and Update then call SpawnViews until the map has
 * regions. A list of the region objects already handled keeps repeated calls from making second
 * views. Each region's details component carries its own copy of the services, so these must be
 * complete before the views are spawned.
 */
#include "hud/strategic/StrategicRegionViews.hpp"

#include "core/contracts/Tutorial.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/effects/IEffectSystem.hpp"

#include <algorithm>

#include "core/config/GameConfig.hpp"
#include "core/contracts/ViewHosts.hpp"
#include "core/resources/SharedResources.hpp"
#include "core/shared/SharedSignals.hpp"
#include "core/shared/UserMode.hpp"
#include "economy/levels/StrategicRegionLevelProgressionSystem.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "hud/strategic/StrategicRegionDetailsView.hpp"
#include "hud/strategic/StrategicRegionMapView.hpp"
#include "transport/vehicles/VehicleLibrary.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/camera/CameraController.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionUnlockProgressSystem.hpp"
#include "world/strategic/StrategicCurvatureHandler.hpp"
#include "world/strategic/StrategicMap.hpp"
#include "world/strategic/StrategicRegion.hpp"
#include "world/strategic/StrategicSignals.hpp"

namespace QMX::Hud {

StrategicViewServices StrategicViewServices::From(engine::Container& c)
{
    // World is left null for the caller to fill in, as StrategicRegionViews::Build and
    // CurrentRegionDisplayInstaller do. Cameras, Curvature and OpenTab also keep their empty
    // defaults here.
    StrategicViewServices s;
    s.Bus = &c.Get<engine::SignalBus>();
    s.World = nullptr;
    s.UnlockProgress = &c.Get<World::IRegionUnlockProgress>();
    s.UserMode = &c.Get<Core::IUserModeSystem>();
    s.Dialogs = &c.Get<UI::IDialogSystem>();
    s.Hosts = &c.Get<Core::IViewHosts>();
    s.Shared = &c.Get<Core::ISharedResources>();
    s.Products = &c.Get<Economy::IProductLibrary>();
    s.Levels = &c.Get<Economy::IStrategicRegionLevelProgressionSystem>();
    s.Vehicles = &c.Get<Transport::VehicleLibrary>();
    s.EffectFactory = &c.Get<Economy::IEffectFactory>();
    s.Effects = &c.Get<Economy::IEffectSystem>();
    s.MapViewConfig = &c.Get<Core::IMapViewUIConfig>();
    return s;
}

bool StrategicRegionObjectDetails::CanBeOpened() const
{
    return region_.CanBeOpened();
}

std::string StrategicRegionObjectDetails::Id() const
{
    return region_.Id();
}

engine::Vec3 StrategicRegionObjectDetails::Position() const
{
    return region_.Centroid();
}

std::string StrategicRegionObjectDetails::Name() const
{
    return region_.Info().RegionName();
}

void StrategicRegionObjectDetails::GetDetailsView(engine::SceneObject& host)
{
    engine::UiBuilder view = engine::UiBuilder(host).Child("StrategicRegionDetailsView");
    view.Stretch();
    view.Add<StrategicRegionDetailsView>(services_).Initialize(region_);
    // Fired last, so the view is already initialised under the host when the tutorial hears of it.
    services_.Bus->Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::StrategicRegionDetailsOpened});
}

void StrategicRegionViews::Start()
{
    // Subscribing comes first, so a view change from here on is heard. ApplyView follows
    // SpawnViews because it works on the children that exist when it runs.
    onView_ = services_.Bus->Subscribe<Core::MapViewChanged>([this](const Core::MapViewChanged&) { ApplyView(); });
    SpawnViews();
    ApplyView();
}

// Start does not keep SpawnViews' result, so at least one pass runs here even if the plates exist
// already; regionsSeen_ makes that pass add nothing. After the first true result the polling ends,
// and a region added to the map later needs another call to SpawnViews.
void StrategicRegionViews::Update()
{
    // The map makes its regions when the world starts, which may come after this host.
    if (!spawned_) spawned_ = SpawnViews();
}

void StrategicRegionViews::ApplyView()
{
    // Without a world the plates count as being in the global view and are shown. The loop covers
    // every child of the host, so anything else parented here is switched along with the plates.
    const bool global = !services_.World || services_.World->CurrentMapViewState() == World::MapViewState::Global;
    for (engine::SceneObject& child : Object().Children())
        if (child.ActiveSelf() != global) child.SetActive(global);
}

bool StrategicRegionViews::SpawnViews()
{
    // False means "try again": no world yet, or a map still without regions. True means the map
    // held regions, even if all of them were skipped below, so it does not tell whether a plate
    // was made.
    if (!services_.World) return false;
    const auto& regions = services_.World->StrategicMap().StrategicRegions();
    if (regions.empty()) return false;
    plates_.reserve(regions.size());
    const bool global = services_.World->CurrentMapViewState() == World::MapViewState::Global;
    for (World::IStrategicRegion* r : regions) {
        auto* region = dynamic_cast<World::StrategicRegion*>(r);
        if (!region) continue;
        // A region is recognised by the address of its scene object. With three regions on the map
        // and two already seen, only the third gets past this test.
        if (std::any_of(regionsSeen_.begin(), regionsSeen_.end(),
                        [region](const auto& seen) { return seen.Get() == &region->Object(); }))
            continue;
        regionsSeen_.emplace_back(&region->Object());
        // The component refers to the region whose object it sits on, but copies the services: a
        // later SetOpenTab does not reach it.
        region->Object().AddComponent<StrategicRegionObjectDetails>(*region, services_);
        StrategicRegionMapView& plate =
            StrategicRegionMapViewTemplate::Create(Object().Scene(), *services_.MapViewConfig, services_.Cameras,
                                                   services_.Curvature, services_.Shared, services_.Products);
        plate.Initialize(*region, Object());
        // Plates made from Update come after Start's ApplyView, so each takes the current view's
        // visibility here; otherwise it would wait for the next view change.
        plate.Object().SetActive(global);
        plates_.push_back(&plate);
    }
    return true;
}

StrategicRegionViews& StrategicRegionViews::Build(engine::Scene& scene, engine::Container& context,
                                                  World::IWorld* world)
{
    StrategicViewServices services = StrategicViewServices::From(context);
    services.World = world;
    // The first camera library and the first lens found win, and they may sit under different
    // roots. Either stays null if the scene has none. The search must finish before the component
    // is added below, which copies the services.
    for (engine::SceneObject& root : scene.RootObjects()) {
        if (!services.Cameras)
            if (auto* cameras = root.GetComponentInChildren<World::CameraLibrary>(true)) services.Cameras = cameras;
        if (!services.Curvature)
            if (auto* lens = root.GetComponentInChildren<World::StrategicCurvatureHandler>(true))
                services.Curvature = lens;
    }
    engine::UiBuilder canvas = engine::UiBuilder::NewCanvas(scene, "StrategicMapViews", CanvasSortingOrder);
    return canvas.Add<StrategicRegionViews>(services);
}

} // namespace QMX::Hud
