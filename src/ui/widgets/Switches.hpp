#pragma once

/// The on/off switch and the checkbox. Both report a change of `IsChecked` from their next frame, once, however
/// often it flipped in between.

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"
#include "engine/tween/TweenManager.hpp"

namespace engine {
class Image;
class RectTransform;
} // namespace engine

namespace QMX::UI {

class DorVaneToggle final : public engine::Component
{
public:
    bool IsChecked = false;
    engine::Event<bool> OnValueChanged;
    engine::Color OnColor{0.2f, 0.75f, 0.35f, 1};
    engine::Color OffColor{0.45f, 0.47f, 0.52f, 1};

    void SetParts(engine::Image* background, engine::RectTransform* handle, engine::RectTransform* handleContainer);
    void Toggle() { IsChecked = !IsChecked; }

    static constexpr float SlideSeconds = 0.2f;

protected:
    void Inject(engine::Container& container) override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::TweenManager* tweens_ = nullptr;
    engine::Image* background_ = nullptr;
    engine::RectTransform* handle_ = nullptr;
    engine::RectTransform* handleContainer_ = nullptr;
    bool previousState_ = false;
    engine::SequenceHandle toggleTween_;
};

class DorVaneCheckbox final : public engine::Component
{
public:
    bool IsChecked = false;
    engine::Event<bool> OnValueChanged;
    void SetCheckMark(engine::SceneObject* checkMark) { checkMark_ = checkMark; }
    void Toggle() { IsChecked = !IsChecked; }
    /// Shows the state as the one already announced, so the next frame tells nobody of it.
    void SetIsCheckedWithoutNotify(bool checked);
    void UpdateVisuals(bool checked);

protected:
    void Update() override;

private:
    engine::SceneObject* checkMark_ = nullptr;
    bool previousState_ = false;
};

} // namespace QMX::UI
