/*
 * Gathers the services that a building's details need into one struct and wires them to the HUD's
 * object details view. BuildingServices fills the struct from the HUD context and its container;
 * Install stores it in a component on the canvas and hands out references to that one copy. The
 * content factory, the tab callbacks and the pointer in hud.Made all rely on it, so it must stay
 * at one address. The details view has to exist before Install runs, since it is used without a
 * null check.
 */
#include "hud/buildingviews/BuildingViewsInstaller.hpp"

#include <string>
#include <utility>

#include "core/contracts/Premium.hpp"
#include "core/contracts/Tutorial.hpp"
#include "core/shared/UserMode.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/products/ProductFactory.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"
#include "hud/buildingviews/BuildingViews.hpp"
#include "hud/context/HudContext.hpp"
#include "hud/modes/ObjectDetailsView.hpp"
#include "hud/production/ExtractorViews.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingVisualizer.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "world/region/Region.hpp"
#include "world/region/RegionFactory.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionComponentData.hpp"

namespace QMX::Hud {

namespace {

/// The services of the buildings' details content, kept for as long as the HUD lives.
class BuildingViewsHolder final : public engine::Component
{
public:
    explicit BuildingViewsHolder(BuildingViewServices s) : services(std::move(s)) {}
    BuildingViewServices services;
};

BuildingViewServices BuildingServices(HudContext& hud)
{
    engine::Container& c = hud.Container;
    BuildingViewServices s;
    s.Bus = &hud.Bus;
    s.Collection = &c.Get<IResourceCollectionLauncher>();
    s.Shop = &c.Get<Core::IPremiumShopSystem>();
    s.Tutorial = &c.Get<Core::ITutorialState>();
    s.Clock = &c.Get<engine::IFrameClock>();
    s.Tweens = &hud.Tweens;
    s.Currencies = &c.Get<Economy::ICurrencyInformation>();
    s.Products = &c.Get<Economy::IProductFactory>();
    s.UserMode = &c.Get<Core::IUserModeSystem>();
    s.Dialogs = &hud.Dialogs;
    s.PopupHost = &hud.PopupElements.Object();
    World::IWorld* world = hud.World;
    // A test composition's own region where it binds one (the game never does); otherwise the world's current one.
    if (auto* region = c.TryGet<IBuildingViewRegion>()) {
        s.RegionStorage = [region] { return region->RegionStorage(); };
        s.RegionBuffer = [region] { return region->RegionBuffer(); };
    } else if (world) {
        // The strategic region's storage and the regional map's local buffer, wherever their systems put them.
        s.RegionStorage = [world]() -> MapObjects::Storage* {
            // Looked up on each call rather than once, so the answer follows the world's current
            // region; no current region gives null.
            World::IStrategicRegion* region = world->CurrentRegion();
            return region ? region->Components().Object().GetComponentInChildren<MapObjects::Storage>(true) : nullptr;
        };
        s.RegionBuffer = [world]() -> MapObjects::StorageBuffer* {
            World::IStrategicRegion* region = world->CurrentRegion();
            // The dynamic_cast also gives null for a null child region or one that is not a
            // RegionHandle, so each missing link ends in the null return below.
            auto* handle = region ? dynamic_cast<World::RegionHandle*>(region->ChildRegion()) : nullptr;
            World::Region* map = handle ? handle->Get() : nullptr;
            if (!map) return nullptr;
            // Buildings on the map can have buffers of their own, so the first buffer with no
            // Building above it is taken as the region's.
            for (auto* buffer : map->Object().GetComponentsInChildren<MapObjects::StorageBuffer>(true))
                if (!buffer->Object().GetComponentInParent<MapObjects::Building>(true)) return buffer;
            return nullptr;
        };
    }
    return s;
}

} // namespace

void BuildingViewsInstaller::Install(HudContext& hud)
{
    // The lambdas below capture a reference into this component, so the services have to live on
    // the canvas instead of on this function's stack.
    auto& holder = hud.Canvas.Add<BuildingViewsHolder>(BuildingServices(hud));
    BuildingViewServices& services = holder.services;
    ProcessorMapViewOutputIconUI::Extend(hud.Container.Get<MapObjects::BuildingViewLibrary>(), services);
    ObjectDetailsView* details = hud.Made.Views.ObjectDetails;
    // The lambda holds services by reference, so OpenTab and OffersTab, assigned only after this
    // call, are still seen when content is created. An object without a Building yields false and
    // Create is not run.
    details->SetContentFactory([&services](engine::SceneObject& detailed, engine::SceneObject& host) {
        auto* building = detailed.GetComponent<MapObjects::Building>();
        return building && BuildingDetailsViews::Create(*building, host, services);
    });
    services.OpenTab = [details](const std::string& tab) { details->SwitchTab(tab); };
    services.OffersTab = [details](const std::string& tab) { return details->ShowsTab(tab); };
    hud.Made.BuildingViews = &services;
}

} // namespace QMX::Hud
