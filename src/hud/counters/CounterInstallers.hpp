#pragma once

/// The HUD's counters of the map mode and the icons that fly to them.

namespace QMX::Hud {

struct HudContext;

/// The map mode's counters, one per currency left to right, each with the receiver its icons fly to.
struct CountersInstaller
{
    static void Install(HudContext& hud);
};

/// The flying collection icons, which reach every receiver made before them.
struct FlyingIconsInstaller
{
    static void Install(HudContext& hud);
};

} // namespace QMX::Hud
