/*
 * Handles presses and view changes for the map's buttons: one component shows or hides an object
 * by view, one opens the construction selection and recolours three slots, and two steer the
 * camera. The slot and headquarters code reach the building system through the region and do
 * nothing while either is null.
 */
#include "hud/mapbuttons/MapButtons.hpp"

#include "core/contracts/Tutorial.hpp"
#include "core/geometry/extensions/Extensions.hpp"
#include "core/shared/SharedSignals.hpp"
#include "core/tweens/TweenLibrary.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Image.hpp"
#include "hud/construction/ConstructionRegion.hpp"
#include "hud/modes/HudSignals.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "world/camera/IMapCameraController.hpp"
#include "world/strategic/IWorld.hpp"

namespace QMX::Hud {

void MapViewStateVisibility::Start()
{
    // The subscription reports later changes only, so the state at the start has to be read here.
    target_->SetActive(world_.CurrentMapViewState() == activeOnState_);
    subscription_ = bus_.Subscribe<Core::MapViewChanged>(
        [this](const Core::MapViewChanged& s) { target_->SetActive(s.MapViewState == activeOnState_); });
}

void BuildButtonUI::OnClick()
{
    if (world_.CurrentMapViewState() != Core::MapViewState::Local) return;
    // A press with two or more touches down is dropped, so a pinch over the button opens nothing;
    // a null input skips the check.
    if (input_ && input_->TouchCount() >= 2) return;
    bus_.Fire(StartConstructionSelectionViewSignal{
        ConstructionSelectionViewOpenIntent(ConstructionSelectionViewTabs::ProductionTabKey, std::nullopt)});
    bus_.Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::BuildButtonTap});
}

void BuildButtonUI::Update()
{
    MapObjects::BuildingSystem* system = region_ ? region_->BuildingSystem() : nullptr;
    if (!system) return;
    // The last slots fill first: with one construction running, slot 3 is busy.
    const int busy = system->BuildingsInConstructionCount();
    const Core::TweenColors colours;
    // Two constructions give a threshold of 1, so indices 1 and 2 turn negative and 0 stays
    // positive; three or more turn them all.
    for (int i = 0; i < 3; ++i)
        if (slots_[i]) slots_[i]->SetColor(i >= 3 - busy ? colours.NegativeColor : colours.PositiveColor);
}

void FocusHeadquartersButtonUI::OnClick()
{
    MapObjects::BuildingSystem* system = region_ ? region_->BuildingSystem() : nullptr;
    MapObjects::Building* hq = system ? system->MainRegionAccessBuilding() : nullptr;
    if (!hq) return; // no regional map built
    const engine::Vec3 p = hq->Position();
    cameraController_.CenterCameraOn({p.x, p.y}, true, std::nullopt, AnimationSpeed);
}

void ViewZoomButtonsViewModel::OnClick()
{
    // Centring on the point looked at with a new zoom keeps the view's middle and clamps to the camera's limits.
    const engine::Vec3 look = Core::Extensions::ScreenToWorldPointOnGroundZero(
        mainCamera_, {mainCamera_.PixelWidth() * 0.5f, mainCamera_.PixelHeight() * 0.5f});
    const double current = cameraController_.CurrentZoomFactor();
    // Multiplying and dividing by one step makes the presses undo each other: 2.0 goes to 3.0 and
    // back, unless a limit cuts in.
    const double next = zoomIn_ ? current * Step : current / Step;
    cameraController_.CenterCameraOn({look.x, look.y}, true, static_cast<float>(next), 3.0f);
}

} // namespace QMX::Hud
