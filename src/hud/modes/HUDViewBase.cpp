#include "hud/modes/HUDViewBase.hpp"

#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiTweens.hpp"
#include "hud/modes/HudSignals.hpp"

namespace QMX::Hud {

void HUDViewBase::Setup(engine::Canvas& canvas, engine::CanvasGroup& group, engine::SignalBus& bus,
                        engine::TweenManager& tweens)
{
    canvas_ = engine::Ref<engine::Canvas>(&canvas);
    canvasGroup_ = engine::Ref<engine::CanvasGroup>(&group);
    bus_ = &bus;
    tweens_ = &tweens;
}

void HUDViewBase::OpenView()
{
    // Killed where it stands: a close still fading must not deactivate the reopened view.
    fadeTween_.Kill();
    Object().SetActive(true);
    if (canvas_) canvas_->SetEnabled(true);
    if (!canvasGroup_ || !tweens_) return;
    canvasGroup_->SetAlpha(0);
    canvasGroup_->Interactable = true;
    canvasGroup_->BlocksRaycasts = true;
    fadeTween_ = engine::UiTweens(*tweens_).Fade(*canvasGroup_, 1, FadeSeconds);
    fadeTween_.SetId("HUDViewBase.ViewOpen");
}

void HUDViewBase::CloseView()
{
    fadeTween_.Kill();
    if (bus_) bus_->Fire(HudViewClosingSignal{this});
    if (!canvasGroup_ || !tweens_) {
        Object().SetActive(false);
        return;
    }
    canvasGroup_->Interactable = false;
    // While it fades out, a tap goes through to the view that opened, which may lie under it.
    canvasGroup_->BlocksRaycasts = false;
    engine::Ref<HUDViewBase> self(this);
    fadeTween_ = engine::UiTweens(*tweens_).Fade(*canvasGroup_, 0, FadeSeconds);
    fadeTween_.SetId("HUDViewBase.ViewClose").OnComplete([self] {
        if (!self) return;
        if (self->canvas_) self->canvas_->SetEnabled(false);
        self->Object().SetActive(false);
    });
}

} // namespace QMX::Hud
