/*
 * Wires the planning modes into the HUD: it gathers each mode's services from the container, adds
 * the mode's view, builds its panel on the same object and records the view in hud.Made.Views. The
 * helper functions put the service bundles together, the plane bundle partly out of the road one.
 * The three modes share one planning region. The labels' installer reads back the plane view
 * recorded here, so PlanningViewsInstaller::Install has to run before it.
 */
#include "hud/planning/PlanningViewsInstaller.hpp"

#include <functional>
#include <utility>

#include "core/time/ITimeSystem.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/events/EventSystem.hpp"
#include "hud/context/HudContext.hpp"
#include "hud/planning/OrderFulfillmentMode.hpp"
#include "hud/planning/OrderFulfillmentPanel.hpp"
#include "hud/planning/StrategicSelectionLabels.hpp"
#include "hud/planning/StrategicTargetSelectionMode.hpp"
#include "hud/planning/StrategicTargetSelectionPanel.hpp"
#include "hud/planning/TargetSelectionMode.hpp"
#include "hud/planning/TargetSelectionPanel.hpp"
#include "hud/planning/WorldPlanningRegion.hpp"
#include "hud/strategic/StrategicRegionViews.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"
#include "transport/missions/TransportManager.hpp"
#include "transport/routes/IRouteFinder.hpp"
#include "transport/vehicles/VehicleSystem.hpp"
#include "ui/audio/IAudioSystem.hpp"
#include "ui/dialogs/ToastSystem.hpp"

namespace QMX::Hud {

namespace {

RoadPlanningServices RoadPlanning(engine::Container& c)
{
    RoadPlanningServices s;
    s.Routes = &c.Get<Transport::IRouteFinder>();
    // The decor system is made with the first regional map's scene: the slot hands it out from then on.
    s.DecorSlot = &c.Get<MapObjects::MapObjectDecorSlot>();
    // The error sound is a callback holding a reference to this service, so the service has to
    // live as long as any copy of the slot services.
    auto& audio = c.Get<UI::IAudioEmission>();
    s.Slots = VehicleSlotServices{[&audio] { audio.PlayAddVehicleToOrderError(); }, &c.Get<Core::ITimeSystem>(),
                                  &c.Get<UI::IToastSystem>(), &c.Get<engine::Localization>()};
    return s;
}

MissionSender Sender(HudContext& hud)
{
    return {&hud.Container.Get<Transport::MissionFactory>(), &hud.Container.Get<Transport::TransportManager>(),
            &hud.Bus};
}

TargetSelectionServices RoadTargets(HudContext& hud, IPlanningRegion* region)
{
    engine::Container& c = hud.Container;
    const MissionSender sender = Sender(hud);
    TargetSelectionServices s{sender.Factory, sender.Manager, region, RoadPlanning(c)};
    s.Taps.Input = &c.Get<engine::Input>();
    s.Taps.Events = &c.Get<engine::EventSystem>();
    s.Taps.Frames = &c.Get<engine::IFrameClock>();
    // The callback holds a Ref and asks it for the camera at each call, so the tap services store
    // no raw camera pointer.
    engine::Ref<engine::Camera> camera(hud.MainCamera);
    s.Taps.MainCamera = [camera] { return camera.Get(); };
    return s;
}

// Takes the planning and tap services out of a full RoadTargets bundle, so the road and plane
// selections read the same input, event system, frame clock and camera.
StrategicSelectionServices PlaneTargets(HudContext& hud, IPlanningRegion* region)
{
    TargetSelectionServices road = RoadTargets(hud, region);
    return {Sender(hud), region, road.Road, road.Taps, RegionStorageEnds()};
}

WorldPlanningServices PlanningSlots(HudContext& hud)
{
    engine::Scene& scene = hud.Scene;
    // Looks the vehicle system up at each call instead of keeping a pointer, so its object may
    // appear after the HUD is installed. The match is by root object name: rename that object and
    // this gives null. Objects being destroyed are passed over. The scene is captured by reference
    // and must outlive the callback.
    const auto planes = [&scene]() -> Transport::ITransporterVehicleSystem* {
        for (engine::SceneObject& root : scene.RootObjects())
            if (!root.IsDestroying() && root.Name() == "GlobalVehicleSystem")
                return root.GetComponent<Transport::VehicleSystem>();
        return nullptr;
    };
    engine::Container& c = hud.Container;
    return {planes, &c.Get<Economy::IProgressSystem>(), &c.Get<Economy::IEffectSystem>(), &c.Get<Core::ITimeSystem>(),
            &c.Get<engine::Localization>()};
}

} // namespace

void PlanningViewsInstaller::Install(HudContext& hud)
{
    engine::Container& c = hud.Container;
    // Stays null when the HUD has no world; the three modes are made all the same and are handed
    // that null.
    IPlanningRegion* planning =
        hud.World ? &hud.Canvas.Add<OwnedPlanningRegion>(*hud.World, PlanningSlots(hud)).region : nullptr;
    auto& targets = hud.AddModeView<TargetSelectionMode>("TargetSelectionView", RoadTargets(hud, planning));
    targets.Object()
        .AddComponent<TargetSelectionPanel>(targets, &c.Get<engine::IFrameClock>(), &c.Get<engine::Localization>())
        .Build();
    hud.Made.Views.TargetSelection = &targets;
    auto& orders =
        hud.AddModeView<OrderFulfillmentMode>("OrderFulfillmentView", Sender(hud), planning, RoadPlanning(c));
    orders.Object().AddComponent<OrderFulfillmentPanel>(orders).Build();
    hud.Made.Views.OrderFulfillment = &orders;
    auto& planes = hud.AddModeView<StrategicTargetSelectionMode>("StrategicRegionTargetSelectionView",
                                                                 PlaneTargets(hud, planning));
    planes.Object()
        .AddComponent<StrategicTargetSelectionPanel>(planes, &c.Get<engine::Localization>(), &hud.Bus, &hud.Tweens)
        .Build();
    hud.Made.Views.StrategicRegionTargetSelection = &planes;
}

void StrategicSelectionLabelsInstaller::Install(HudContext& hud)
{
    if (!hud.Made.StrategicViews) return; // no map, no strategic views to label
    // The planning installer made this view as the plane selection.
    auto& planes = static_cast<StrategicTargetSelectionMode&>(*hud.Made.Views.StrategicRegionTargetSelection);
    // The library is built with the strategic views' services, so the check for those views has to
    // come first.
    planes.SetMapViewLibrary(&MapViewLibrary::Build(hud.Scene, hud.Made.StrategicViews->Services(), &hud.Tweens));
}

} // namespace QMX::Hud
