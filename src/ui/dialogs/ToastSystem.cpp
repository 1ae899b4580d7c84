/*
 * Queues short messages and shows each through a widget that fades itself in and out. ShowToast
 * appends to the queue; NextStep takes the front entry when no toast is in progress, builds its
 * widget, then calls Initialize before Show, because Show works from the stored duration. From
 * there two timers run apart: the widget's tween sequence ends by destroying the object, while
 * Tick counts timeLeft_ down on the frame clock and moves the queue on.
 */
#include "ui/dialogs/ToastSystem.hpp"

#include <algorithm>

#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/UiTweens.hpp"

namespace QMX::UI {

DorVaneToastUI& DorVaneToastUI::Create(engine::SceneManager& scenes, engine::TweenManager& tweens)
{
    engine::SceneObject& root = scenes.CreateObject("Toast");
    engine::UiBuilder toast(root);
    toast.Stretch();
    auto& group = toast.Add<engine::CanvasGroup>();
    group.BlocksRaycasts = false; // a toast takes no input
    group.Interactable = false;
    engine::UiBuilder panel = toast.Child("Panel");
    panel.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Position({0, 160}).Size({1400, 140});
    panel.Image({0.08f, 0.1f, 0.16f, 0.92f});
    engine::UiBuilder label = panel.Child("Text");
    label.Stretch({40, 40, 16, 16}).Label("", 44, engine::Color::White());
    auto& widget = toast.Add<DorVaneToastUI>();
    widget.tweens_ = &tweens;
    widget.canvasGroup_ = &group;
    widget.text_ = label.Get<engine::Text>();
    return widget;
}

void DorVaneToastUI::Start()
{
    // Its own overlay canvas, above every other one.
    auto& canvas = Object().AddComponent<engine::Canvas>();
    canvas.SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
    canvas.SetSortingOrder(SortingOrder);
    auto& scaler = Object().AddComponent<engine::CanvasScaler>();
    scaler.ReferenceResolution = {2560, 1440};
    scaler.MatchMode = engine::ScreenMatchMode::Expand;
}

void DorVaneToastUI::Initialize(const std::string& message, float durationSec)
{
    durationSec_ = durationSec;
    canvasGroup_->SetAlpha(0);
    text_->SetText(message);
}

// Starts from transparent, and kills an earlier sequence first so that two of them cannot drive
// the same alpha. With 0.25 s fades, a 3 s toast holds for 2.5 s and a 0.4 s toast goes straight
// from fade-in to fade-out.
void DorVaneToastUI::Show()
{
    toastSequence_.Kill();
    engine::UiTweens ui(*tweens_);
    // Below twice the fade time there is no hold, rather than a negative one.
    const float hold = std::max(0.0f, durationSec_ - 2 * FadeTimeSec);
    canvasGroup_->SetAlpha(0);
    // The callback runs after the fades, when the widget may already be gone, so it holds a Ref
    // and tests it.
    engine::Ref<DorVaneToastUI> self(*this);
    toastSequence_ = tweens_->NewSequence();
    auto fadeIn = ui.Fade(*canvasGroup_, 1, FadeTimeSec);
    fadeIn.SetEase(engine::Ease::Linear);
    auto fadeOut = ui.Fade(*canvasGroup_, 0, FadeTimeSec);
    fadeOut.SetEase(engine::Ease::Linear);
    toastSequence_.Append(fadeIn).AppendInterval(hold).Append(fadeOut).AppendCallback([self] {
        if (self) self->Object().Destroy();
    });
    toastSequence_.SetId("Toast.Sequence");
}

void DorVaneToastUI::OnDestroy()
{
    toastSequence_.Kill();
}

ToastSystem::ToastSystem(engine::SceneManager& scenes, engine::TweenManager& tweens, const engine::IFrameClock& clock)
    : scenes_(scenes), tweens_(tweens), clock_(clock)
{}

void ToastSystem::ShowToast(const std::string& message, float durationSec)
{
    toastsList_.push_back({message, durationSec});
    NextStep();
}

void ToastSystem::NextStep()
{
    if (toastsList_.empty() || toastInProgress_) return;
    toastInProgress_ = true;
    // A copy, since pop_front ends the life of the element that front() refers to.
    const ToastData data = toastsList_.front();
    toastsList_.pop_front();
    DorVaneToastUI& toast = DorVaneToastUI::Create(scenes_, tweens_);
    toast.Initialize(data.Message, data.Duration);
    toast.Show();
    current_ = engine::Ref<DorVaneToastUI>(toast);
    timeLeft_ = toast.DurationSec();
}

void ToastSystem::Tick()
{
    if (!toastInProgress_) return;
    timeLeft_ -= clock_.DeltaTime();
    if (timeLeft_ > 0) return;
    // Cleared before NextStep, which returns early while it is set; with an empty queue it stays
    // false, so the next ShowToast starts at once.
    toastInProgress_ = false;
    NextStep();
}

} // namespace QMX::UI
