/*
 * Raises OnClick for left clicks and for presses from code, both gated by Press.
 */
#include "engine/ui/controls/Button.hpp"

namespace engine {

void Button::Press()
{
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    OnClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e)
{
    if (e.Button != PointerEventData::InputButton::Left) return;
    Press();
}

} // namespace engine
