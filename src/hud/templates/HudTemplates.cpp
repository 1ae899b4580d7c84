/*
 * Builds the HUD in two stages: first the canvas with its hosts and the shared context, then the
 * features, installed one after another in list order. Each installer receives the same HudContext
 * and leaves what it made in its Made part, where later installers find it and which is returned
 * at the end. The order of the feature list is therefore a dependency order. The hosts have to be
 * attached to the HudScene before the context is filled, because resolving the dialogs depends on
 * them.
 */
#include "hud/templates/HudTemplates.hpp"

#include <string>

#include "engine/di/Container.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/tween/TweenManager.hpp"
#include "hud/buildingviews/BuildingViewsInstaller.hpp"
#include "hud/construction/ConstructionViewsInstaller.hpp"
#include "hud/counters/CounterInstallers.hpp"
#include "hud/garage/GarageInstaller.hpp"
#include "hud/leveling/LevelingViewsInstaller.hpp"
#include "hud/mapbuttons/MapButtonsInstaller.hpp"
#include "hud/modes/HudModeInstallers.hpp"
#include "hud/modes/HudScene.hpp"
#include "hud/modes/HudUpdateSynchronization.hpp"
#include "hud/notifications/SmartNotificationsInstaller.hpp"
#include "hud/orders/OrderViewsInstaller.hpp"
#include "hud/planning/PlanningViewsInstaller.hpp"
#include "hud/pointers/LeadingPointerSystem.hpp"
#include "hud/shell/ShellHudInstaller.hpp"
#include "hud/status/TimedStatusInstaller.hpp"
#include "hud/strategic/StrategicViewsInstaller.hpp"
#include "hud/upgrades/UpgradeViewsInstaller.hpp"
#include "hud/warnings/StatusIcons.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/widgets/UiAnimations.hpp"
#include "world/camera/IMapCameraController.hpp"

namespace QMX::Hud {

namespace {

// Each host is a named child stretched by the same call, so the layers share one layout and differ
// in name and in order of creation.
engine::UiBuilder Host(engine::UiBuilder& canvas, const char* name)
{
    engine::UiBuilder host = canvas.Child(name);
    host.Stretch();
    return host;
}

} // namespace

const std::array<HudFeature, 23>& HudTemplates::Features()
{
    // Made on the first call and shared from then on. Moving an entry can break a later one: with
    // a world, StrategicRegionViews throws unless the object details and the building views are
    // already in Made, so it must stay after ObjectDetailsView and BuildingViews. The count of 23
    // is part of the type, so adding or removing a feature means changing it here and in the
    // return type.
    static const std::array<HudFeature, 23> features = {{
        // The arrows' layer with its margins, before the views that start arrows.
        {"LeadingArrows", &LeadingPointerSystem::Install},
        // The eight modes, their views under the mode host in this order, then what fills the object details.
        {"MapView", &MapViewInstaller::Install},
        {"ObjectDetailsView", &ObjectDetailsViewInstaller::Install},
        {"ConstructionViews", &ConstructionViewsInstaller::Install},
        {"PlanningViews", &PlanningViewsInstaller::Install},
        {"PremiumStoreView", &PremiumStoreViewInstaller::Install},
        {"BuildingViews", &BuildingViewsInstaller::Install},
        {"OrderViews", &OrderViewsInstaller::Install},
        {"UpgradeViews", &UpgradeViewsInstaller::Install},
        // The map mode's counters, the controller over all eight modes, then what builds on both.
        {"Counters", &CountersInstaller::Install},
        {"HudController", &HudControllerInstaller::Install},
        {"FlyingIcons", &FlyingIconsInstaller::Install},
        {"LevelingViews", &LevelingViewsInstaller::Install},
        {"MapButtons", &MapButtonsInstaller::Install},
        {"StrategicRegionViews", &StrategicRegionViewsInstaller::Install},
        {"StrategicSelectionLabels", &StrategicSelectionLabelsInstaller::Install},
        {"CurrentRegionDisplay", &CurrentRegionDisplayInstaller::Install},
        {"TimedStatus", &TimedStatusInstaller::Install},
        {"SmartNotifications", &SmartNotificationsInstaller::Install},
        {"ShellHud", &ShellHudInstaller::Install},
        {"StatusIcons", &StatusIconsInstaller::Install},
        {"Garage", &GarageInstaller::Install},
        // Over everything the features made.
        {"Tooltips", &TooltipsInstaller::Install},
    }};
    return features;
}

HudSceneObjects HudTemplates::Build(engine::Scene& scene, engine::Container& context, World::IWorld* world,
                                    engine::Camera* mainCamera)
{
    // The full list; the overload below takes any other selection.
    return Build(scene, context, world, mainCamera, Features());
}

HudSceneObjects HudTemplates::Build(engine::Scene& scene, engine::Container& context, World::IWorld* world,
                                    engine::Camera* mainCamera, std::span<const HudFeature> features)
{
    // A caller's own list is installed exactly in the order given, and nothing is added to it. A
    // shortened list must still hold whatever its features look for in Made, placed ahead of them.
    engine::UiBuilder canvas = engine::UiBuilder::NewCanvas(scene, "HUD", CanvasSortingOrder);
    engine::UiBuilder ground = Host(canvas, "GroundViews");
    engine::UiBuilder modes = Host(canvas, "ModeViews");
    // Every mode's HUD keeps clear of a screen notch at either side.
    modes.Add<UI::NotchAwareRectTransform>().Rect = &modes.Rect();
    engine::UiBuilder main = Host(canvas, "MainHUD");
    engine::UiBuilder pointers = Host(canvas, "Pointers");
    engine::UiBuilder arrows = Host(canvas, "LeadingArrows");
    engine::UiBuilder popups = Host(canvas, "PopupElements");
    const Core::ViewHosts hosts(main.Object(), pointers.Object(), arrows.Object(), ground.Object(), popups.Object());
    // The HudScene comes from the container, not from this function, so whatever else resolves it
    // there can reach the hosts once they are attached.
    auto& hud = context.Get<HudScene>();
    hud.AttachHosts(hosts);

    // The members are evaluated from top to bottom, and all of them before the first feature is
    // installed, so the Tick component is already on the canvas by then. World and MapCamera are
    // null together: an installer that has checked World may use the camera. MainCamera is passed
    // on as given, null included.
    HudContext made{
        .Scene = scene,
        .Container = context,
        .World = world,
        .MainCamera = mainCamera,
        // The map's camera, which the map's buttons, arrows and placement move: required wherever there is a map.
        .MapCamera = world ? &context.Get<World::IMapCameraController>() : nullptr,
        .Bus = context.Get<engine::SignalBus>(),
        .Tweens = context.Get<engine::TweenManager>(),
        .Canvas = canvas,
        .GroundViews = ground,
        .ModeViews = modes,
        .MainHud = main,
        .Pointers = pointers,
        .LeadingArrows = arrows,
        .PopupElements = popups,
        .Hosts = hosts,
        .Hud = hud,
        .Tick = canvas.Add<HudUpdateSynchronization>(context.Get<engine::IFrameClock>()),
        // The dialogs open under the popup host, so they are made only now that the hosts are attached.
        .Dialogs = context.Get<UI::IDialogSystem>(),
        .Made = {},
    };
    // Set ahead of the loop, so the installers can already find the canvas in Made.
    made.Made.Canvas = &canvas.Object();
    for (const HudFeature& feature : features) {
        try {
            feature.Install(made);
        } catch (const engine::ResolveException& e) {
            // Adds the feature's name to a failed resolve, for example "The HUD feature Garage
            // cannot be installed: " followed by the container's own message. Other exceptions,
            // such as the std::logic_error for a wrong install order, pass through unchanged.
            // Either way the loop ends and the features after the failing one are not installed.
            throw engine::ResolveException(std::string("The HUD feature ") + feature.Name +
                                           " cannot be installed: " + e.what());
        }
    }
    // Only Made outlives this call. The context is a local, so an installer's callbacks must
    // capture the objects they need and not the HudContext itself.
    return made.Made;
}

} // namespace QMX::Hud
