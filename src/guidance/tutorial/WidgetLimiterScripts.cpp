/*
 * Tutorial steps that pause, pre-set or cap HUD widgets when a part starts. Widgets are looked up
 * at the moment of each call, because they may be absent; OnStart and OnEnd report a missing
 * picker or view through WarnSkipped and carry on. The scroll views are handled differently: they
 * are remembered as refs at the start so that the same ones are enabled again at the end. The
 * picker pre-set and the amount cap have no end handler and undo nothing.
 */
#include "guidance/tutorial/WidgetLimiterScripts.hpp"

#include "engine/di/Container.hpp"
#include "engine/ui/controls/ScrollRect.hpp"
#include "guidance/tutorial/TutorialGameLookup.hpp"
#include "guidance/tutorial/TutorialScriptSupport.hpp"
#include "hud/construction/ConstructionPlacementView.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "hud/planning/TargetSelectionMode.hpp"
#include "hud/planning/VehicleSelector.hpp"

namespace QMX::Guidance {

namespace {

// Returns null after the warning, so callers still have to check the result; `script` names the
// step in that warning.
Hud::VehicleSelectorUI* Selector(const ITutorialGameLookup& lookup, std::string_view script)
{
    Hud::VehicleSelectorUI* selector = lookup.VehicleSelector();
    if (!selector) WarnSkipped(script, "vehicle selector");
    return selector;
}

} // namespace

PauseVehicleSelectorSelection::PauseVehicleSelectorSelection(engine::Container& container)
    : lookup_(container.Get<ITutorialGameLookup>())
{}

void PauseVehicleSelectorSelection::OnStart()
{
    if (auto* selector = Selector(lookup_, "PauseVehicleSelectorSelection")) selector->PauseSelection(true);
}

void PauseVehicleSelectorSelection::OnEnd()
{
    // The selector is looked up again, so the release goes to the one that exists when the part
    // ends.
    if (auto* selector = Selector(lookup_, "PauseVehicleSelectorSelection")) selector->PauseSelection(false);
}

PauseVehicleSelectorPicking::PauseVehicleSelectorPicking(engine::Container& container)
    : lookup_(container.Get<ITutorialGameLookup>())
{}

void PauseVehicleSelectorPicking::OnStart()
{
    if (auto* selector = Selector(lookup_, "PauseVehicleSelectorPicking")) selector->PausePicking(true);
}

void PauseVehicleSelectorPicking::OnEnd()
{
    if (auto* selector = Selector(lookup_, "PauseVehicleSelectorPicking")) selector->PausePicking(false);
}

SelectT0OnVehiclePicker::SelectT0OnVehiclePicker(engine::Container& container)
    : lookup_(container.Get<ITutorialGameLookup>())
{}

void SelectT0OnVehiclePicker::OnStart()
{
    if (auto* selector = Selector(lookup_, "SelectT0OnVehiclePicker")) selector->GoToFirstVehicle();
}

// Repeating the jump on each update takes the picker back to the first vehicle if the player has
// moved it to another card.
void SelectT0OnVehiclePicker::Update()
{
    // Quiet every frame: the start already said when there is no picker.
    if (auto* selector = lookup_.VehicleSelector()) selector->GoToFirstVehicle();
}

DisableAllScrollViews::DisableAllScrollViews(engine::Container& container)
    : lookup_(container.Get<ITutorialGameLookup>())
{}

void DisableAllScrollViews::OnStart()
{
    // Starting the script again must not keep refs from an earlier run.
    scrollViews_.clear();
    for (engine::ScrollRect* view : lookup_.ScrollViewsOf(SceneName)) {
        scrollViews_.emplace_back(view);
        view->SetEnabled(false);
    }
}

void DisableAllScrollViews::OnEnd()
{
    // A view destroyed while the part ran yields null from its ref and is passed over.
    for (const engine::Ref<engine::ScrollRect>& view : scrollViews_)
        if (engine::ScrollRect* alive = view.Get()) alive->SetEnabled(true);
}

BlockBuildingPlacementConfirmButton::BlockBuildingPlacementConfirmButton(engine::Container& container)
    : hud_(container.Get<Hud::IHud>())
{}

void BlockBuildingPlacementConfirmButton::OnStart()
{
    Block(true);
}

void BlockBuildingPlacementConfirmButton::OnEnd()
{
    Block(false);
}

void BlockBuildingPlacementConfirmButton::Block(bool block)
{
    // The cast gives null both when no view is active and when another mode is active, so both
    // cases end in the warning.
    if (auto* placement = dynamic_cast<Hud::ConstructionPlacementMode*>(hud_.CurrentActiveHudView()))
        placement->BlockConfirmButton = block;
    else
        WarnSkipped("BlockBuildingPlacementConfirmButton", "construction placement view");
}

LimitProductAmountSelectorTutorialScript::LimitProductAmountSelectorTutorialScript(engine::Container& container)
    : hud_(container.Get<Hud::IHud>())
{}

void LimitProductAmountSelectorTutorialScript::OnStart()
{
    // The cap goes to the view that is open when the part starts; no active view or one of another
    // type only warns.
    if (auto* selection = dynamic_cast<Hud::TargetSelectionMode*>(hud_.CurrentActiveHudView()))
        selection->OverrideMaxSelectableValue(MaxSelectableValue);
    else
        WarnSkipped("LimitProductAmountSelector", "target selection view");
}

} // namespace QMX::Guidance
