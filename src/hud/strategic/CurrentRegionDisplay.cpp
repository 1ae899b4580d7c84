/*
 * Shows the current region's name and stars on the HUD and turns two buttons into a camera move
 * and a popup. Build lays out the widgets and wires them into the component; Start then subscribes
 * to the world's region change and to the clicks. A new region goes through InitializeElements,
 * while level changes within one region are picked up by Update, which compares against
 * shownLevel_. The region is not stored: it is asked from the world whenever it is needed, and a
 * missing world counts as no region.
 */
#include "hud/strategic/CurrentRegionDisplay.hpp"

#include "core/contracts/ViewHosts.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/strategic/StrategicRegionDetailsView.hpp"
#include "mapobjects/cities/City.hpp"
#include "ui/shared/RegionLevelStars.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/camera/IMapCameraController.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionLevelingData.hpp"

namespace QMX::Hud {

namespace {

const engine::Color kPlate{0.11f, 0.14f, 0.22f, 0.92f};
const engine::Color kButton{0.2f, 0.26f, 0.38f, 1};

} // namespace

void CurrentRegionDisplay::Start()
{
    if (services_.World)
        onRegion_ = services_.World->OnCurrentRegionChanged.Subscribe(
            [this](World::IStrategicRegion*) { InitializeElements(); });
    if (centerButton) onCentre_ = centerButton->OnClick.Subscribe([this] { Centre(); });
    if (unlocksButton) onUnlocks_ = unlocksButton->OnClick.Subscribe([this] { OpenUnlocks(); });
    // A region may already be current when the strip starts, and this call shows it without
    // waiting for a change.
    InitializeElements();
}

void CurrentRegionDisplay::InitializeElements()
{
    World::IStrategicRegion* region = services_.World ? services_.World->CurrentRegion() : nullptr;
    if (contentHolder) contentHolder->SetActive(region != nullptr);
    // No level is shown as -1, so the Update call below writes the stars even when the new region
    // has the same level as the previous one.
    shownLevel_ = -1;
    if (!region) return;
    if (regionName) regionName->SetText(region->Info().RegionName());
    Update();
}

void CurrentRegionDisplay::Update()
{
    World::IStrategicRegion* region = services_.World ? services_.World->CurrentRegion() : nullptr;
    if (!region || !regionStars) return;
    const int32_t level = region->LevelInformation().Level();
    // Update polls, so the star text is rebuilt only when the level moves: going from 4 to 5
    // writes it once, and later calls stop here.
    if (level == shownLevel_) return;
    shownLevel_ = level;
    regionStars->SetText(UI::InlineColoredStarsForRegionLevel(level));
}

std::optional<engine::Vec2> CurrentRegionDisplay::CentringTarget() const
{
    World::IStrategicRegion* region = services_.World ? services_.World->CurrentRegion() : nullptr;
    if (!region) return std::nullopt;
    if (services_.World->CurrentMapViewState() == Core::MapViewState::Global) {
        const engine::Vec3 c = region->Centroid();
        return engine::Vec2{c.x, c.y};
    }
    // On the region's own map: its biggest city, as the regional map placed it.
    const std::string& biggest = region->Info().BiggestCity();
    // Cities are matched by name; if none that is found carries it, the result is empty and Centre
    // leaves the camera where it is.
    for (MapObjects::City* city : Object().Scene().Manager().FindObjectsOfType<MapObjects::City>(false))
        if (city->Name() == biggest) {
            const engine::Vec3 p = city->Object().Transform().Position();
            return engine::Vec2{p.x, p.y};
        }
    return std::nullopt;
}

void CurrentRegionDisplay::Centre()
{
    const std::optional<engine::Vec2> target = CentringTarget();
    if (target) camera_.CenterCameraOn(*target, true, std::nullopt, CentringSpeed);
}

void CurrentRegionDisplay::OpenUnlocks()
{
    World::IStrategicRegion* region = services_.World ? services_.World->CurrentRegion() : nullptr;
    if (!region || !services_.Hosts) return;
    StrategicRegionDetailsTemplates::LevelUnlockWindow(services_.Hosts->PopupElementsTransform(), services_)
        .Initialize(*region);
}

void CurrentRegionDisplay::OnDestroy()
{
    // The callbacks capture this, so the subscriptions are dropped when the component goes.
    onRegion_ = {};
    onCentre_ = {};
    onUnlocks_ = {};
}

CurrentRegionDisplay& CurrentRegionDisplay::Build(engine::SceneObject& mapView, StrategicViewServices services,
                                                  World::IMapCameraController& camera)
{
    engine::UiBuilder root = engine::UiBuilder(mapView).Child("CurrentRegionDisplay");
    root.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Position({0, 40}).Size({900, 120});
    engine::UiBuilder content = root.Child("Content");
    content.Stretch().Image(kPlate);
    engine::UiBuilder centre = content.AddButton("Centre", "🎯", {}, kButton);
    centre.Anchors({0, 0.5f}, {0, 0.5f}).Pivot({0, 0.5f}).Position({10, 0}).Size({100, 100});
    engine::UiBuilder name = content.Child("RegionName");
    // The name keeps 360 free on the right: 130 up to the stars plus their width of 230.
    name.Stretch({130, 360, 0, 0}).Label("", 44, engine::Color::White(), engine::TextAnchor::MiddleLeft);
    engine::UiBuilder stars = content.Child("Stars");
    stars.Anchors({1, 0}, {1, 1}).Pivot({1, 0.5f}).Position({-130, 0}).Size({230, 0});
    stars.Label("", 44, engine::Color::White(), engine::TextAnchor::MiddleRight);
    stars.Get<engine::Text>()->SetRichText(true);
    engine::UiBuilder unlocks = content.AddButton("Unlocks", "🔓", {}, kButton);
    unlocks.Anchors({1, 0.5f}, {1, 0.5f}).Pivot({1, 0.5f}).Position({-10, 0}).Size({100, 100});
    auto& display = root.Add<CurrentRegionDisplay>(services, camera);
    // These pointers must be set before Start runs, because Start subscribes only to the buttons
    // it finds.
    display.contentHolder = &content.Object();
    display.regionName = name.Get<engine::Text>();
    display.regionStars = stars.Get<engine::Text>();
    display.centerButton = centre.Get<engine::Button>();
    display.unlocksButton = unlocks.Get<engine::Button>();
    return display;
}

} // namespace QMX::Hud
