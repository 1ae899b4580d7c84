#pragma once

/// The HUD's timed statuses: the strip of running boosts under the company bar.

namespace QMX::Hud {

struct HudContext;

struct TimedStatusInstaller
{
    static void Install(HudContext& hud);
};

} // namespace QMX::Hud
