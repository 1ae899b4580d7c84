/*
 * Toggles the panel's scene object and moves its content by dragging. The content's height is read
 * from the settings at Start, changed by the drag handle, and written back when a drag ends or the
 * panel is destroyed. Horizontal position is never touched.
 */
#include "devtools/panel/DebugPanelViewModel.hpp"

#include "engine/scene/SceneObject.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/events/PointerEventData.hpp"
#include "guidance/tutorial/TutorialSystem.hpp"

namespace QMX::DevTools {

void DebugPanelViewModel::Start()
{
    const engine::Vec2 at = contentPanel_.AnchoredPosition();
    contentPanel_.SetAnchoredPosition({at.x, settings_.GetFloat(PositionKey, 0)});
    if (tutorial_)
        onTutorial_ = tutorial_->OnCurrentTutorialChanged.Subscribe([this](const Guidance::TutorialDefinition*) {
            // OpenClose is a toggle, so without the open check a tutorial would open a closed
            // panel; a change to no tutorial leaves the panel alone.
            if (isOpen_ && tutorial_->CurrentTutorial()) OpenClose();
        });
    // Closed at every start, whatever the scene said.
    isOpen_ = false;
    Object().SetActive(false);
}

void DebugPanelViewModel::OpenClose()
{
    isOpen_ = !isOpen_;
    Object().SetActive(isOpen_);
}

void DebugPanelViewModel::SavePanelPosition()
{
    settings_.SetFloat(PositionKey, contentPanel_.AnchoredPosition().y);
}

void DebugPanelViewModel::OnDestroy()
{
    onTutorial_.Unsubscribe();
    SavePanelPosition();
}

void DebugPanelDragHandle::OnDrag(engine::PointerEventData& e)
{
    engine::RectTransform& content = panel_.ContentPanel();
    // The pointer moves in screen pixels, the content in the canvas's units.
    const engine::Canvas* canvas = content.Object().GetComponentInParent<engine::Canvas>();
    const float scale = canvas && canvas->RootCanvas() ? canvas->RootCanvas()->ScaleFactor() : 1.0f;
    const engine::Vec2 at = content.AnchoredPosition();
    // At scale 2 a 30 pixel drag moves the content 15 units. A missing canvas or a scale of zero
    // or less counts as 1, so nothing divides by zero.
    content.SetAnchoredPosition({at.x, at.y + e.Delta.y / (scale > 0 ? scale : 1.0f)});
}

void DebugPanelDragHandle::OnEndDrag(engine::PointerEventData&)
{
    panel_.SavePanelPosition();
}

} // namespace QMX::DevTools
