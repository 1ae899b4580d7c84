#pragma once
/// A control that raises OnClick when clicked while interactable.

#include "engine/signals/Event.hpp"
#include "engine/ui/controls/Selectable.hpp"

namespace engine {

class Button final : public Selectable, public IPointerClickHandler
{
public:
    Event<> OnClick;
    void OnPointerClick(PointerEventData& e) override;
    /// Clicks from code, with the same checks as a pointer.
    void Press();
};

} // namespace engine
