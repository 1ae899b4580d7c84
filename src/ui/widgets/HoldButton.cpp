#include "ui/widgets/HoldButton.hpp"

#include <stdexcept>

#include "engine/di/Container.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/controls/Slider.hpp"
#include "ui/audio/IAudioSystem.hpp"

namespace QMX::UI {

void HoldButton::Inject(engine::Container& container)
{
    if (!audioSystem_)
        audioSystem_ = container.TryGet<IAudioEmission>(); // the HUD's own tests compose views without it
}

void HoldButton::FireAction()
{
    OnClick.Invoke();
    if (audioSystem_) audioSystem_->PlayCancelButtonSfx();
}

void HoldButton::OnPointerDown(engine::PointerEventData& e)
{
    Selectable::OnPointerDown(e);
    IsPressed = true;
}

void HoldButton::OnPointerUp(engine::PointerEventData& e)
{
    Selectable::OnPointerUp(e);
    IsPressed = false;
    CurrentHoldTime = 0;
}

void HoldButton::OnEnable()
{
    Selectable::OnEnable();
    IsPressed = false; // the time held so far is kept until the next release
}

void HoldButton::Update()
{
    Selectable::Update();
    if (CurrentHoldTime >= TriggerFireDelayTime) {
        CurrentHoldTime = 0;
        FireAction();
    }
    if (IsPressed && Interactable()) CurrentHoldTime += engine::UiSystem::DeltaTime();
}

void HoldButtonPressVisualizer::SetSlider(engine::Slider* holdProgress)
{
    holdProgress_ = holdProgress;
    if (!holdProgress_)
        throw std::logic_error("HoldButtonPressVisualizer needs a reference to a Slider component that will visualize "
                               "the hold state of a button.");
    holdProgress_->SetRange(0, 1);
    holdProgress_->SetValueWithoutNotify(0);
    holdProgress_->Object().SetActive(false);
}

void HoldButtonPressVisualizer::Awake()
{
    holdButton_ = GetComponent<HoldButton>();
}

void HoldButtonPressVisualizer::Update()
{
    if (!holdButton_ || !holdProgress_) return;
    const bool pressed = holdButton_->IsPressed && holdButton_->Interactable();
    if (pressed != previousPressState_) holdProgress_->Object().SetActive(pressed);
    if (pressed) holdProgress_->SetValueWithoutNotify(holdButton_->CurrentHoldTime / holdButton_->TriggerFireDelayTime);
    previousPressState_ = pressed;
}

} // namespace QMX::UI
