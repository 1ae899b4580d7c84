#pragma once
/// The developer's hands on the capture mode: starts it once the game is ready, runs the follower's and the
/// traffic's per-frame steps, and turns key releases into the mode's operations.

#include "engine/scene/Component.hpp"
#include "engine/signals/SignalBus.hpp"

namespace engine {
class Input;
}

namespace QMX::DevTools {

class MarketingToolsSystem;

class MarketingToolsKeys final : public engine::Component
{
public:
    MarketingToolsKeys(MarketingToolsSystem& tools, const engine::Input& input, engine::SignalBus& bus);

protected:
    void Update() override;

private:
    MarketingToolsSystem& tools_;
    const engine::Input& input_;
    engine::Subscription onReady_;
    bool ready_ = false;
};

} // namespace QMX::DevTools
