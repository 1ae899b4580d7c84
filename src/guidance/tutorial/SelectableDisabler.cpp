/*
 * Switches interface controls off for a tutorial part and back on afterwards. Disabling records
 * the controls it touched, and restoring walks that same record, so the two calls belong in pairs.
 */
#include "guidance/tutorial/SelectableDisabler.hpp"

#include <unordered_set>

#include "core/contracts/TutorialMarks.hpp"
#include "engine/ui/controls/Selectable.hpp"
#include "guidance/tutorial/TutorialSceneSearch.hpp"

namespace QMX::Guidance {

void SelectableDisabler::DisableSelectables(Core::TutorialTrigger trigger)
{
    // Restoring doesn't empty the record, so it is cleared here before the controls found now are
    // added.
    lastDisabledSelectables_.clear();
    const std::vector<engine::Selectable*> found = FindTutorialComponents<engine::Selectable>(scenes_);
    for (engine::Selectable* selectable : found) {
        lastDisabledSelectables_.emplace_back(selectable);
        selectable->SetInteractable(false);
    }
    const std::unordered_set<const engine::Selectable*> live(found.begin(), found.end());
    // This pass must follow the disabling loop, which would otherwise switch the vouched controls
    // off again.
    for (Core::TutorialSelectable* vouched : FindTutorialComponents<Core::TutorialSelectable>(scenes_)) {
        if (vouched->ActiveForExpectedTrigger() != trigger && !vouched->ActiveAlways()) continue;
        // A mark keeps a plain pointer to its control: only a control found alive now is touched.
        if (live.contains(vouched->Selectable())) vouched->Activate();
    }
}

void SelectableDisabler::RestoreSelectables()
{
    for (const engine::Ref<engine::Selectable>& selectable : lastDisabledSelectables_)
        if (engine::Selectable* alive = selectable.Get()) alive->SetInteractable(true);
}

} // namespace QMX::Guidance
