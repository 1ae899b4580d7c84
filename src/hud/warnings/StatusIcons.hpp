#pragma once

/// The HUD's two warning icons: no connection to the backend, and a low battery that is not charging. Holding
/// either shows a tooltip that says why it is there.

#include <functional>

#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class SignalBus;
}
namespace platform {
class IBatteryStatus;
}
namespace QMX::UI {
class DorVaneTooltip;
}

namespace QMX::Hud {

class HudUpdateSynchronization;
struct HudContext;

/// Shows its object while the last backend request failed.
class OnlineStateIconHandler final : public engine::Component
{
public:
    OnlineStateIconHandler(engine::SignalBus& bus, UI::DorVaneTooltip& tooltip) : bus_(bus), tooltip_(tooltip) {}

    /// Shows the icon in every online state.
    bool DebugForceOffline = false;

protected:
    void Start() override;
    void OnDestroy() override { subscription_.Unsubscribe(); }

private:
    engine::SignalBus& bus_;
    UI::DorVaneTooltip& tooltip_;
    engine::Subscription subscription_;
};

/// Shows its object while the battery is at or below the threshold and not charging; a device that reports no
/// battery loses the icon at start.
class LowBatteryStateIconHandler final : public engine::Component
{
public:
    static constexpr float LowBatteryThreshold = 0.15f;

    LowBatteryStateIconHandler(const platform::IBatteryStatus& battery, HudUpdateSynchronization& tick,
                               UI::DorVaneTooltip& tooltip)
        : battery_(battery), tick_(tick), tooltip_(tooltip)
    {}

    bool DebugForceLowPower = false;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Check();

    const platform::IBatteryStatus& battery_;
    HudUpdateSynchronization& tick_;
    UI::DorVaneTooltip& tooltip_;
    std::function<void()> check_;
};

struct StatusIconsInstaller
{
    /// Both icons on the map view, above the shell's corner.
    static void Install(HudContext& hud);
};

} // namespace QMX::Hud
