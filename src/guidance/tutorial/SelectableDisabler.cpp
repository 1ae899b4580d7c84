#include "guidance/tutorial/SelectableDisabler.hpp"

#include "core/contracts/TutorialMarks.hpp"
#include "engine/ui/controls/Selectable.hpp"
#include "guidance/tutorial/TutorialSceneSearch.hpp"

namespace QMX::Guidance {

void SelectableDisabler::DisableSelectables(Core::TutorialTrigger trigger)
{
    lastDisabledSelectables_.clear();
    for (engine::Selectable* selectable : FindTutorialComponents<engine::Selectable>(scenes_)) {
        lastDisabledSelectables_.emplace_back(selectable);
        selectable->SetInteractable(false);
    }
    for (Core::TutorialSelectable* vouched : FindTutorialComponents<Core::TutorialSelectable>(scenes_))
        if (vouched->ActiveForExpectedTrigger() == trigger || vouched->ActiveAlways()) vouched->Activate();
}

void SelectableDisabler::RestoreSelectables()
{
    for (const engine::Ref<engine::Selectable>& selectable : lastDisabledSelectables_)
        if (engine::Selectable* alive = selectable.Get()) alive->SetInteractable(true);
}

} // namespace QMX::Guidance
