#pragma once

/// Progress bars of the widget kit: a linear bar that can glow when full and a radial bar that follows anything
/// with progress, animating rises.

#include <string>

#include "core/shared/Progressable.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"

namespace engine {
class Behaviour;
class Image;
class Text;
} // namespace engine

namespace QMX::UI {

class DorVaneProgressBar final : public engine::Component
{
public:
    /// The template's parts; the highlight is any component switched on while the bar is full (may be none).
    void SetParts(engine::Image* progressFill, engine::Text* label, engine::Component* highlightEffect = nullptr);
    bool HighlightWhenFull = false;

    float Progress() const;
    /// Clamped to 0..1; the highlight plays exactly while full and `HighlightWhenFull`.
    void SetProgress(float progress);
    std::string Label() const;
    void SetLabel(const std::string& text);
    bool IsHighlightPlaying() const;
    void SetIsHighlightPlaying(bool on);

private:
    engine::Image* progressFill_ = nullptr;
    engine::Text* label_ = nullptr;
    engine::Component* highlightEffect_ = nullptr;
};

class CircularProgressBar final : public engine::Component
{
public:
    static constexpr float CircularProgressAnimSpeed = 1.0f; // fill units a second

    void SetFill(engine::Image* progressFill) { progressFill_ = progressFill; }
    /// Tracks the progress (a fill may replace the template's).
    void Initialize(Core::IProgressable& progress, engine::Image* progressFill = nullptr);
    void UpdateProgress(bool isInit);
    engine::Image* Fill() const { return progressFill_; }

protected:
    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;

private:
    engine::TweenManager* tweens_ = nullptr;
    engine::Image* progressFill_ = nullptr;
    Core::IProgressable* trackedProgress_ = nullptr;
    float previousProgress_ = 0;
    engine::TweenHandle lastTween_;
    bool isInitialized_ = false;
    engine::Subscription onProgress_;
};

} // namespace QMX::UI
