/*
 * Folds pointer, selection and interactable changes into one state and paints it on the target
 * graphic. The event handlers only set a flag and call Refresh, which works out the state and
 * returns early when that state is already shown. Clearing shownOnce_ is the way to force a
 * repaint, as a new target or re-enabling does. Because of the early return, an edit to Colors,
 * Sprites or Transition alone appears only at the next state change or forced repaint.
 */
#include "engine/ui/controls/Selectable.hpp"

#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"

namespace engine {

void Selectable::SetInteractable(bool on)
{
    // Sets only this control's own flag; a canvas group may still hold it disabled.
    interactable_ = on;
    Refresh();
}

bool Selectable::IsInteractable() const
{
    return interactable_ && CanvasGroup::Resolve(Object()).Interactable;
}

void Selectable::SetTargetGraphic(Graphic* g)
{
    target_ = g;
    shownOnce_ = false;
    // The sprite must be read before Refresh, which may replace it. It is what SpriteSwap returns
    // to, so a sprite put on the image later is overwritten at the next state change.
    if (auto* img = dynamic_cast<Image*>(g)) baseSprite_ = img->GetSprite();
    Refresh();
}

SelectionState Selectable::CurrentSelectionState() const
{
    // The order of the tests is the priority. A selected control under the pointer is Highlighted,
    // and turns Selected when the pointer leaves; a held one stays Pressed even when the pointer
    // moves off.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pressed_) return SelectionState::Pressed;
    if (hovered_) return SelectionState::Highlighted;
    if (selected_) return SelectionState::Selected;
    return SelectionState::Normal;
}

void Selectable::Refresh()
{
    const SelectionState s = CurrentSelectionState();
    if (shownOnce_ && s == shown_) return;
    shown_ = s;
    shownOnce_ = true;
    Graphic* g = target_.Get();
    if (!g) return;
    if (Transition == SelectableTransition::ColorTint) {
        const ColorBlock& c = Colors;
        const Color tint = s == SelectionState::Disabled      ? c.DisabledColor
                           : s == SelectionState::Pressed     ? c.PressedColor
                           : s == SelectionState::Highlighted ? c.HighlightedColor
                           : s == SelectionState::Selected    ? c.SelectedColor
                                                              : c.NormalColor;
        // The multiplier scales red, green and blue but not alpha: at 0.5 a pressed 0.78 becomes
        // 0.39 and the opacity stays.
        g->SetTint(Color{tint.r * c.ColorMultiplier, tint.g * c.ColorMultiplier, tint.b * c.ColorMultiplier, tint.a});
    } else if (Transition == SelectableTransition::SpriteSwap) {
        if (auto* img = dynamic_cast<Image*>(g)) {
            const std::optional<Sprite>* sp = s == SelectionState::Disabled      ? &Sprites.DisabledSprite
                                              : s == SelectionState::Pressed     ? &Sprites.PressedSprite
                                              : s == SelectionState::Highlighted ? &Sprites.HighlightedSprite
                                              : s == SelectionState::Selected    ? &Sprites.SelectedSprite
                                                                                 : nullptr;
            // Normal has no entry of its own, and a state whose sprite is unset also falls back to
            // the base sprite.
            img->SetSprite(sp && *sp ? *sp : baseSprite_);
        }
    }
}

void Selectable::Awake()
{
    // A target assigned earlier is kept; otherwise the graphic on the same object is used.
    if (!target_) SetTargetGraphic(GetComponent<Graphic>());
}

void Selectable::OnEnable()
{
    shownOnce_ = false;
    Refresh();
}

void Selectable::OnDisable()
{
    // Hover and press are dropped so the control does not come back highlighted or pressed when
    // enabled again. selected_ is kept, and OnEnable does the repaint.
    hovered_ = pressed_ = false;
}

void Selectable::Update()
{
    // Canvas groups above may change interactability at any time.
    Refresh();
}

void Selectable::OnPointerEnter(PointerEventData&)
{
    hovered_ = true;
    Refresh();
}

void Selectable::OnPointerExit(PointerEventData&)
{
    hovered_ = false;
    Refresh();
}

void Selectable::OnPointerDown(PointerEventData& e)
{
    if (e.Button != PointerEventData::InputButton::Left) return;
    // A press on a disabled control is not remembered, so it does not turn Pressed if it becomes
    // interactable while the button is held.
    pressed_ = IsInteractable();
    Refresh();
}

void Selectable::OnPointerUp(PointerEventData& e)
{
    if (e.Button != PointerEventData::InputButton::Left) return;
    // Cleared without asking IsInteractable, so a control disabled in mid-press does not stay
    // pressed.
    pressed_ = false;
    Refresh();
}

void Selectable::OnSelect(BaseEventData&)
{
    selected_ = true;
    Refresh();
}

void Selectable::OnDeselect(BaseEventData&)
{
    selected_ = false;
    Refresh();
}

} // namespace engine
