/*
 * Drives the fill images of two bars. The linear bar writes a clamped fill and derives its
 * highlight from it. The radial bar is bound by Initialize to a progress source, whose change
 * events lead to UpdateProgress, which either starts a tween or sets the fill directly. At most
 * one tween may own the fill, so the previous one is killed before each change.
 */
#include "ui/widgets/ProgressBars.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/shared/Progressable.hpp"
#include "engine/di/Container.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiTweens.hpp"

namespace QMX::UI {

void DorVaneProgressBar::SetParts(engine::Image* progressFill, engine::Text* label, engine::Component* highlightEffect)
{
    // Checked before anything is stored, so a failed call leaves the earlier parts in place.
    if (!progressFill || !label) throw std::logic_error("DorVaneProgressBar needs its fill image and its label");
    progressFill_ = progressFill;
    label_ = label;
    highlightEffect_ = highlightEffect;
}

float DorVaneProgressBar::Progress() const
{
    return progressFill_->FillAmount();
}

void DorVaneProgressBar::SetProgress(float progress)
{
    progressFill_->SetFillAmount(std::clamp(progress, 0.0f, 1.0f));
    // Tests the clamped fill, so a progress of 1.3 counts as full.
    SetIsHighlightPlaying(HighlightWhenFull && progressFill_->FillAmount() >= 1);
}

std::string DorVaneProgressBar::Label() const
{
    return label_->GetText();
}
void DorVaneProgressBar::SetLabel(const std::string& text)
{
    label_->SetText(text);
}

bool DorVaneProgressBar::IsHighlightPlaying() const
{
    return highlightEffect_ && highlightEffect_->Enabled();
}

void DorVaneProgressBar::SetIsHighlightPlaying(bool on)
{
    if (highlightEffect_) highlightEffect_->SetEnabled(on);
}

void CircularProgressBar::Inject(engine::Container& container)
{
    if (!tweens_) tweens_ = container.TryGet<engine::TweenManager>(); // the HUD's own tests compose views without it
}

void CircularProgressBar::Awake()
{
    // Initialize may run before Awake; the fill it set must not be zeroed then.
    if (progressFill_ && !isInitialized_) progressFill_->SetFillAmount(0);
}

void CircularProgressBar::Initialize(Core::IProgressable& progress, engine::Image* progressFill)
{
    // The old source is let go first, so it cannot update a bar that now tracks another.
    onProgress_ = {};
    if (progressFill) progressFill_ = progressFill;
    trackedProgress_ = &progress;
    UpdateProgress(true);
    onProgress_ = progress.OnProgressChanged().Subscribe([this](Core::ProgressionStatus) { UpdateProgress(false); });
    isInitialized_ = true;
}

void CircularProgressBar::UpdateProgress(bool isInit)
{
    if (!trackedProgress_ || !progressFill_) return;
    const float p = trackedProgress_->Progress();
    lastTween_.Kill();
    // Only clear rises animate; falls and tiny steps snap, so a stream of small events never restarts tweens.
    if (std::abs(previousProgress_ - p) > 0.003f && !isInit && p - previousProgress_ >= 0 && tweens_) {
        lastTween_ = engine::UiTweens(*tweens_).FillAmount(*progressFill_, p, CircularProgressAnimSpeed);
        lastTween_.SetSpeedBased().SetEase(engine::Ease::Linear).SetId("CircularProgressBar.ProgressFill");
    } else {
        progressFill_->SetFillAmount(p);
    }
    // Holds the target, not the fill on screen, so the next step is measured from the last
    // reported progress even in mid-animation.
    previousProgress_ = p;
}

void CircularProgressBar::OnDestroy()
{
    if (!isInitialized_) return;
    lastTween_.Kill();
    onProgress_ = {};
}

} // namespace QMX::UI
