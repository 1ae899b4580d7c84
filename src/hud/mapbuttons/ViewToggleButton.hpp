#pragma once

/// The map mode's button between the regional and the strategic map: its icon shows the view it leads to.

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"

namespace engine {
class Input;
class SignalBus;
class Text;
} // namespace engine

namespace QMX::World {
class IWorld;
}

namespace QMX::Hud {

class IHud;

class ViewToggleButtonViewController final : public engine::Component
{
public:
    static constexpr const char* GlobalViewForeground = "🌍";      // shown while the regional map is up
    static constexpr const char* LocalViewForeground = "🏘️"; // shown while the strategic map is up

    ViewToggleButtonViewController(engine::SignalBus& bus, World::IWorld& world, IHud& hud, const engine::Input* input,
                                   engine::TweenManager& tweens, engine::Text& foreground)
        : bus_(bus), world_(world), hud_(hud), input_(input), tweens_(tweens), foreground_(&foreground)
    {}

    void ToggleView();

    void Start() override;
    void OnDestroy() override;

private:
    void ShowSprite();

    engine::SignalBus& bus_;
    World::IWorld& world_;
    IHud& hud_;
    const engine::Input* input_;
    engine::TweenManager& tweens_;
    engine::Ref<engine::Text> foreground_;
    engine::Subscription onMapViewChanged_;
    engine::SequenceHandle animation_;
};

} // namespace QMX::Hud
