#pragma once

/// Base of every full-screen HUD mode view: fades its canvas group in on open and out on close.

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Canvas.hpp"

namespace engine {
class SignalBus;
}

namespace QMX::Hud {

class HUDViewBase : public engine::Component
{
public:
    static constexpr float FadeSeconds = 0.25f;

    void Setup(engine::Canvas& canvas, engine::CanvasGroup& group, engine::SignalBus& bus,
               engine::TweenManager& tweens);

    void OpenView();
    /// Announces the closing and fades out; the object is deactivated when the fade ends.
    virtual void CloseView();

    engine::CanvasGroup* Group() const { return canvasGroup_.Get(); }
    engine::Canvas* ViewCanvas() const { return canvas_.Get(); }

    void OnDestroy() override { fadeTween_.Kill(); }

protected:
    engine::SignalBus* Bus() const { return bus_; }
    engine::TweenManager* Tweens() const { return tweens_; }

private:
    engine::Ref<engine::Canvas> canvas_;
    engine::Ref<engine::CanvasGroup> canvasGroup_;
    engine::SignalBus* bus_ = nullptr;
    engine::TweenManager* tweens_ = nullptr;
    engine::TweenHandle fadeTween_;
};

/// The map mode: nothing beyond the base; its counters and buttons live in its template.
class MapViewController final : public HUDViewBase
{};

} // namespace QMX::Hud
