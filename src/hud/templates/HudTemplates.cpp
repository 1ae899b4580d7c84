#include "hud/templates/HudTemplates.hpp"

#include <array>
#include <chrono>
#include <string>

#include "core/resources/SharedResources.hpp"
#include "core/shared/UserMode.hpp"
#include "core/time/ITimeSystem.hpp"
#include "core/time/ServerTime.hpp"
#include "economy/adstack/AdStackBuffSystem.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/dailyboxes/DailyBoxesSystem.hpp"
#include "economy/effects/EffectDefinitions.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "economy/levels/LevelProgressionServices.hpp"
#include "economy/levels/StrategicRegionLevelProgressionSystem.hpp"
#include "economy/products/ProductFactory.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/events/EventSystem.hpp"
#include "hud/buildingviews/BuildingViews.hpp"
#include "hud/construction/ConstructionPlacementView.hpp"
#include "hud/construction/ConstructionRegion.hpp"
#include "hud/construction/ConstructionSelectionView.hpp"
#include "hud/construction/LeadingPointers.hpp"
#include "hud/counters/ItemCollectionEmitter.hpp"
#include "hud/counters/ItemCollectionReceiver.hpp"
#include "hud/counters/ResourceCounters.hpp"
#include "hud/garage/WindowManager.hpp"
#include "hud/leveling/ExperienceViews.hpp"
#include "hud/modes/HudScene.hpp"
#include "hud/modes/HudUpdateSynchronization.hpp"
#include "hud/modes/ObjectDetailsView.hpp"
#include "hud/notifications/SmartNotifications.hpp"
#include "hud/orders/CityOrderViews.hpp"
#include "hud/orders/ObjectDetailsSideIcon.hpp"
#include "hud/planning/OrderFulfillmentMode.hpp"
#include "hud/planning/OrderFulfillmentPanel.hpp"
#include "hud/planning/StrategicTargetSelectionMode.hpp"
#include "hud/planning/StrategicTargetSelectionPanel.hpp"
#include "hud/planning/TargetSelectionMode.hpp"
#include "hud/planning/TargetSelectionPanel.hpp"
#include "hud/planning/WorldPlanningRegion.hpp"
#include "hud/production/ExtractorViews.hpp"
#include "hud/shell/ShellHud.hpp"
#include "hud/status/TimedStatusDisplayUI.hpp"
#include "hud/strategic/CurrentRegionDisplay.hpp"
#include "hud/strategic/StrategicRegionViews.hpp"
#include "hud/templates/MapButtons.hpp"
#include "hud/templates/ViewToggleButton.hpp"
#include "hud/upgrades/UpgradableMapView.hpp"
#include "hud/upgrades/UpgradeTemplates.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingLibrary.hpp"
#include "mapobjects/buildings/BuildingVisualizer.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"
#include "transport/missions/TransportManager.hpp"
#include "transport/routes/IRouteFinder.hpp"
#include "transport/vehicles/VehicleSystem.hpp"
#include "ui/audio/IAudioSystem.hpp"
#include "ui/contracts/Premium.hpp"
#include "ui/contracts/Tutorial.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/dialogs/ToastSystem.hpp"
#include "world/camera/IMapCameraController.hpp"
#include "world/region/Region.hpp"
#include "world/region/RegionFactory.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/StrategicAssets.hpp"

namespace QMX::Hud {

namespace {

const engine::Color kBar{0.1f, 0.13f, 0.2f, 1};
const engine::Color kCounter{0.17f, 0.21f, 0.31f, 1};
const engine::Color kTopUp{0.16f, 0.62f, 0.38f, 1};
const engine::Color kMapButton{0.1f, 0.13f, 0.2f, 0.9f};
const engine::Color kPanel{0.97f, 0.96f, 0.93f, 0.97f};
const engine::Color kClose{0.75f, 0.25f, 0.22f, 1};

/// The counters of the map mode, left to right, with the receivers their icons fly to.
struct CounterRow
{
    Core::CurrencyType Currency;
    const char* Receiver;
};
constexpr std::array<CounterRow, 5> kCounters = {{
    {Core::CurrencyType::Money, "MoneyCounter"},
    {Core::CurrencyType::BusinessPoints, "BusinessPointsCounter"},
    {Core::CurrencyType::Lands, "LandsCounter"},
    {Core::CurrencyType::Certificates, "CertificatesCounter"},
    {Core::CurrencyType::Premium, "PremiumCounter"},
}};

template <class V, class... A>
V& ModeView(engine::UiBuilder& parent, const std::string& name, engine::SignalBus& bus, engine::TweenManager& tweens,
            A&&... args)
{
    engine::UiBuilder view = parent.Child(name);
    view.Stretch();
    auto& canvas = view.Add<engine::Canvas>();
    auto& group = view.Add<engine::CanvasGroup>();
    auto& v = view.Add<V>(std::forward<A>(args)...);
    v.Setup(canvas, group, bus, tweens);
    view.Object().SetActive(false);
    return v;
}

RoadPlanningServices RoadPlanning(engine::Container& context)
{
    RoadPlanningServices s;
    s.Routes = dynamic_cast<Transport::IRouteFinder*>(context.TryGet<World::IRouteFinder>());
    s.Decor = context.TryGet<MapObjects::MapObjectDecorSystem>();
    s.DecorSlot = context.TryGet<MapObjects::MapObjectDecorSlot>();
    std::function<void()> errorSound;
    if (auto* audio = context.TryGet<UI::IAudioSystem>()) errorSound = [audio] { audio->PlayAddVehicleToOrderError(); };
    s.Slots = VehicleSlotServices{std::move(errorSound), context.TryGet<Core::ITimeSystem>(),
                                  context.TryGet<UI::IToastSystem>(), context.TryGet<engine::Localization>()};
    return s;
}

TargetSelectionServices PlanningServices(engine::Container& context, IPlanningRegion* region,
                                         engine::Camera* mainCamera)
{
    TargetSelectionServices s{context.TryGet<Transport::MissionFactory>(),
                              context.TryGet<Transport::TransportManager>(), region, RoadPlanning(context)};
    s.Taps.Input = context.TryGet<engine::Input>();
    s.Taps.Events = context.TryGet<engine::EventSystem>();
    s.Taps.Frames = context.TryGet<engine::IFrameClock>();
    engine::Ref<engine::Camera> camera(mainCamera);
    s.Taps.MainCamera = [camera] { return camera.Get(); };
    return s;
}

StrategicSelectionServices PlaneServices(engine::Container& context, IPlanningRegion* region,
                                         engine::Camera* mainCamera)
{
    TargetSelectionServices road = PlanningServices(context, region, mainCamera);
    return {MissionSender{road.Factory, road.Manager, &context.Get<engine::SignalBus>()}, region, road.Road, road.Taps,
            RegionStorageEnds()};
}

WorldPlanningServices PlanningSlots(engine::Container& context, engine::Scene& scene)
{
    const auto planes = [&scene]() -> Transport::ITransporterVehicleSystem* {
        for (engine::SceneObject& root : scene.RootObjects())
            if (!root.IsDestroying() && root.Name() == "GlobalVehicleSystem")
                return root.GetComponent<Transport::VehicleSystem>();
        return nullptr;
    };
    return {planes, context.TryGet<Economy::IProgressSystem>(), context.TryGet<Economy::IEffectSystem>(),
            context.TryGet<Core::ITimeSystem>(), context.TryGet<engine::Localization>()};
}

/// Keeps the world's construction region for as long as the HUD lives.
class OwnedConstructionRegion final : public engine::Component
{
public:
    explicit OwnedConstructionRegion(World::IWorld& world) : region(world) {}
    WorldConstructionRegion region;
};

ConstructionSelectionServices SelectionServices(engine::Container& context, engine::SceneObject& canvas,
                                                World::IWorld* world)
{
    ConstructionSelectionServices s;
    s.Bus = &context.Get<engine::SignalBus>();
    s.Region = context.TryGet<IConstructionRegion>();
    if (!s.Region && world) s.Region = &canvas.AddComponent<OwnedConstructionRegion>(*world).region;
    s.Library = context.TryGet<MapObjects::BuildingLibrary>();
    s.Progress = context.TryGet<Economy::IProgressSystem>();
    s.Levels = context.TryGet<Economy::IStrategicRegionLevelProgressionSystem>();
    s.Stars = context.TryGet<Economy::ILevelStarText>();
    return s;
}

ConstructionPlacementServices PlacementServices(engine::Container& context, IConstructionRegion* region,
                                                engine::Camera* mainCamera)
{
    ConstructionPlacementServices s;
    s.Bus = &context.Get<engine::SignalBus>();
    s.Region = region;
    s.MainCamera = mainCamera;
    s.Clock = context.TryGet<engine::IFrameClock>();
    s.MapCamera = context.TryGet<World::IMapCameraController>();
    s.Tutorial = context.TryGet<UI::ITutorialState>();
    s.Shared = context.TryGet<Core::ISharedResources>();
    if (auto* bound = context.TryGet<MapObjects::MapObjectDecorSystem>())
        s.Decor = [bound] { return bound; };
    else if (const auto* slot = context.TryGet<MapObjects::MapObjectDecorSlot>())
        s.Decor = [slot] { return slot->Value(); };
    if (auto* assets = context.TryGet<engine::AssetStore>()) {
        // Both must exist: a placement without its tints would hide where a building may stand.
        s.ValidMaterial =
            World::StrategicAssets::LoadMaterialFile(*assets, "Graphics/Materials/BuildingShadowValidMaterial.json");
        s.InvalidMaterial =
            World::StrategicAssets::LoadMaterialFile(*assets, "Graphics/Materials/BuildingShadowInvalidMaterial.json");
    }
    return s;
}

/// The services of the buildings' details content, kept for as long as the HUD lives.
class BuildingViewsHolder final : public engine::Component
{
public:
    explicit BuildingViewsHolder(BuildingViewServices s) : services(std::move(s))
    {
        if (!services.Collection) services.Collection = &immediate;
    }
    ImmediateCollection immediate;
    BuildingViewServices services;
};

BuildingViewServices BuildingServices(engine::Container& context, World::IWorld* world)
{
    BuildingViewServices s;
    s.Bus = &context.Get<engine::SignalBus>();
    s.Collection = context.TryGet<IResourceCollectionLauncher>();
    s.Shop = context.TryGet<UI::IPremiumShopSystem>();
    s.Tutorial = context.TryGet<UI::ITutorialState>();
    s.Clock = context.TryGet<engine::IFrameClock>();
    s.Tweens = context.TryGet<engine::TweenManager>();
    s.Currencies = context.TryGet<Economy::ICurrencyInformation>();
    s.Products = context.TryGet<Economy::IProductFactory>();
    s.UserMode = context.TryGet<Core::IUserModeSystem>();
    if (auto* region = context.TryGet<IBuildingViewRegion>()) {
        s.RegionStorage = [region] { return region->RegionStorage(); };
        s.RegionBuffer = [region] { return region->RegionBuffer(); };
    } else if (world) {
        // The strategic region's storage and the regional map's local buffer, wherever their systems put them.
        s.RegionStorage = [world]() -> MapObjects::Storage* {
            World::IStrategicRegion* region = world->CurrentRegion();
            return region ? region->Components().Object().GetComponentInChildren<MapObjects::Storage>(true) : nullptr;
        };
        s.RegionBuffer = [world]() -> MapObjects::StorageBuffer* {
            World::IStrategicRegion* region = world->CurrentRegion();
            auto* handle = region ? dynamic_cast<World::RegionHandle*>(region->ChildRegion()) : nullptr;
            World::Region* map = handle ? handle->Get() : nullptr;
            if (!map) return nullptr;
            for (auto* buffer : map->Object().GetComponentsInChildren<MapObjects::StorageBuffer>(true))
                if (!buffer->Object().GetComponentInParent<MapObjects::Building>(true)) return buffer;
            return nullptr;
        };
    }
    return s;
}

engine::UiBuilder Host(engine::UiBuilder& canvas, const char* name)
{
    engine::UiBuilder host = canvas.Child(name);
    host.Stretch();
    return host;
}

/// A back button in the top-left corner of a mode that returns to the map.
void BackToMap(engine::UiBuilder& view, engine::SignalBus& bus)
{
    engine::SignalBus* b = &bus;
    view.AddButton(
            "Back", "✖", [b] { b->TryFire(UI::StartMapViewSignal{}); }, kMapButton)
        .Anchors({0, 1}, {0, 1})
        .Pivot({0, 1})
        .Position({40, -190})
        .Size({130, 130});
}

/// A panel along the bottom: the object's icon and name, a close button, and the host of its details.
void BuildObjectDetails(ObjectDetailsView& view, const engine::Input* input)
{
    engine::UiBuilder root(view.Object());
    engine::UiBuilder panel = root.Child("DetailsPanel");
    panel.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Position({0, 30}).Size({1500, 640}).Image(kPanel);
    engine::UiBuilder basic = panel.Child("BasicDetailsPanel");
    basic.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 140}).Image(kBar);
    engine::UiBuilder icon = basic.Child("Icon");
    icon.Anchors({0, 0.5f}, {0, 0.5f}).Pivot({0, 0.5f}).Position({30, 0}).Size({130, 130}).Label("", 90);
    engine::UiBuilder name = basic.Child("Name");
    // Clear of the close button and of the building's upgrade button beside it.
    name.Stretch({180, 480, 0, 0}).Label("", 60, engine::Color::White(), engine::TextAnchor::MiddleLeft);
    engine::UiBuilder close = basic.AddButton("Close", "✖", {}, kClose);
    close.Anchors({1, 0.5f}, {1, 0.5f}).Pivot({1, 0.5f}).Position({-20, 0}).Size({110, 110});
    engine::UiBuilder extended = panel.Child("ExtendedDetailsPanel");
    extended.Stretch({0, 0, 140, 0});
    engine::UiBuilder content = extended.Child("TabContent");
    content.Stretch({30, 30, 30, 30});
    view.SetParts({.ObjectNameLabel = name.Get<engine::Text>(),
                   .ObjectIcon = icon.Get<engine::Text>(),
                   .TabContentHost = &content.Object(),
                   .CloseButtons = {close.Get<engine::Button>()}},
                  input);
}

void BuildTopBar(engine::UiBuilder& map, const engine::Localization* texts)
{
    engine::UiBuilder bar = map.Child("TopBar");
    bar.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 150}).Image(kBar);
    bar.Child("Logo").Anchors({0, 0}, {0, 1}).Pivot({0, 0.5f}).Position({60, 0}).Size({140, 0}).Label("🚚", 90);
    const std::string name = texts ? texts->Get("QMXLang", "MainSceneCompanyName") : std::string();
    bar.Child("Title")
        .Anchors({0, 0}, {0, 1})
        .Pivot({0, 0.5f})
        .Position({220, 0})
        .Size({700, 0})
        .Label(name, 56, engine::Color::White(), engine::TextAnchor::MiddleLeft);
}

void BuildCounters(engine::UiBuilder& map, engine::Container& context, CounterServices services, HudSceneObjects& made)
{
    engine::UiBuilder row = map.Child("Counters");
    row.Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Position({-40, -20}).Size({1646, 110});
    auto* currencies = context.TryGet<Economy::ICurrencyInformation>();
    auto* clock = context.TryGet<engine::IFrameClock>();
    const auto* definitions = context.TryGet<Economy::CurrencyDefinitions>();
    float x = 0;
    for (const CounterRow& c : kCounters) {
        engine::UiBuilder counter = row.Child(c.Receiver);
        counter.Anchors({0, 0.5f}, {0, 0.5f}).Pivot({0, 0.5f}).Position({x, 0}).Size({310, 110}).Image(kCounter);
        x += 334;
        counter.Child("Icon")
            .Anchors({0, 0.5f}, {0, 0.5f})
            .Pivot({0, 0.5f})
            .Position({8, 0})
            .Size({96, 110})
            .Label(CurrencyIcon(c.Currency, definitions), 60);
        engine::UiBuilder value = counter.Child("Value");
        value.Stretch({110, 96, 0, 0}).Label("", 44, engine::Color::White(), engine::TextAnchor::MiddleLeft);
        auto& receiver = counter.Add<ItemCollectionReceiver>(c.Receiver);
        made.Receivers.push_back(&receiver);
        if (c.Currency == Core::CurrencyType::Money) { // a big number, without a top-up
            value.Add<MoneyCounterViewModel>(currencies);
            continue;
        }
        engine::UiBuilder topUp = counter.AddButton("TopUp", "+", {}, kTopUp);
        topUp.Anchors({1, 0.5f}, {1, 0.5f}).Pivot({1, 0.5f}).Position({-12, 0}).Size({76, 76});
        engine::Text& label = *value.Get<engine::Text>();
        engine::Button* button = topUp.Get<engine::Button>();
        if (c.Currency == Core::CurrencyType::Premium && clock)
            made.Counters.push_back(&counter.Add<DiamondsCounterViewModel>(services, label, button, &receiver, *clock));
        else
            made.Counters.push_back(
                &counter.Add<ResourceCounterViewModel>(services, c.Currency, label, button, &receiver, currencies));
    }
}

/// A round map button in the column: its emoji and its handler.
engine::UiBuilder MapButton(engine::UiBuilder& column, const char* name, const char* emoji, float y)
{
    engine::UiBuilder button = column.AddButton(name, emoji, {}, kMapButton);
    button.Anchors({1, 0}, {1, 0}).Pivot({1, 0}).Position({0, y}).Size({150, 150});
    if (auto* label = button.Object().GetComponentInChildren<engine::Text>()) label->SetFontSize(84);
    return button;
}

void BuildRegionalButtons(engine::UiBuilder& map, engine::Container& context, World::IWorld& world,
                          engine::SignalBus& bus, const IConstructionRegion* region)
{
    auto* camera = context.TryGet<World::IMapCameraController>();
    engine::UiBuilder column = map.Child("RegionalButtons");
    column.Anchors({1, 0}, {1, 0}).Pivot({1, 0}).Position({-40, 210}).Size({150, 680});
    column.Add<MapViewStateVisibility>(bus, world, column.Object(), Core::MapViewState::Local);

    engine::UiBuilder build = MapButton(column, "BuildButton", "🏗️", 530);
    engine::UiBuilder slots = build.Child("Slots");
    slots.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Position({0, 10}).Size({-30, 16});
    slots.Horizontal(8, {}, engine::TextAnchor::MiddleCenter, true, true);
    std::array<engine::Image*, 3> slotImages{};
    for (int i = 0; i < 3; ++i) {
        engine::UiBuilder slot = slots.Child("Slot" + std::to_string(i + 1));
        slot.Image(Core::TweenColors{}.PositiveColor);
        slotImages[static_cast<size_t>(i)] = slot.Get<engine::Image>();
    }
    auto& builder = build.Add<BuildButtonUI>(bus, world, region, context.TryGet<engine::Input>(), slotImages);
    build.OnClick([&builder] { builder.OnClick(); });

    engine::UiBuilder hq = MapButton(column, "HeadquartersButton", "🏢", 360);
    auto& focus = hq.Add<FocusHeadquartersButtonUI>(camera, region);
    hq.OnClick([&focus] { focus.OnClick(); });
    engine::UiBuilder zoomIn = MapButton(column, "ZoomIn", "➕", 180);
    auto& in = zoomIn.Add<ViewZoomButtonsViewModel>(camera, true);
    zoomIn.OnClick([&in] { in.OnClick(); });
    engine::UiBuilder zoomOut = MapButton(column, "ZoomOut", "➖", 10);
    auto& out = zoomOut.Add<ViewZoomButtonsViewModel>(camera, false);
    zoomOut.OnClick([&out] { out.OnClick(); });
}

void BuildMapButtons(engine::UiBuilder& map, engine::Container& context, World::IWorld* world, IHud& hud,
                     engine::SignalBus& bus, engine::TweenManager& tweens, const IConstructionRegion* region)
{
    if (!world) return;
    BuildRegionalButtons(map, context, *world, bus, region);
    engine::UiBuilder column = map.Child("MapButtons");
    column.Anchors({1, 0}, {1, 0}).Pivot({1, 0}).Position({-40, 40}).Size({150, 150});
    engine::UiBuilder toggle = column.AddButton("ViewToggle", "", {}, kMapButton);
    toggle.Stretch();
    engine::UiBuilder foreground = toggle.Child("Foreground");
    foreground.Stretch().Label("", 96);
    auto& controller = toggle.Add<ViewToggleButtonViewController>(bus, *world, hud, context.TryGet<engine::Input>(),
                                                                  tweens, *foreground.Get<engine::Text>());
    engine::Ref<ViewToggleButtonViewController> ref(&controller);
    toggle.OnClick([ref] {
        if (ref) ref->ToggleView();
    });
}

/// The strip of running boosts under the company bar, where the game has effects.
void BuildTimedStatus(engine::UiBuilder& map, engine::Container& context, engine::SignalBus& bus)
{
    auto* effects = context.TryGet<Economy::IEffectSystem>();
    auto* time = context.TryGet<Core::ITimeSystem>();
    auto* frames = context.TryGet<engine::IFrameClock>();
    if (!effects || !time || !frames) return;
    TimedStatusDisplayUI::Build(map.Object(), *effects, bus, context.TryGet<engine::ISettingsStore>(),
                                TimedStatusServices{*time, *frames, context.TryGet<Core::ISharedResources>(),
                                                    context.TryGet<engine::Localization>()});
}

/// The badges of what is worth doing, under the counters.
void BuildSmartNotifications(engine::UiBuilder& map, engine::Container& context, engine::SignalBus& bus)
{
    auto* frames = context.TryGet<engine::IFrameClock>();
    if (!frames) return;
    SmartNotifications::Services services = SmartNotifications::Services::From(
        context.TryGet<Economy::DailyBoxesSystem>(), context.TryGet<Economy::AdStackBuffSystem>());
    services.Bus = &bus;
    services.Progress = context.TryGet<Economy::IProgressSystem>();
    services.Offers = context.TryGet<ISpecialOffers>();
    services.ServerNowUnixSeconds = [] {
        return std::chrono::duration<double>(Core::ServerTime::UtcNow().time_since_epoch()).count();
    };
    SmartNotifications::Build(map.Object(), std::move(services), *frames);
}

} // namespace

HudSceneObjects HudTemplates::Build(engine::Scene& scene, engine::Container& context, World::IWorld* world,
                                    engine::Camera* mainCamera)
{
    auto& bus = context.Get<engine::SignalBus>();
    auto& tweens = context.Get<engine::TweenManager>();
    HudSceneObjects made;

    engine::UiBuilder canvas = engine::UiBuilder::NewCanvas(scene, "HUD", CanvasSortingOrder);
    made.Canvas = &canvas.Object();
    engine::UiBuilder ground = Host(canvas, "GroundViews");
    engine::UiBuilder modes = Host(canvas, "ModeViews");
    engine::UiBuilder main = Host(canvas, "MainHUD");
    engine::UiBuilder pointers = Host(canvas, "Pointers");
    engine::UiBuilder arrows = Host(canvas, "LeadingArrows");
    engine::UiBuilder popups = Host(canvas, "PopupElements");
    const UI::ViewHosts hosts(main.Object(), pointers.Object(), arrows.Object(), ground.Object(), popups.Object());
    HudScene* hud = context.TryGet<HudScene>();
    if (hud) hud->AttachHosts(hosts);

    HUDViewController::Views& v = made.Views;
    v.Map = &ModeView<MapViewController>(modes, "MapView", bus, tweens);
    v.ObjectDetails = &ModeView<ObjectDetailsView>(modes, "ObjectDetailsView", bus, tweens);
    auto& selection = ModeView<ConstructionSelectionMode>(modes, "ConstructionSelectionView", bus, tweens,
                                                          SelectionServices(context, canvas.Object(), world));
    v.ConstructionSelection = &selection;
    auto& placement =
        ModeView<ConstructionPlacementMode>(modes, "ConstructionPlacementView", bus, tweens,
                                            PlacementServices(context, selection.Services().Region, mainCamera));
    v.ConstructionPlacement = &placement;
    engine::Ref<engine::Camera> arrowsCamera(mainCamera);
    placement.SetLeadingPointers(
        &arrows.Add<LeadingPointerSystem>([arrowsCamera]() -> engine::Camera* { return arrowsCamera.Get(); }));
    IPlanningRegion* planning =
        world ? &canvas.Add<OwnedPlanningRegion>(*world, PlanningSlots(context, scene)).region : nullptr;
    auto& targets = ModeView<TargetSelectionMode>(modes, "TargetSelectionView", bus, tweens,
                                                  PlanningServices(context, planning, mainCamera));
    targets.Object()
        .AddComponent<TargetSelectionPanel>(targets, context.TryGet<engine::IFrameClock>(),
                                            context.TryGet<engine::Localization>())
        .Build();
    v.TargetSelection = &targets;
    auto& orders = ModeView<OrderFulfillmentMode>(
        modes, "OrderFulfillmentView", bus, tweens,
        MissionSender{context.TryGet<Transport::MissionFactory>(), context.TryGet<Transport::TransportManager>(), &bus},
        planning, RoadPlanning(context));
    orders.Object().AddComponent<OrderFulfillmentPanel>(orders).Build();
    v.OrderFulfillment = &orders;
    auto& planes = ModeView<StrategicTargetSelectionMode>(modes, "StrategicRegionTargetSelectionView", bus, tweens,
                                                          PlaneServices(context, planning, mainCamera));
    planes.Object()
        .AddComponent<StrategicTargetSelectionPanel>(planes, context.TryGet<engine::Localization>(), &bus, &tweens)
        .Build();
    v.StrategicRegionTargetSelection = &planes;
    v.PremiumStore = &ModeView<PremiumStoreViewUI>(modes, "PremiumStoreView", bus, tweens);
    BuildObjectDetails(*v.ObjectDetails, context.TryGet<engine::Input>());
    v.ObjectDetails->SetMapCamera(context.TryGet<World::IMapCameraController>());
    auto& buildingViews = canvas.Add<BuildingViewsHolder>(BuildingServices(context, world));
    if (auto* library = context.TryGet<MapObjects::BuildingViewLibrary>())
        ProcessorMapViewOutputIconUI::Extend(*library, buildingViews.services);
    OrderViewServices* orderViews = CityOrderViews::Attach(context, world, canvas.Object());
    UpgradableMapView::Attach(context);
    ObjectDetailsSideIconUI::Build(*v.ObjectDetails, context);
    v.ObjectDetails->SetContentFactory([&buildingViews](engine::SceneObject& detailed, engine::SceneObject& host) {
        auto* building = detailed.GetComponent<MapObjects::Building>();
        return building && BuildingDetailsViews::Create(*building, host, buildingViews.services);
    });
    ObjectDetailsView* details = v.ObjectDetails;
    buildingViews.services.OpenTab = [details](const std::string& tab) { details->SwitchTab(tab); };
    const auto* scaling = context.TryGet<Economy::EffectLevelScalingLibrary>();
    details->AddTab(
        ObjectDetailViewTabs::UpgradeTabkey,
        {UpgradeTab::Offers, [&buildingViews, scaling, details](engine::SceneObject& o, engine::SceneObject& host) {
             return UpgradeTab::Build(o, host, buildingViews.services, scaling, [details] {
                        details->SwitchTab(ObjectDetailViewTabs::GeneralTabKey);
                    }) != nullptr;
         }});
    selection.Build();
    placement.Build();
    for (HUDViewBase* view : std::initializer_list<HUDViewBase*>{v.PremiumStore}) {
        engine::UiBuilder b(view->Object());
        BackToMap(b, bus);
    }

    engine::UiBuilder map(v.Map->Object());
    BuildTopBar(map, context.TryGet<engine::Localization>());
    CounterServices services{bus, tweens, context.TryGet<UI::IPremiumShopSystem>(),
                             context.TryGet<UI::ITutorialState>()};
    BuildCounters(map, context, services, made);

    made.Controller = &canvas.Add<HUDViewController>(bus, v);
    engine::Ref<engine::Camera> camera(mainCamera);
    made.Emitter = &canvas.Add<ItemCollectionEmitter>(bus, tweens, main.Object(),
                                                      [camera](engine::Vec3 world) -> std::optional<engine::Vec2> {
                                                          if (!camera) return std::nullopt;
                                                          const engine::Vec3 screen = camera->WorldToScreenPoint(world);
                                                          return engine::Vec2{screen.x, screen.y};
                                                      });
    made.Emitter->SetCurrencyDefinitions(context.TryGet<Economy::CurrencyDefinitions>());
    for (ItemCollectionReceiver* receiver : made.Receivers)
        made.Emitter->RegisterItemCollectionReceiver(*receiver);
    LevelingViews::Build(map.Object(), context, world, *made.Emitter, v.ObjectDetails);
    if (auto* clock = context.TryGet<engine::IFrameClock>())
        selection.SetTicker(&canvas.Add<HudUpdateSynchronization>(*clock));
    if (hud) hud->Attach(*made.Controller, hosts);
    BuildMapButtons(map, context, world, hud ? static_cast<IHud&>(*hud) : *made.Controller, bus, tweens,
                    selection.Services().Region);
    if (world) {
        made.StrategicViews = &StrategicRegionViews::Build(scene, context, world);
        planes.SetMapViewLibrary(&MapViewLibrary::Build(scene, made.StrategicViews->Services(), &tweens));
    }
    CurrentRegionDisplay::Build(map.Object(), context, world);
    BuildTimedStatus(map, context, bus);
    BuildSmartNotifications(map, context, bus);
    ShellHud::Build(map.Object(), context);
    GarageButtonUI::Build(map.Object(), context);
    // The dialogs open under the HUD's popup host, so they exist only now that the hosts are attached.
    UI::IDialogSystem* dialogs = context.TryGet<UI::IDialogSystem>();
    selection.SetDialogs(dialogs);
    buildingViews.services.Dialogs = dialogs;
    if (orderViews) orderViews->Dialogs = dialogs;
    buildingViews.services.PopupHost = &popups.Object();
    return made;
}

} // namespace QMX::Hud
