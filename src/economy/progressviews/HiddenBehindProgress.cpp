/*
 * Reads one flag in the global scope and mirrors it onto the CanvasGroup of its own object. Start
 * sets the group at once from the stored flag, then listens on the bus, so a later unlock fades in
 * while game-ready repeats the instant check. Inject has to run before Start, which uses the
 * services it filled in.
 */
#include "economy/progressviews/HiddenBehindProgress.hpp"

#include "core/shared/SharedSignals.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiTweens.hpp"

namespace QMX::Economy {

void HiddenBehindProgress::Inject(engine::Container& container)
{
    if (!progress_) progress_ = container.TryGet<IProgressSystem>();  // the HUD's own tests compose views without it
    if (!bus_) bus_ = container.TryGet<engine::SignalBus>();          // the HUD's own tests compose views without it
    if (!tweens_) tweens_ = container.TryGet<engine::TweenManager>(); // the HUD's own tests compose views without it
}

void HiddenBehindProgress::Start()
{
    group_ = Object().GetComponent<engine::CanvasGroup>();
    ShowOrHideAtOnce();
    if (!bus_) return;
    onProgress_ = bus_->Subscribe<ProgressChangedEvent>([this](const ProgressChangedEvent& e) {
        // A god-mode change reveals the group whatever flag it waits for.
        if (e.UnlockType == Core::ProgressUnlockType::DebugGodUnlock ||
            (e.UnlockType == requiredForUnlock_ && e.UnlockState))
            FadeIn();
    });
    onGameReady_ = bus_->Subscribe<Core::GameReadySignal>([this](const auto&) { ShowOrHideAtOnce(); });
}

void HiddenBehindProgress::OnDestroy()
{
    onProgress_.Unsubscribe();
    onGameReady_.Unsubscribe();
    // The fade drives the group and its callback captures this, so it must not outlive the
    // component.
    fade_.Kill();
}

void HiddenBehindProgress::ShowOrHideAtOnce()
{
    if (!group_) return;
    const bool shown = progress_ && progress_->IsUnlocked(requiredForUnlock_, 0);
    group_->SetAlpha(shown ? 1.0f : 0.0f);
    group_->Interactable = shown;
    group_->BlocksRaycasts = shown;
}

void HiddenBehindProgress::FadeIn()
{
    if (!group_) return;
    // Ends a running fade first, so two tweens never drive the same alpha.
    fade_.Kill();
    // Input opens before the 0.75 s fade has finished.
    group_->Interactable = true;
    group_->BlocksRaycasts = true;
    if (!tweens_) {
        group_->SetAlpha(1);
        return;
    }
    fade_ = engine::UiTweens(*tweens_).Fade(*group_, 1.0f, FadeDuration);
    fade_.SetEase(engine::Ease::OutSine).SetId(FadeTweenId).OnComplete([this] { fade_ = {}; });
}

} // namespace QMX::Economy
