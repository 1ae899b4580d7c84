#pragma once

/// A button that fires only when held: after `TriggerFireDelayTime` of holding, and again after each further
/// delay while still held; a plain tap never fires. Its indicator fills a slider while it is held.

#include "engine/signals/Event.hpp"
#include "engine/ui/controls/Selectable.hpp"

namespace engine {
class Slider;
}

namespace QMX::UI {

class IAudioEmission;

class HoldButton final : public engine::Selectable
{
public:
    engine::Event<> OnClick;
    float TriggerFireDelayTime = 1.5f;
    float CurrentHoldTime = 0;
    bool IsPressed = false;

    void SetAudioSystem(IAudioEmission* audio) { audioSystem_ = audio; }
    /// The click event, then the cancel sound.
    void FireAction();

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

protected:
    void Inject(engine::Container& container) override;
    void OnEnable() override;
    void Update() override;

private:
    IAudioEmission* audioSystem_ = nullptr;
};

class HoldButtonPressVisualizer final : public engine::Component
{
public:
    /// Needs the slider that shows the hold; hides it until the button is held.
    void SetSlider(engine::Slider* holdProgress);

protected:
    void Awake() override;
    void Update() override;

private:
    HoldButton* holdButton_ = nullptr;
    engine::Slider* holdProgress_ = nullptr;
    bool previousPressState_ = false;
};

} // namespace QMX::UI
