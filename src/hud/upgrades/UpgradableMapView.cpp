/*
 * Puts a level badge with a glow on the map for each building that has an Upgradable. Attach hands
 * the container's services to Extend, which stores a factory in the building view library; that
 * factory lays out the canvas, glow and label, then calls Initialize on the new view. From then on
 * the label follows the level signal, while the glow is polled on a timer in LateUpdate.
 */
#include "hud/upgrades/UpgradableMapView.hpp"

#include <string>

#include "core/config/GameConfig.hpp"
#include "engine/di/Container.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "hud/worldviews/WorldViews.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingVisualizer.hpp"
#include "mapobjects/production/Upgradable.hpp"

namespace QMX::Hud {

namespace {

const engine::Color kBadge{0.1f, 0.13f, 0.2f, 1};
const engine::Color kGlow{1, 0.82f, 0.25f, 0.9f};

} // namespace

// The shift follows the collider's scaled height: a box 2 high at scale 1 gives -0.8 * 2 * 0.5 * 1
// = -0.8. Without a box the default from the header stays.
void UpgradableMapView::Initialize(MapObjects::Upgradable& upgradable, engine::SceneObject& viewHost)
{
    upgradable_ = engine::Ref<MapObjects::Upgradable>(&upgradable);
    // Below the middle of the building's footprint, by most of its half height.
    if (auto* box = upgradable.Object().GetComponentInChildren<engine::BoxCollider2D>(true))
        planarShift_ = {0, -0.8f * box->Size().y * 0.5f * box->Object().Transform().LossyScale().y};
    InitMapView(upgradable.Object(), viewHost);
    check_.emplace(clock_, CanUpgradeCheckSeconds);
    // Sets the glow's first state at once, so it does not wait for the timed check.
    if (parts_.CanUpgradeEffect) parts_.CanUpgradeEffect->SetActive(upgradable.CanUpgrade());
    onLevel_ = upgradable.OnLevelChanged().Subscribe(
        [this](MapObjects::Upgradable&, const Core::ValueChangedArgs<int32_t>&) { RefreshLabel(); });
    RefreshLabel();
}

void UpgradableMapView::RefreshLabel()
{
    if (parts_.LevelLabel && upgradable_) parts_.LevelLabel->SetText(std::to_string(upgradable_->DisplayLevel()));
}

void UpgradableMapView::LateUpdate()
{
    MapView::LateUpdate();
    // The check exists only after Initialize, so an earlier frame does no more than the base
    // class's update.
    if (!check_ || !parts_.CanUpgradeEffect) return;
    check_->Update([this] {
        const bool can = upgradable_ && upgradable_->CanUpgrade();
        if (parts_.CanUpgradeEffect->ActiveSelf() != can) parts_.CanUpgradeEffect->SetActive(can);
    });
}

void UpgradableMapView::Extend(MapObjects::BuildingViewLibrary& library, const Core::IMapViewUIConfig* config,
                               const engine::IFrameClock* clock)
{
    // The lambda keeps the raw config and clock pointers, and each view it makes refers to the
    // same objects, so both must outlive the library's factory and the views.
    library.UpgradableMapView = [config, clock](engine::SceneObject*,
                                                MapObjects::Building& building) -> engine::SceneObject* {
        auto* upgradable = building.Object().GetComponent<MapObjects::Upgradable>();
        // Returning null before anything is created leaves no empty object behind for a building
        // without levels.
        if (!config || !clock || !upgradable) return nullptr;
        engine::Scene& scene = building.Object().Scene();
        engine::SceneObject& root = scene.CreateObject("UpgradableMapView");
        engine::UiBuilder b(root);
        b.Anchors({0, 0}, {0, 0}).Pivot({0.5f, 0.5f}).Size({58, 58});
        root.AddComponent<engine::Canvas>();
        engine::UiBuilder glow = b.Child("CanUpgradeEffect");
        glow.Stretch({-8, -8, -8, -8}).Image(kGlow);
        engine::UiBuilder badge = b.Child("Badge");
        badge.Stretch().Image(kBadge);
        engine::UiBuilder level = badge.Child("Level");
        level.Stretch().Label("", 30, engine::Color::White());
        // Taps go through the badge to the building below.
        for (engine::Graphic* g : root.GetComponentsInChildren<engine::Graphic>(true))
            g->RaycastTarget = false;
        auto& view = root.AddComponent<UpgradableMapView>(*config, WorldViews::FindCameras(scene), *clock,
                                                          Parts{level.Get<engine::Text>(), &glow.Object()});
        view.Initialize(*upgradable, WorldViews::PlatesHost(scene));
        return &root;
    };
}

void UpgradableMapView::Attach(engine::Container& context)
{
    Extend(context.Get<MapObjects::BuildingViewLibrary>(), &context.Get<Core::IMapViewUIConfig>(),
           &context.Get<engine::IFrameClock>());
}

} // namespace QMX::Hud
