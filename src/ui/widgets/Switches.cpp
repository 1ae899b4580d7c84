/*
 * Watches the public IsChecked flag once a frame: Update compares it with previousState_, tells
 * the listeners of a difference and then stores the new value. Writing the flag, directly or
 * through Toggle, so does nothing until that Update runs. The switch also slides its handle and
 * fades its background, at once when there is no tween manager; the checkbox only shows or hides
 * its mark.
 */
#include "ui/widgets/Switches.hpp"

#include "engine/di/Container.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiTweens.hpp"

namespace QMX::UI {

void DorVaneToggle::SetParts(engine::Image* background, engine::RectTransform* handle,
                             engine::RectTransform* handleContainer)
{
    background_ = background;
    handle_ = handle;
    handleContainer_ = handleContainer;
}

void DorVaneToggle::Inject(engine::Container& container)
{
    if (!tweens_) tweens_ = container.TryGet<engine::TweenManager>(); // the HUD's own tests compose views without it
}

void DorVaneToggle::OnEnable()
{
    // Only the colour is set here, without a fade; the handle is moved by a change of the flag in
    // Update.
    if (background_) background_->SetColor(IsChecked ? OnColor : OffColor);
}

void DorVaneToggle::Update()
{
    if (IsChecked != previousState_) {
        OnValueChanged.Invoke(IsChecked);
        if (handle_ && handleContainer_ && background_) {
            const float half = handle_->GetRect().Width / 2;
            // The handle's centre stops half its width from either end: a container 100 wide with
            // a handle 40 wide gives x = 80 for on and 20 for off.
            const engine::Vec2 target{IsChecked ? handleContainer_->GetRect().Width - half : half, 0};
            const engine::Color colour = IsChecked ? OnColor : OffColor;
            // A slide still running from the last flip would go on writing the same position and
            // colour.
            toggleTween_.Kill();
            if (tweens_) {
                engine::UiTweens ui(*tweens_);
                toggleTween_ = tweens_->NewSequence();
                // Both tweens start at time 0 of the sequence, so slide and fade run side by side
                // and one handle ends both.
                toggleTween_.Insert(0, ui.AnchorPos(*handle_, target, SlideSeconds))
                    .Insert(0, ui.Colour(*background_, colour, SlideSeconds));
                toggleTween_.SetId("DorVaneToggle.Handle");
            } else {
                handle_->SetAnchoredPosition(target);
                background_->SetColor(colour);
            }
        }
    }
    previousState_ = IsChecked;
}

void DorVaneToggle::OnDestroy()
{
    toggleTween_.Kill();
}

void DorVaneCheckbox::SetIsCheckedWithoutNotify(bool checked)
{
    // With both values equal, Update finds no difference to announce.
    IsChecked = previousState_ = checked;
    UpdateVisuals(checked);
}

void DorVaneCheckbox::UpdateVisuals(bool checked)
{
    if (checkMark_) checkMark_->SetActive(checked);
}

void DorVaneCheckbox::Update()
{
    if (IsChecked != previousState_) OnValueChanged.Invoke(IsChecked);
    // Applied on every frame, not just on a change, so a mark handed over later still takes the
    // current state.
    UpdateVisuals(IsChecked);
    previousState_ = IsChecked;
}

} // namespace QMX::UI
