#pragma once

/// The HUD's smart notifications: the badges of what is worth doing, under the counters.

namespace QMX::Hud {

struct HudContext;

struct SmartNotificationsInstaller
{
    static void Install(HudContext& hud);
};

} // namespace QMX::Hud
