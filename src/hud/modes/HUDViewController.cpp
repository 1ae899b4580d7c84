/*
 * Moves the HUD between its eight modes, one at a time. Start opens the map and subscribes to the
 * signals that ask for a mode; a handler whose signal carries data passes GoToState a function
 * that hands it to the view. GoToState announces each switch with HUDStateChangedSignal, which
 * elements such as HUDStateVisibility follow. EnableHUDSignal and DisableHUDSignal stand apart:
 * they switch canvases and leave the mode alone.
 */
#include "hud/modes/HUDViewController.hpp"

#include <stdexcept>

#include "core/contracts/Tutorial.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Canvas.hpp"
#include "world/mapinput/MapInputServices.hpp"
#include "world/strategic/StrategicSignals.hpp"

namespace QMX::Hud {

namespace {

const engine::Logger kLog{"HUD"};

template <class V> V& Required(V* view)
{
    if (!view) throw std::logic_error("HUDViewController: a mode view is not set");
    return *view;
}

} // namespace

// All eight views are checked here so that the handlers can dereference views_ without a test. A
// mode that was not installed shows up as an exception at construction, not at the first switch to
// it.
HUDViewController::HUDViewController(engine::SignalBus& bus, Views views) : bus_(bus), views_(views)
{
    Required(views_.Map);
    Required(views_.ConstructionSelection);
    Required(views_.ConstructionPlacement);
    Required(views_.TargetSelection);
    Required(views_.OrderFulfillment);
    Required(views_.StrategicRegionTargetSelection);
    Required(views_.ObjectDetails);
    Required(views_.PremiumStore);
}

// The order matters to listeners. The old mode is still in state_ while CloseView runs, and the
// new one is announced only after viewInitFunc, so a listener finds the view opened and filled.
// Going to the mode already showing is allowed: with details open, a request for a second object
// closes and reopens the same view, and OpenView kills the closing fade before it can deactivate
// the object.
void HUDViewController::GoToState(HUDViewState newState, HUDViewBase& view, const std::function<void()>& viewInitFunc)
{
    if (current_) current_->CloseView();
    state_ = newState;
    current_ = engine::Ref<HUDViewBase>(&view);
    view.OpenView();
    if (viewInitFunc) viewInitFunc();
    bus_.Fire(HUDStateChangedSignal{newState});
}

void HUDViewController::Start()
{
    // ToMap would not do here: state_ starts as MapView while current_ is still empty, so it would
    // return without opening anything.
    GoToState(HUDViewState::MapView, *views_.Map, {});
    // Shared by the three selection modes and fired after GoToState, when the view is already
    // open.
    auto tutorialTrigger = [this] {
        bus_.Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::TargetSelectionViewStarted});
    };
    subscriptions_.push_back(
        bus_.Subscribe<Core::StartMapViewSignal>([this](const Core::StartMapViewSignal&) { ToMap(); }));
    subscriptions_.push_back(bus_.Subscribe<MapObjects::TargetSelectionStartedSignal>(
        [this, tutorialTrigger](const MapObjects::TargetSelectionStartedSignal& s) {
            auto& view = *views_.TargetSelection;
            GoToState(HUDViewState::TargetSelectionView, view,
                      [&view, s] { view.StartTargetSelection(s.InitiatorTargetable, s.TargetSelectionMode); });
            tutorialTrigger();
        }));
    subscriptions_.push_back(
        bus_.Subscribe<StartConstructionSelectionViewSignal>([this](const StartConstructionSelectionViewSignal& s) {
            // The function below captures the signal by reference, which holds only because
            // GoToState calls it before returning; it must not be stored.
            auto& view = *views_.ConstructionSelection;
            GoToState(HUDViewState::ConstructionSelectionView, view,
                      [&view, &s] { view.OpenConstructionSelection(s.OpenIntent); });
        }));
    subscriptions_.push_back(
        bus_.Subscribe<StartConstructionPlacementViewSignal>([this](const StartConstructionPlacementViewSignal& s) {
            auto& view = *views_.ConstructionPlacement;
            GoToState(HUDViewState::ConstructionPlacementView, view,
                      [&view, &s] { view.StartConstruction(s.BuildingDefinition); });
        }));
    subscriptions_.push_back(bus_.Subscribe<ProductOrderFulfillmentVehicleSelectionStartedSignal>(
        [this, tutorialTrigger](const ProductOrderFulfillmentVehicleSelectionStartedSignal& s) {
            auto& view = *views_.OrderFulfillment;
            GoToState(HUDViewState::OrderFulfillmentVehicleSelectionView, view,
                      [&view, &s] { view.StartVehicleSelection(s.InitiatorTargetable, s.ProductOrder); });
            tutorialTrigger();
        }));
    subscriptions_.push_back(bus_.Subscribe<World::InterRegionProductTransferTargetSelectionStartedSignal>(
        [this, tutorialTrigger](const World::InterRegionProductTransferTargetSelectionStartedSignal& s) {
            auto& view = *views_.StrategicRegionTargetSelection;
            GoToState(HUDViewState::StrategicRegionTargetSelectionView, view,
                      [&view, &s] { view.StartTargetSelection(s.Targetable); });
            tutorialTrigger();
        }));
    subscriptions_.push_back(bus_.Subscribe<Core::StartObjectDetailsViewSignal>(
        [this](const Core::StartObjectDetailsViewSignal& s) { ToDetails(s.Intent); }));
    subscriptions_.push_back(
        bus_.Subscribe<Core::StartPremiumStoreViewSignal>([this](const Core::StartPremiumStoreViewSignal& s) {
            auto& view = *views_.PremiumStore;
            GoToState(HUDViewState::PremiumStoreView, view, [&view, &s] { view.Initialize(s.Intent); });
        }));
    subscriptions_.push_back(bus_.Subscribe<EnableHUDSignal>([this](const EnableHUDSignal&) { SetCanvases(true); }));
    subscriptions_.push_back(bus_.Subscribe<DisableHUDSignal>([this](const DisableHUDSignal&) { SetCanvases(false); }));
}

void HUDViewController::ToMap()
{
    // A repeated request is dropped, so the map does not fade in again and no switch is announced.
    if (state_ == HUDViewState::MapView) return;
    GoToState(HUDViewState::MapView, *views_.Map, {});
}

void HUDViewController::ToDetails(const Core::ObjectDetailViewOpenIntent& intent)
{
    // Tested before GoToState, so a refused request leaves the current view open.
    if (!intent.DetailedObject) {
        kLog.Warning("Tried to open details view without specifying the detailed object (null). Aborting "
                     "HUD view state change.");
        return;
    }
    // There a tap on a map object chooses a mission's other end; the world's tap input must not leave the mode.
    if (state_ == HUDViewState::TargetSelectionView || state_ == HUDViewState::StrategicRegionTargetSelectionView)
        return;
    auto& view = *views_.ObjectDetails;
    GoToState(HUDViewState::ObjectDetailsView, view, [&view, &intent] { view.Initialize(intent); });
}

void HUDViewController::SetCanvases(bool enable)
{
    // The true includes canvases on inactive objects. Enabling reaches them all, while disabling
    // touches only those active in the hierarchy and so leaves the canvases of closed views as
    // they are.
    for (engine::Canvas* canvas : Object().GetComponentsInChildren<engine::Canvas>(true)) {
        if (enable)
            canvas->SetEnabled(true);
        else if (canvas->Object().ActiveInHierarchy())
            canvas->SetEnabled(false);
    }
}

} // namespace QMX::Hud
