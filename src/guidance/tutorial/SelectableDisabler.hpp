#pragma once

/// Makes every selectable control of the interface non-interactable for a part but those vouched for its trigger,
/// and makes them interactable again when the part ends.

#include <vector>

#include "engine/scene/Ref.hpp"
#include "guidance/tutorial/TutorialInterfaces.hpp"

namespace engine {
class SceneManager;
class Selectable;
} // namespace engine

namespace QMX::Guidance {

class SelectableDisabler final : public ISelectableDisabler
{
public:
    explicit SelectableDisabler(const engine::SceneManager& scenes) : scenes_(scenes) {}

    /// Records and disables every control found now; then activates the controls of the `TutorialSelectable`s
    /// for `trigger` and of those active always. Controls that appear later are not gated.
    void DisableSelectables(Core::TutorialTrigger trigger) override;
    /// Every recorded control still alive becomes interactable, whatever it was before the part; the record
    /// stays until the next `DisableSelectables`.
    void RestoreSelectables() override;

    std::size_t DisabledCount() const { return lastDisabledSelectables_.size(); }

private:
    const engine::SceneManager& scenes_;
    std::vector<engine::Ref<engine::Selectable>> lastDisabledSelectables_;
};

} // namespace QMX::Guidance
